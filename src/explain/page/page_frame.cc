#include "explain/page/page_frame.h"

#include "explain/page/html.h"

namespace dgsel {
namespace {

// UTF-8, a phone's width, and a policy that makes a browser refuse (and report) any load, so
// that a stray reference shows at once instead of failing quietly on a breeder's machine.
constexpr std::string_view kPageHead =
    "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
    "'unsafe-inline'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

// The charts are drawn at a fixed size and shrink to the screen's width, never grow: a
// chart of 440 px on a phone of 390 px keeps its 12 px text above 9 px. Headings break only
// where a zero-width space allows (keep-all), so that a narrow column never stacks its
// characters one a line, and a word too long for its line (a file's path) breaks where it
// must instead of widening the page. On paper (A4) the page drops its margins and scroll boxes,
// keeps a chart with its legend and a row of a table in one piece, and keeps the colours.
constexpr std::string_view kBaseStyle =
    "*,::before,::after{box-sizing:border-box}\n"
    "body{font-family:\"Noto Sans CJK JP\",\"Hiragino Sans\",\"Yu Gothic UI\",Meiryo,sans-serif;"
    "margin:0 auto;max-width:78rem;padding:1rem 1.5rem;color:#1b1f24;background:#fff;"
    "line-height:1.55;overflow-wrap:break-word;-webkit-text-size-adjust:100%;"
    "text-size-adjust:100%}\n"
    "h1{font-size:1.45rem;margin:.4rem 0 .2rem}h2{font-size:1.2rem;margin:1.8rem 0 .5rem;"
    "border-bottom:2px solid #d0d7de;break-after:avoid}h3{font-size:1rem;margin:1rem 0 .3rem;"
    "break-after:avoid}\n"
    ".stamp{display:flex;flex-wrap:wrap;gap:0 1.4rem;margin:0 0 1rem;color:#4a535c;"
    "font-size:.92rem}\n"
    "code{overflow-wrap:anywhere}.nb{white-space:nowrap}\n"
    ".wide{overflow-x:auto;max-width:100%;margin:.4rem 0 .8rem}\n"
    "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
    "caption{text-align:left;font-weight:bold;padding:.2rem 0;white-space:nowrap}\n"
    "th,td{border:1px solid #d0d7de;padding:.15rem .55rem;vertical-align:top}\n"
    "th{word-break:keep-all}thead th{background:#f3f5f7;vertical-align:bottom}"
    "tbody th{text-align:left;font-weight:normal;background:#fafbfc}"
    "td.n{text-align:right;white-space:nowrap}\n"
    ".note{color:#4a535c;font-size:.92rem;max-width:60rem}\n"
    ".notice{padding:.6rem 1rem;border-left:5px solid;margin:1rem 0;max-width:60rem}\n"
    ".ok{border-color:#1a7f37;background:#eefbf1}.warn{border-color:#bf6a02;"
    "background:#fff6e5}.bad{border-color:#c62828;background:#fdeeee}\n"
    "pre{background:#f6f8fa;padding:.4rem .8rem;overflow:auto}\n"
    "figure{margin:.6rem 0 1.2rem}\n"
    ".charts{display:flex;flex-wrap:wrap;gap:.8rem 1.2rem;align-items:flex-start}\n"
    ".legend{list-style:none;padding:0;margin:.3rem 0;display:flex;flex-wrap:wrap;"
    "gap:.3rem 1.4rem}\n"
    ".sw{display:inline-block;width:.9em;height:.9em;margin-right:.35em;vertical-align:-.1em}\n"
    ".ln{display:inline-block;width:1.6em;height:0;margin-right:.35em;vertical-align:.3em;"
    "border-top:2px solid}\n"
    "svg.chart{display:block;max-width:100%;height:auto;font-size:12px;background:#fff}\n"
    "svg text{fill:#24292f}svg .ttl{font-size:13px;font-weight:bold}svg .e{text-anchor:end}"
    "svg .m{text-anchor:middle}\n"
    ".ax,.zero{stroke:#57606a}.grid{stroke:#eaeef2}\n"
    "@media (max-width:40rem){body{padding:.75rem}h1{font-size:1.3rem}h2{font-size:1.1rem;"
    "margin-top:1.4rem}}\n"
    "@media print{@page{size:A4;margin:12mm}\n"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
    "html{font-size:9pt}body{max-width:none;padding:0;line-height:1.4}h1{font-size:1.5rem}"
    "h2{font-size:1.2rem;margin:1rem 0 .3rem}h3{font-size:1.05rem}\n"
    ".wide{overflow:visible}table{font-size:.9rem}th,td{padding:.05rem .35rem}"
    "tr,figure,.notice,pre{break-inside:avoid}caption,h2+.note{break-after:avoid}\n"
    "figure{margin:.3rem 0 .6rem}.charts{gap:.3rem .8rem}}\n";

}  // namespace

void open_page(std::string& out, std::string_view title_utf8, std::string_view page_style) {
  out += kPageHead;
  out += "<title>";
  append_html_text(out, title_utf8);
  out += "</title>\n<style>\n";
  out += kBaseStyle;
  out += page_style;
  out += "</style>\n</head>\n<body>\n";
}

void append_page_header(std::string& out, std::string_view heading_utf8, const PageStamp& stamp) {
  out += "<header>\n";
  append_element(out, "h1", heading_utf8);
  out += "<p class=\"stamp\"><span>データファイル <code>";
  append_html_text(out, stamp.data_file_utf8);
  out += "</code></span>";
  if (!stamp.plan_file_utf8.empty()) {
    out += "<span>計画ファイル <code>";
    append_html_text(out, stamp.plan_file_utf8);
    out += "</code></span>";
  }
  out += "<span>";
  append_html_text(out, stamp.date);
  out += "に実行</span><span>";
  append_html_text(out, stamp.program);
  out += ' ';
  append_html_text(out, stamp.version);
  out += "</span></p>\n</header>\n";
}

std::string page_date(const LocalTime& time) {
  const auto& d = time.date;
  const auto& t = time.time;
  return std::string{d[0], d[1], d[2], d[3], '-',  d[4], d[5], '-',
                     d[6], d[7], ' ',  t[0], t[1], ':',  t[2], t[3]};
}

void append_figure(std::string& out, std::string_view charts,
                   std::initializer_list<LegendEntry> legend) {
  out += "<figure>\n<div class=\"charts\">\n";
  out += charts;
  out += "</div>\n<figcaption><ul class=\"legend\">";
  for (const LegendEntry& entry : legend) {
    out += "<li><span class=\"";
    out += entry.line ? "ln " : "sw ";
    out += entry.css_class;
    out += "\"></span>";
    append_html_text(out, entry.label_utf8);
    out += "</li>";
  }
  out += "</ul></figcaption>\n</figure>\n";
}

}  // namespace dgsel

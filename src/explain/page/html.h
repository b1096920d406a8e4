// Text for the page: what comes from the data escaped for HTML.
#ifndef DGSEL_EXPLAIN_PAGE_HTML_H_
#define DGSEL_EXPLAIN_PAGE_HTML_H_

#include <string>
#include <string_view>

namespace dgsel {

// Appends `text` as HTML character data, fit for an element and for a quoted attribute value:
// & < > " ' become references, and every byte that does not belong to a UTF-8 character
// (and every control character but tab and line feed) becomes U+FFFD, so that any file name
// gives a page of valid UTF-8.
void append_html_text(std::string& out, std::string_view text);
std::string html_text(std::string_view text);

// Appends <tag class="css_class">text</tag> and a line end, the text escaped; no class
// attribute when the class is empty.
void append_element(std::string& out, std::string_view tag, std::string_view utf8,
                    std::string_view css_class = {});

}  // namespace dgsel

#endif  // DGSEL_EXPLAIN_PAGE_HTML_H_

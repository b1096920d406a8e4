#!/usr/bin/env python3
"""Checks a page that dgsel-explain wrote, as a browser shows it.

    page_check.py --chromium PROGRAM [--data FILE --csv FILE] --page FILE --screenshot FILE
                  [--phone-screenshot FILE] [--pdf FILE --most-pages N]
    page_check.py --chromium PROGRAM --plain --page FILE


The page must hold together as HTML and fetch nothing; headless Chromium must load it without
a single console message (the page runs no script, so any message is the browser's complaint,
a refused load above all); the DOM of dgsel-explain's page (--data and --csv given) must hold
one chart per trait and group besides the responses (and one per group for the index once
the CSV has index values), another page's (dgsel-plan's) at least one chart; and a screenshot
of it must show text and the charts' colours. Before all that, a page that does fetch
something must fail the same console check, so that the check is known to see. A plain
page (--plain: the user's guide) is checked for the same but has no charts to count; every
link within it must lead to an element of the page as the browser holds it.

On a phone (Chromium's own emulation of a 390 px wide mobile screen, which honours the
page's viewport) the page must not scroll sideways (its scrollWidth within the viewport's
width: a wide table scrolls in its own box), every chart's text must show at 9 px or more
once the chart is scaled to the screen, and again no console message may come. Screenshots
of the whole page at 1280 px and at 390 px are written. Printed to PDF (Chromium's
--print-to-pdf, counted with poppler's pdfinfo) the page must be A4 and take at most
--most-pages sheets.

Uses the standard library, and pdfinfo for the PDF.
"""

import argparse
import base64
import html.parser
import json
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

VOID_ELEMENTS = {"meta", "br", "hr", "img", "input", "link", "wbr", "source", "area", "col"}
FETCHING_ELEMENTS = {"script", "link", "img", "iframe", "object", "embed", "audio", "video",
                     "image", "use", "source", "base"}
FETCHING_ATTRIBUTES = {"src", "href", "srcset", "xlink:href", "action", "poster", "data"}


class Failure(Exception):
    pass


class PageParser(html.parser.HTMLParser):
    """Tag balance, the charts and whatever could fetch."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.problems = []
        self.charts = 0
        self.chart_titles = 0
        self.awaiting_title = False
        self.lang = None
        self.charset = False
        self.policy = None
        self.style = ""
        self.in_style = False
        self.ids = set()
        self.links = []

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "html":
            self.lang = attributes.get("lang")
        if tag == "meta" and attributes.get("charset", "").lower() == "utf-8":
            self.charset = True
        if tag == "meta" and attributes.get("http-equiv") == "Content-Security-Policy":
            self.policy = attributes.get("content", "")
        if tag in FETCHING_ELEMENTS:
            self.problems.append(f"<{tag}> element")
        for name, value in attributes.items():
            # A link within the page (the guide's contents) fetches nothing.
            if tag == "a" and name == "href" and (value or "").startswith("#"):
                self.links.append(value[1:])
            elif name in FETCHING_ATTRIBUTES:
                self.problems.append(f"{name}= attribute on <{tag}>")
            if name == "id":
                self.ids.add(value)
            if value and "url(" in value:
                self.problems.append(f"url( in the {name} attribute of <{tag}>")
        if tag == "svg":
            classes = (attributes.get("class") or "").split()
            if "chart" not in classes:
                self.problems.append("an <svg> that is not a chart")
            else:
                self.charts += 1
                if attributes.get("role") != "img" or not attributes.get("aria-label"):
                    self.problems.append("a chart without role=img and an aria-label")
                self.awaiting_title = True
        elif self.awaiting_title:
            self.awaiting_title = False
            if tag == "title":
                self.chart_titles += 1
        if tag == "style":
            self.in_style = True
        if tag not in VOID_ELEMENTS:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID_ELEMENTS:
            self.open.pop()

    def handle_endtag(self, tag):
        if tag == "style":
            self.in_style = False
        if not self.open or self.open[-1] != tag:
            self.problems.append(f"</{tag}> closes <{self.open[-1] if self.open else 'nothing'}>")
            return
        self.open.pop()

    def handle_data(self, data):
        if self.in_style:
            self.style += data


def check_source(page_bytes):
    """The page's own bytes: UTF-8, Japanese, balanced, nothing fetched. Returns the charts."""
    try:
        text = page_bytes.decode("utf-8")
    except UnicodeDecodeError as error:
        raise Failure(f"the page is not UTF-8: {error}")
    if not text.startswith("<!DOCTYPE html>"):
        raise Failure("the page does not start with <!DOCTYPE html>")
    parser = PageParser()
    parser.feed(text)
    parser.close()
    problems = list(parser.problems)
    if parser.open:
        problems.append(f"left open: {parser.open}")
    if parser.lang != "ja":
        problems.append(f"lang is {parser.lang!r}, not 'ja'")
    if not parser.charset:
        problems.append("no <meta charset=\"utf-8\">")
    if parser.policy is None or "default-src 'none'" not in parser.policy:
        problems.append("no Content-Security-Policy of default-src 'none'")
    for fetching in ("url(", "@import"):
        if fetching in parser.style:
            problems.append(f"{fetching} in the style sheet")
    if parser.chart_titles != parser.charts:
        problems.append(f"{parser.charts - parser.chart_titles} charts without a <title> first")
    if problems:
        raise Failure("the page's source: " + "; ".join(problems))
    return parser.charts


def expected_charts(data_path, csv_path):
    """Responses, a histogram per trait and group, and the index per group once found."""
    with open(data_path, encoding="ascii", errors="replace") as data:
        lines = [line.split() for line in data if line.split()]
    lptype = int(lines[0][0])
    ntrait = int(lines[1][0])
    groups = 2 if lptype == 0 else 1
    # UTF-8 with a byte order mark where the plan file's trait names head the EBVs.
    with open(csv_path, encoding="utf-8-sig") as csv:
        header = csv.readline().rstrip("\r\n").split(",")
        first = csv.readline().rstrip("\r\n").split(",")
    column = header.index("index")
    index_found = len(first) > column and first[column] != ""
    return 1 + ntrait * groups + (groups if index_found else 0)


class Chromium:
    """Headless runs, each with a fresh profile; console messages come on standard error."""

    def __init__(self, program):
        self.program = program

    def run(self, url, *actions):
        profile = tempfile.mkdtemp(prefix="page-check-profile-")
        command = [self.program, "--headless", "--disable-gpu", "--disable-quic",
                   "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   f"--user-data-dir={profile}", "--enable-logging=stderr", "--v=0",
                   "--hide-scrollbars", *actions, url]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        try:
            done = subprocess.run(command, capture_output=True, timeout=120)
        finally:
            shutil.rmtree(profile, ignore_errors=True)
        if done.returncode != 0:
            raise Failure(f"chromium exited with {done.returncode}: "
                          + done.stderr.decode(errors="replace")[-2000:])
        messages = [line for line in done.stderr.decode(errors="replace").splitlines()
                    if ":CONSOLE" in line]
        return done.stdout.decode("utf-8", errors="replace"), messages


class DevTools:
    """One headless Chromium driven through its DevTools protocol on a pipe (file descriptors 3
    and 4, messages ended by a NUL), for what the command line cannot do: emulate a phone,
    measure the laid-out page, capture the whole page."""

    def __init__(self, program):
        self.profile = tempfile.mkdtemp(prefix="page-check-profile-")
        to_chromium, self.sending = os.pipe()
        self.receiving, from_chromium = os.pipe()
        command = [program, "--headless", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--hide-scrollbars", "--remote-debugging-pipe",
                   f"--user-data-dir={self.profile}", "about:blank"]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")

        def pipe_ends():
            os.dup2(to_chromium, 3)
            os.dup2(from_chromium, 4)

        self.process = subprocess.Popen(command, pass_fds=(3, 4), preexec_fn=pipe_ends,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_chromium)
        os.close(from_chromium)
        self.last_id = 0
        self.pending = b""
        self.events = []

    def close(self):
        try:
            self.command("Browser.close")
        except Failure:
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.sending)
        os.close(self.receiving)
        shutil.rmtree(self.profile, ignore_errors=True)

    def message(self):
        while b"\0" not in self.pending:
            ready, _, _ = select.select([self.receiving], [], [], 120)
            if not ready:
                raise Failure("chromium gave no DevTools answer for 120 seconds")
            chunk = os.read(self.receiving, 1 << 20)
            if not chunk:
                raise Failure("chromium closed its DevTools pipe")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def command(self, method, session=None, **params):
        self.last_id += 1
        request = {"id": self.last_id, "method": method, "params": params}
        if session:
            request["sessionId"] = session
        os.write(self.sending, json.dumps(request).encode() + b"\0")
        while True:
            answer = self.message()
            if answer.get("id") == self.last_id:
                if "error" in answer:
                    raise Failure(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def event(self, method, session):
        for k, event in enumerate(self.events):
            if event.get("method") == method and event.get("sessionId") == session:
                return self.events.pop(k)
        while True:
            event = self.message()
            if event.get("method") == method and event.get("sessionId") == session:
                return event
            self.events.append(event)

    def open(self, url, width, height, mobile):
        """A new tab of that size (a phone's, honouring the viewport, when mobile), the page
        loaded in it. Returns the tab's session."""
        target = self.command("Target.createTarget", url="about:blank")["targetId"]
        session = self.command("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.command(f"{domain}.enable", session)
        self.command("Emulation.setDeviceMetricsOverride", session, width=width, height=height,
                     deviceScaleFactor=1, mobile=mobile)
        self.command("Page.navigate", session, url=url)
        self.event("Page.loadEventFired", session)
        return session

    def evaluate(self, session, expression):
        result = self.command("Runtime.evaluate", session, expression=expression,
                              returnByValue=True)
        if "exceptionDetails" in result:
            raise Failure(f"the measurement failed: {result['exceptionDetails']}")
        return result["result"]["value"]

    def console_messages(self, session):
        """What the page's console got: messages, errors, refused loads."""
        self.evaluate(session, "0")  # every event of the load has come before this answer
        kinds = ("Log.entryAdded", "Runtime.consoleAPICalled", "Runtime.exceptionThrown")
        found = [e for e in self.events if e.get("sessionId") == session and e.get("method") in kinds]
        return [json.dumps(e["params"], ensure_ascii=False)[:300] for e in found]

    def screenshot(self, session, path):
        """The whole page, however long, as a PNG."""
        size = self.command("Page.getLayoutMetrics", session)["cssContentSize"]
        shot = self.command("Page.captureScreenshot", session, format="png",
                            captureBeyondViewport=True,
                            clip={"x": 0, "y": 0, "width": size["width"],
                                  "height": size["height"], "scale": 1})
        with open(path, "wb") as image:
            image.write(base64.b64decode(shot["data"]))


# The page as a phone of 390 px lays it out: how far it scrolls sideways, and the smallest
# chart text once each chart is scaled to the screen.
PHONE_MEASURE = """JSON.stringify((() => {
  const root = document.documentElement;
  let smallest = Infinity, where = "";
  for (const svg of document.querySelectorAll("svg.chart")) {
    const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
    for (const text of svg.querySelectorAll("text")) {
      const shown = parseFloat(getComputedStyle(text).fontSize) * scale;
      if (shown < smallest) { smallest = shown; where = svg.getAttribute("aria-label"); }
    }
  }
  return {viewport: window.innerWidth, scroll: root.scrollWidth,
          smallest: isFinite(smallest) ? smallest : 0,
          where: where, charts: document.querySelectorAll("svg.chart").length};
})())"""

PHONE_WIDTH = 390
SMALLEST_TEXT = 9.0


def check_phone(devtools, url, screenshot):
    """At 390 px: no sideways scroll of the page, chart text of 9 px or more, no console
    message. Returns what it measured."""
    session = devtools.open(url, PHONE_WIDTH, 844, mobile=True)
    measured = json.loads(devtools.evaluate(session, PHONE_MEASURE))
    messages = devtools.console_messages(session)
    if messages:
        raise Failure("console messages on a phone:\n" + "\n".join(messages))
    if measured["viewport"] != PHONE_WIDTH or measured["scroll"] > measured["viewport"]:
        raise Failure(f"on a phone of {PHONE_WIDTH} px the page is {measured['scroll']} px wide "
                      f"in a viewport of {measured['viewport']} px: it scrolls sideways")
    if measured["charts"] and measured["smallest"] < SMALLEST_TEXT:
        raise Failure(f"on a phone of {PHONE_WIDTH} px the chart \"{measured['where']}\" shows "
                      f"text of {measured['smallest']:.1f} px, below {SMALLEST_TEXT:g} px")
    if screenshot:
        devtools.screenshot(session, screenshot)
    return measured


def check_print(chromium, url, pdf, most_pages):
    """Printed to PDF: A4 sheets, at most `most_pages` of them. Returns the count."""
    chromium.run(url, f"--print-to-pdf={os.path.abspath(pdf)}", "--no-pdf-header-footer")
    done = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure(f"pdfinfo {pdf}: {done.stderr.strip()}")
    pages = re.search(r"^Pages:\s+(\d+)$", done.stdout, re.M)
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", done.stdout, re.M)
    if not pages or not size:
        raise Failure(f"pdfinfo {pdf} gives no page count or size:\n{done.stdout}")
    width, height = float(size.group(1)), float(size.group(2))
    if abs(width - 595.3) > 1.5 or abs(height - 841.9) > 1.5:
        raise Failure(f"the printed page is {width:g} x {height:g} pt, not A4")
    count = int(pages.group(1))
    if count > most_pages:
        raise Failure(f"the page prints on {count} A4 sheets, more than {most_pages}")
    return count


def check_control(chromium, devtools=None):
    """A page under the same policy that loads an image must give a console message, on the
    command line's console and, when asked, in a DevTools session."""
    with tempfile.TemporaryDirectory(prefix="page-check-control-") as folder:
        path = os.path.join(folder, "control.html")
        with open(path, "w", encoding="utf-8") as page:
            page.write("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                       "'none'; style-src 'unsafe-inline'\"><title>control</title></head>"
                       "<body><p>対照</p><img alt=\"\" src=\"missing.png\"></body></html>\n")
        _, messages = chromium.run("file://" + path, "--dump-dom")
        if not messages:
            raise Failure("the control page's refused load gave no console message: "
                          "this Chromium's console messages are not seen")
        if devtools:
            session = devtools.open("file://" + path, PHONE_WIDTH, 844, mobile=True)
            if not devtools.console_messages(session):
                raise Failure("the control page's refused load gave no console message in "
                              "DevTools: the phone's console messages are not seen")


def png_pixels(path):
    """Width, height, channels and the unfiltered rows of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as image:
        data = image.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG")
    at, chunks = 8, []
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    if depth != 8 or colour not in (2, 6):
        raise Failure(f"unexpected PNG format: depth {depth}, colour type {colour}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytes(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def check_screenshot(path):
    """Not blank: enough of it is not white, dark text is there, and so are the charts' accent
    colours: the marked animals' orange, or the nearest reachable response's blue."""
    width, height, channels, rows = png_pixels(path)
    total = width * height
    coloured = dark = accent = 0
    for row in rows:
        for x in range(0, width * channels, channels):
            r, g, b = row[x], row[x + 1], row[x + 2]
            if r < 245 or g < 245 or b < 245:
                coloured += 1
            if r + g + b < 200:
                dark += 1
            orange = r > 180 and 70 < g < 170 and b < 110
            blue = r < 60 and 80 < g < 150 and b > 150
            if orange or blue:
                accent += 1
    figures = f"{coloured / total:.1%} not white, {dark / total:.2%} dark, " \
              f"{accent / total:.2%} accent"
    if coloured < 0.03 * total or dark < 0.002 * total or accent < 0.0005 * total:
        raise Failure(f"the screenshot {path} looks blank: {figures}")
    return figures


def check_plain(chromium, path):
    """A page without charts: sound and fetching nothing, loaded without a console message."""
    with open(path, "rb") as page:
        charts = check_source(page.read())
    if charts:
        raise Failure(f"a plain page with {charts} charts")
    dom, messages = chromium.run("file://" + os.path.abspath(path), "--dump-dom")
    if messages:
        raise Failure("console messages:\n" + "\n".join(messages))
    shown = PageParser()
    shown.feed(dom)
    missing = sorted(set(shown.links) - shown.ids)
    if missing:
        raise Failure("links to nothing in the browser's page: " + ", ".join("#" + m for m in missing))
    print(f"page_check: {path}: no console message, {len(shown.links)} links within the page "
          "lead to their targets")
    return 0


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--chromium", default="chromium")
    arguments.add_argument("--plain", action="store_true")
    arguments.add_argument("--data")
    arguments.add_argument("--csv")
    arguments.add_argument("--page", required=True)
    arguments.add_argument("--screenshot", help="the whole page at 1280 px, as a PNG")
    arguments.add_argument("--phone-screenshot", help="the whole page at 390 px, as a PNG")
    arguments.add_argument("--pdf", help="the page printed, checked for --most-pages")
    arguments.add_argument("--most-pages", type=int, default=4)
    options = arguments.parse_args()
    if not options.plain and not options.screenshot:
        arguments.error("--screenshot is needed unless --plain")
    if bool(options.data) != bool(options.csv):
        arguments.error("--data and --csv go together")
    chromium = Chromium(options.chromium)
    devtools = None
    try:
        if options.plain:
            check_control(chromium)
            return check_plain(chromium, options.page)
        devtools = DevTools(options.chromium)
        check_control(chromium, devtools)
        with open(options.page, "rb") as page:
            charts = check_source(page.read())
        expected = expected_charts(options.data, options.csv) if options.data else charts
        if charts != expected or not charts:
            raise Failure(f"the page's source has {charts} charts, not {expected}")
        url = "file://" + os.path.abspath(options.page)
        dom, messages = chromium.run(url, "--dump-dom")
        if messages:
            raise Failure("console messages:\n" + "\n".join(messages))
        in_dom = dom.count('<svg class="chart"')
        if in_dom != expected:
            raise Failure(f"the browser's DOM has {in_dom} charts, not {expected}")
        desktop = devtools.open(url, 1280, 900, mobile=False)
        messages = devtools.console_messages(desktop)
        if messages:
            raise Failure("console messages:\n" + "\n".join(messages))
        devtools.screenshot(desktop, options.screenshot)
        figures = check_screenshot(options.screenshot)
        phone = check_phone(devtools, url, options.phone_screenshot)
        printed = ""
        if options.pdf:
            pages = check_print(chromium, url, options.pdf, options.most_pages)
            printed = f", printed on {pages} A4 pages (at most {options.most_pages})"
    except Failure as failure:
        print(f"page_check: {options.page}: {failure}", file=sys.stderr)
        return 1
    finally:
        if devtools:
            devtools.close()
    print(f"page_check: {options.page}: {expected} charts, no console message, "
          f"screenshot {options.screenshot} ({figures}); at {PHONE_WIDTH} px "
          f"{phone['scroll']} px wide, chart text at least {phone['smallest']:.1f} px"
          f"{printed}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

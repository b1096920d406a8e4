#!/usr/bin/env python3
"""Runs the examples of the user's guide and checks that the programs print what it says.

The guide marks its examples in the info string of fenced code blocks:

  ```text file=PATH        the file PATH holds exactly this text (written for the runs that
                           follow; a file of the same path in the source tree must hold it too)
  ```text output=PATH      the file PATH, as the runs before left it (Shift-JIS, CR LF), reads
                           as this text; with encoding=utf-8 the file is UTF-8 (a byte order
                           mark at its start allowed)
  ```console               a console session: a line beginning with the prompt "C:\\dgsel> " is
                           a command, the lines up to the next prompt what it prints
  ```dialogue              one command (its prompt line first), then what it prints, with the
                           lines typed at the keyboard marked by a trailing "← 入力"

Commands run in a scratch folder with the guide's Windows spelling mapped to this build:
dgsel.exe, dgsel-explain.exe and dgsel-plan.exe are the programs given, backslashes are
slashes. dgsel's console is Shift-JIS; the companions' is UTF-8 here. The start time stamp and the summary's
time are the run's own, so only their form is compared.

It also checks that the guide names every message the programs have: dgsel's console texts
(the Shift-JIS constants of its sources) and the diagnostics' texts.

  guide_check.py GUIDE SOURCE_DIR DGSEL DGSEL_EXPLAIN DGSEL_PLAN

With --contents it checks the rendered page instead: its table of contents leads to every
chapter and section in order, and every link within the page has its target.

  guide_check.py --contents GUIDE_HTML
"""

import html.parser
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

PROMPT = "C:\\dgsel> "
TYPED = "← 入力"
TIME_STAMP = re.compile(r"^ 演算開始時刻  =  \d{4}年\d\d月\d\d日\d\d時\d\d分\d\d\.\d\d秒$")
# The summary's own time, "計算時間0.019秒": any number of seconds.
SUMMARY_TIME = re.compile(r"計算時間 ?\d+\.\d+ ?秒")

failures = []


def fail(what):
    failures.append(what)


def blocks(guide):
    """(info, text) of every fenced code block."""
    found = []
    lines = guide.split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"^```(.*)$", lines[i])
        if not m:
            i += 1
            continue
        info = m.group(1).strip()
        body = []
        i += 1
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        found.append((info, "\n".join(body) + "\n"))
        i += 1
    return found


def command_line(line, programs):
    """The shell command for a command typed at the Windows prompt."""
    words = shlex.split(line.replace("\\", "/"))
    out = []
    for word in words:
        out.append(programs.get(word, word))
    return out


def run(words, stdin_bytes, folder):
    """Runs a command whose words may hold '<' and a file name."""
    stdin_file = None
    if "<" in words:
        at = words.index("<")
        stdin_file = words[at + 1]
        words = words[:at] + words[at + 2:]
    if stdin_file is not None:
        with open(os.path.join(folder, stdin_file), "rb") as f:
            stdin_bytes = f.read()
    return subprocess.run(words, input=stdin_bytes, cwd=folder, capture_output=True,
                          timeout=600)


def decode_console(words, out):
    """dgsel's console is Shift-JIS; the companions' UTF-8."""
    companion = any(os.path.basename(w).startswith(("dgsel-explain", "dgsel-plan"))
                    for w in words)
    return out.decode("utf-8" if companion else "cp932")


def same_lines(got, expected):
    """Compares line by line, the time stamp and the summary's time by their form."""
    got_lines = got.split("\n")
    want_lines = expected.split("\n")
    if len(got_lines) != len(want_lines):
        return False
    for g, w in zip(got_lines, want_lines):
        if TIME_STAMP.match(w):
            if not TIME_STAMP.match(g):
                return False
        elif SUMMARY_TIME.search(w):
            if SUMMARY_TIME.sub("", g) != SUMMARY_TIME.sub("", w):
                return False
        elif g != w:
            return False
    return True


def check_session(text, programs, folder, dialogue):
    lines = text.rstrip("\n").split("\n")
    sessions = []
    for line in lines:
        if line.startswith(PROMPT):
            sessions.append([line[len(PROMPT):], []])
        elif sessions:
            sessions[-1][1].append(line)
        else:
            fail("a session block without a command: " + line)
            return
    for command, shown in sessions:
        typed = []
        expected = []
        for line in shown:
            if dialogue and line.endswith(TYPED):
                typed.append(line[: -len(TYPED)].rstrip())
            else:
                expected.append(line)
        words = command_line(command, programs)
        stdin = ("\n".join(typed) + "\n").encode("cp932") if typed else b""
        result = run(words, stdin, folder)
        got = decode_console(words, result.stdout).replace("\r\n", "\n")
        want = "\n".join(expected) + "\n" if expected else ""
        if not same_lines(got, want):
            fail("`%s` printed\n%s\nwhere the guide says\n%s" % (command, got, want))


def check_examples(guide, source_dir, programs):
    """The guide's files first, in a folder of their own; then every session, in a fresh copy
    of that folder, and every output block against what the session before it left."""
    base = tempfile.mkdtemp(prefix="dgsel-guide-")
    sessions = []
    try:
        files = os.path.join(base, "files")
        os.makedirs(files)
        for info, text in blocks(guide):
            words = info.split()
            options = dict(w.split("=", 1) for w in words[1:] if "=" in w)
            if "file" not in options:
                continue
            path = options["file"]
            os.makedirs(os.path.join(files, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(files, path), "w", encoding="utf-8", newline="") as f:
                f.write(text)
            shipped = os.path.join(source_dir, path)
            if os.path.exists(shipped):
                with open(shipped, encoding="utf-8", newline="") as f:
                    if f.read() != text:
                        fail("the guide's %s differs from the shipped one" % path)
        last = None
        for info, text in blocks(guide):
            words = info.split()
            kind = words[0] if words else ""
            options = dict(w.split("=", 1) for w in words[1:] if "=" in w)
            if kind in ("console", "dialogue"):
                last = os.path.join(base, "run%d" % len(sessions))
                shutil.copytree(files, last)
                sessions.append(last)
                check_session(text, programs, last, kind == "dialogue")
            elif "output" in options:
                path = os.path.join(last or files, options["output"])
                if not os.path.exists(path):
                    fail("no file %s after the session before it" % options["output"])
                    continue
                encoding = options.get("encoding", "cp932")
                if encoding == "utf-8":
                    encoding = "utf-8-sig"
                with open(path, "rb") as f:
                    got = f.read().decode(encoding).replace("\r\n", "\n")
                if got != text:
                    fail("%s holds\n%s\nwhere the guide says\n%s" % (options["output"], got, text))
    finally:
        shutil.rmtree(base)


def c_string(literal):
    """The bytes of a C++ string literal's body (escapes \\xNN, \\\\, \\\")."""
    out = bytearray()
    i = 0
    while i < len(literal):
        c = literal[i]
        if c == "\\":
            n = literal[i + 1]
            if n == "x":
                j = i + 2
                while j < len(literal) and literal[j] in "0123456789abcdefABCDEF":
                    j += 1
                out.append(int(literal[i + 2:j], 16))
                i = j
                continue
            out.append({"n": 10, "t": 9, "\\": 92, '"': 34}[n])
            i += 2
            continue
        out.extend(c.encode("utf-8"))
        i += 1
    return bytes(out)


def program_messages(source_dir):
    """dgsel's console texts: the Shift-JIS string constants of the sources that print them."""
    messages = []
    for path in ["src/driver/dialogue.cc", "src/driver/messages.cc", "src/driver/run.cc"]:
        with open(os.path.join(source_dir, path), encoding="utf-8") as f:
            source = f.read()
        for m in re.finditer(r"constexpr std::string_view (k\w+) =([^;]*);", source):
            parts = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))
            data = b"".join(c_string(p) for p in parts)
            if any(b >= 0x80 for b in data) or data.startswith(b"NO FEASIBLE"):
                messages.append((path, m.group(1), data.decode("cp932")))
    return messages


def diagnostic_texts(source_dir):
    with open(os.path.join(source_dir, "src/textio/diag.cc"), encoding="utf-8") as f:
        source = f.read()
    return re.findall(r'\{k(?:Warning|Error|Fatal), "([^"]+)"\}', source)


def check_messages(guide, source_dir):
    # The time stamp's units and the dialogue's prompts are shown by the examples.
    for path, name, text in program_messages(source_dir):
        shown = text.strip()
        if name in ("kStartLabel",) or len(shown) <= 1:
            continue
        if shown not in guide:
            fail("the guide does not name %s's %s: %s" % (path, name, shown))
    for text in diagnostic_texts(source_dir):
        if text not in guide:
            fail("the guide does not name the diagnostic: " + text)


class PageLinks(html.parser.HTMLParser):
    """The ids, headings and in-page links of a page, and the links of its contents."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = []
        self.headings = []  # (id, text) of every h2 and h3 outside the contents
        self.links = []  # every href="#..." of the page
        self.contents = []  # the targets the contents lead to, in order
        self.in_contents = False
        self.heading = None

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if "id" in attributes:
            self.ids.append(attributes["id"])
        if tag == "nav" and "toc" in (attributes.get("class") or "").split():
            self.in_contents = True
        href = attributes.get("href") or ""
        if tag == "a" and href.startswith("#"):
            self.links.append(href[1:])
            if self.in_contents:
                self.contents.append(href[1:])
        if tag in ("h2", "h3") and not self.in_contents:
            self.heading = [attributes.get("id"), ""]

    def handle_endtag(self, tag):
        if tag == "nav":
            self.in_contents = False
        if tag in ("h2", "h3") and self.heading is not None:
            self.headings.append(tuple(self.heading))
            self.heading = None

    def handle_data(self, data):
        if self.heading is not None:
            self.heading[1] += data


def check_contents(page_path):
    links = PageLinks()
    with open(page_path, encoding="utf-8") as f:
        links.feed(f.read())
    if not links.contents:
        fail("the page has no table of contents")
    unnamed = [text for id_, text in links.headings if not id_]
    if unnamed:
        fail("headings without an id: %s" % unnamed)
    repeated = sorted({i for i in links.ids if links.ids.count(i) > 1})
    if repeated:
        fail("ids given twice: %s" % repeated)
    headings = [id_ for id_, _ in links.headings]
    if links.contents != headings:
        fail("the contents lead to %s, the headings are %s" % (links.contents, headings))
    missing = sorted(set(links.links) - set(links.ids))
    if missing:
        fail("links to nothing on the page: %s" % ["#" + m for m in missing])


def main():
    if sys.argv[1] == "--contents":
        check_contents(sys.argv[2])
        for what in failures:
            print("guide_check: " + what, file=sys.stderr)
        if failures:
            return 1
        print("guide_check: the contents of %s lead to every heading" % sys.argv[2])
        return 0
    guide_path, source_dir, dgsel, explain, plan = sys.argv[1:6]
    with open(guide_path, encoding="utf-8") as f:
        guide = f.read()
    programs = {"dgsel.exe": dgsel, "dgsel-explain.exe": explain, "dgsel-plan.exe": plan}
    check_examples(guide, source_dir, programs)
    check_messages(guide, source_dir)
    for what in failures:
        print("guide_check: " + what, file=sys.stderr)
    if failures:
        return 1
    print("guide_check: every example and message of %s holds" % os.path.basename(guide_path))
    return 0


if __name__ == "__main__":
    sys.exit(main())

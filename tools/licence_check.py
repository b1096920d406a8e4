#!/usr/bin/env python3
"""Checks that a licence file a package carries says what it must.

    licence_check.py FILE [--crlf] [--license LICENSE] [--debian LICENSE] [NOTICE...]

--crlf        every line of FILE ends in CR LF (a Windows text file)
--license L   FILE holds the text of L (dgsel's own licence)
--debian L    FILE is a machine-readable Debian copyright file: paragraphs of "Field: value"
              lines and continuation lines, a header paragraph naming the format, then Files
              paragraphs, each with Copyright and a License that carries its text; the first
              is dgsel's own ("Files: *"), under Expat with the holder and terms of L
NOTICE...     FILE holds the text of each of these notices (docs/notices/...)

Uses the standard library only.
"""

import argparse
import re
import sys

DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


class Failure(Exception):
    pass


def read_lines(path, crlf):
    """The file's bytes with its line ends as LF, once they are the ones it should have."""
    with open(path, "rb") as f:
        data = f.read()
    if crlf:
        bare = len(re.findall(rb"(?<!\r)\n", data))
        if bare or not data.endswith(b"\r\n"):
            raise Failure(f"{bare} lines end in LF alone, not CR LF")
        return data.replace(b"\r\n", b"\n")
    if b"\r" in data:
        raise Failure("CR in a file that should end its lines in LF")
    return data


def paragraphs(text):
    """A DEP-5 file's paragraphs as lists of (field, [value lines])."""
    found = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = []
        for line in block.split("\n"):
            if line.startswith((" ", "\t")):
                if not fields:
                    raise Failure(f"a continuation line opens a paragraph: {line!r}")
                fields[-1][1].append(line[1:])
            else:
                m = re.match(r"^([A-Za-z][A-Za-z0-9-]*):\s?(.*)$", line)
                if not m:
                    raise Failure(f"not a field: {line!r}")
                fields.append((m.group(1), [m.group(2)]))
        found.append(fields)
    return found


def check_debian(text, license_text):
    parts = paragraphs(text)
    header = dict((name, value) for name, value in parts[0])
    if header.get("Format") != [DEP5_FORMAT]:
        raise Failure("the first paragraph does not name the machine-readable format")
    files = parts[1:]
    if not files:
        raise Failure("no Files paragraph")
    for fields in files:
        names = [name for name, _ in fields]
        for needed in ("Files", "Copyright", "License"):
            if needed not in names:
                raise Failure(f"a paragraph without {needed}: {names}")
        licence = dict(fields)["License"]
        if len(licence) < 2:
            raise Failure(f"the licence {licence[0]} is named without its text")
    own = dict(files[0])
    m = re.search(r"^Copyright \(c\) (.+)\n\n(Permission .*)$", license_text, re.S | re.M)
    if not m:
        raise Failure("LICENSE is not the MIT licence's text")
    if own["Files"] != ["*"] or own["Copyright"] != [m.group(1)] or own["License"][0] != "Expat":
        raise Failure(f"the first paragraph is not dgsel's own under Expat: {own}")
    terms = "\n".join("" if line == "." else line for line in own["License"][1:])
    if terms.strip() != m.group(2).strip():
        raise Failure("dgsel's Expat text differs from LICENSE")


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("file")
    arguments.add_argument("--crlf", action="store_true")
    arguments.add_argument("--license")
    arguments.add_argument("--debian")
    arguments.add_argument("notices", nargs="*")
    options = arguments.parse_intermixed_args()
    try:
        data = read_lines(options.file, options.crlf)
        # Licences and notices are ASCII or UTF-8; other text files are only read for their
        # line ends.
        text = data.decode("utf-8") if options.license or options.debian or options.notices \
            else ""
        if options.license:
            with open(options.license, encoding="utf-8") as f:
                if f.read() not in text:
                    raise Failure(f"it does not hold {options.license}")
        if options.debian:
            with open(options.debian, encoding="utf-8") as f:
                check_debian(text, f.read())
        for notice in options.notices:
            with open(notice, encoding="utf-8") as f:
                if f.read().rstrip("\n") not in text:
                    raise Failure(f"it does not hold the notice {notice}")
    except Failure as failure:
        print(f"licence_check: {options.file}: {failure}", file=sys.stderr)
        return 1
    print(f"licence_check: {options.file}: as it must be")
    return 0


if __name__ == "__main__":
    sys.exit(main())

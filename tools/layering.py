#!/usr/bin/env python3
"""Checks that the source folders depend only downward.

The folders stand in this order, highest first; a file may include headers of
its own folder and of the folders below it, never of one above:

    app > ui > protocol > search > {book, egtb} > eval > notation > engine > platform

book and egtb share one level. With --stdout it also checks that nothing
below protocol/ and ui/ writes to standard output: output goes through the
faces. Every finding is printed as "file:line: message"; the exit status is 1
when there is one, 0 when the tree is clean and 2 on a usage error.

    tools/layering.py [--root DIR] [--stdout]
"""

import argparse
import os
import re
import sys

LEVELS = {
    "app": 8,
    "ui": 7,
    "protocol": 6,
    "search": 5,
    "book": 4,
    "egtb": 4,
    "eval": 3,
    "notation": 2,
    "engine": 1,
    "platform": 0,
}

# The faces write to standard output; every folder below them reports
# through them.
FACE_LEVEL = LEVELS["protocol"]

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inl", ".rc")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# Calls that write to standard output whatever their arguments.
STDOUT_CALL = re.compile(r"(?<![\w.>])(?:std::)?(printf|vprintf|puts|putchar)\s*\(")
STDOUT_STREAM = re.compile(r"(?<![\w.>])(?:std::)?cout\b")
# Calls that write to the stream they are given: offenders when it is stdout.
STREAM_CALL = re.compile(r"(?<![\w.>])(?:std::)?(fprintf|vfprintf|fputs|fputc|putc|fwrite)\s*\(")


def strip_comments(text):
    """The text with its comments blanked; line numbers and literals kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


LITERAL = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')


def without_literals(line):
    """A line with its string and character literals emptied, so that text
    such as "printf(" inside one is no call."""
    return LITERAL.sub('""', line)


def folder_of(path, root):
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    top = rel.split("/", 1)[0]
    return top if top in LEVELS else None


def included_folder(name, including_file, root):
    """The layer folder an include names, or None outside the layers."""
    top = name.split("/", 1)[0]
    if "/" in name and top in LEVELS and not name.startswith("."):
        return top
    # A path relative to the including file: its own folder or, with "..",
    # wherever it leads.
    resolved = os.path.normpath(os.path.join(os.path.dirname(including_file), name))
    return folder_of(resolved, root)


def source_files(root):
    for folder in sorted(LEVELS):
        base = os.path.join(root, folder)
        for directory, subdirs, files in os.walk(base):
            subdirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(directory, name)


def statement_from(lines, index):
    """The text from a line up to the end of its statement (a ';')."""
    text = ""
    for line in lines[index:index + 20]:
        text += line
        if ";" in line:
            break
    return text


def check_file(path, root, check_stdout):
    folder = folder_of(path, root)
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = strip_comments(f.read()).split("\n")
    findings = []
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if match:
            target = included_folder(match.group(1), path, root)
            if target and LEVELS[target] > LEVELS[folder]:
                findings.append('%s:%d: #include "%s": %s/ may not include %s/, which stands above it'
                                % (rel, number, match.group(1), folder, target))
            continue
        if not check_stdout or LEVELS[folder] >= FACE_LEVEL:
            continue
        line = without_literals(line)
        call = STDOUT_CALL.search(line)
        if call:
            findings.append("%s:%d: %s writes to standard output below the faces" % (rel, number, call.group(1)))
            continue
        if STDOUT_STREAM.search(line):
            findings.append("%s:%d: std::cout writes to standard output below the faces" % (rel, number))
            continue
        call = STREAM_CALL.search(line)
        if call and re.search(r"\bstdout\b", without_literals(statement_from(lines, number - 1))[call.start():]):
            findings.append("%s:%d: %s to stdout writes to standard output below the faces"
                            % (rel, number, call.group(1)))
    return findings


def main(argv):
    parser = argparse.ArgumentParser(description="Checks that the source folders depend only downward.")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the source tree (default: this script's tree)")
    parser.add_argument("--stdout", action="store_true",
                        help="also report writes to standard output below protocol/ and ui/")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    if not os.path.isdir(root):
        print("layering: no folder %s" % args.root, file=sys.stderr)
        return 2
    files = list(source_files(root))
    if not files:
        print("layering: no source files under %s" % args.root, file=sys.stderr)
        return 2
    findings = []
    for path in files:
        findings.extend(check_file(path, root, args.stdout))
    for finding in findings:
        print(finding)
    if findings:
        print("layering: %d finding(s) in %d files" % (len(findings), len(files)))
        return 1
    print("layering: %d files checked, no finding" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

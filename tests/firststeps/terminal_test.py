#!/usr/bin/env python3
"""Brixa started by a person at a terminal (a pseudo-terminal here): what
it says first, and that the engine starts from the command typed, also after
a blank line.
    terminal_test.py BRIXA"""
import os
import pty
import select
import sys
import time

brixa = sys.argv[1]
TIMEOUT_S = 30

# The lines typed, and texts the terminal must show (in this order).
CASES = [
    ("xboard first", ["xboard", "quit"],
     ["type xboard or uci", "feature ping=1", "Execution of Brixa terminates."]),
    ("a blank line first", ["", "xboard", "quit"],
     ["type xboard or uci", "feature ping=1", "Execution of Brixa terminates."]),
    ("blank lines before uci", ["", "  ", "uci", "quit"], ["type xboard or uci", "uciok"]),
    ("another word", ["hello"],
     ["type xboard or uci", "tools/run.sh --window builds build/windows/brixa.exe"]),
]


def run(lines):
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(brixa, [brixa])
    output = b""
    deadline = time.time() + TIMEOUT_S
    # A person types after the prompt: each line once the program waits.
    time.sleep(0.3)
    for line in lines:
        os.write(fd, line.encode() + b"\n")
        time.sleep(0.3)
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            if os.waitpid(pid, os.WNOHANG) != (0, 0):
                break
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    else:
        os.kill(pid, 9)
    try:
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass
    return output.decode(errors="replace").replace("\r", "")


failures = 0
for name, lines, wanted in CASES:
    text = run(lines)
    at = 0
    for piece in wanted:
        found = text.find(piece, at)
        if found < 0:
            print(f"FAIL: {name}: no '{piece}' (in order) in:\n{text}")
            failures += 1
            break
        at = found + len(piece)
print("terminal starts checked" if failures == 0 else f"{failures} failures")
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""Runs an engine whose every output line reaches the GUI DELAY_MS late, as
over a slow pipe or a network: delay_pipe.py DELAY_MS COMMAND [ARGS...]"""
import queue
import subprocess
import sys
import threading
import time

delay = float(sys.argv[1]) / 1000.0
engine = subprocess.Popen(sys.argv[2:], stdin=sys.stdin, stdout=subprocess.PIPE)
lines = queue.Queue()


def read():
    for line in engine.stdout:
        lines.put((time.monotonic() + delay, line))
    lines.put(None)


threading.Thread(target=read, daemon=True).start()
while True:
    item = lines.get()
    if item is None:
        break
    due, line = item
    # One reading of the clock: two could straddle the due time and ask
    # sleep for a negative wait, which raises.
    wait = due - time.monotonic()
    if wait > 0:
        time.sleep(wait)
    sys.stdout.buffer.write(line)
    sys.stdout.buffer.flush()
sys.exit(engine.wait())

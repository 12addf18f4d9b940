#!/usr/bin/env python3
"""Prints the timing of a tools/check.sh run: the minutes of each step and
ctest's slowest tests of each test run (from its JUnit report).

    check_timing.py TIMING_DIR [number of slowest tests, default 12]
"""
import os
import sys
import xml.etree.ElementTree as ET


def minutes(seconds):
    return f"{seconds / 60:5.1f}"


def main():
    folder = sys.argv[1]
    slowest = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    steps_file = os.path.join(folder, "steps.tsv")
    if not os.path.exists(steps_file):
        return 0
    steps = []
    with open(steps_file, encoding="utf-8") as f:
        for line in f:
            name, _, seconds = line.rstrip("\n").rpartition("\t")
            steps.append((name, int(seconds)))
    width = max(len(name) for name, _ in steps)
    print("\nStep".ljust(width + 1) + "  minutes")
    for name, seconds in steps:
        print(f"{name.ljust(width)}  {minutes(seconds)}")
    print(f"{'Total'.ljust(width)}  {minutes(sum(s for _, s in steps))}")

    for report in sorted(os.listdir(folder)):
        if not report.endswith(".xml"):
            continue
        try:
            cases = ET.parse(os.path.join(folder, report)).getroot().iter("testcase")
            times = sorted(((float(c.get("time", 0)), c.get("name")) for c in cases), reverse=True)
        except ET.ParseError:
            continue
        total = sum(t for t, _ in times)
        print(f"\nSlowest tests of {report[:-4]} ({len(times)} tests, {total / 60:.1f} test-minutes):")
        for seconds, name in times[:slowest]:
            print(f"  {seconds:7.1f} s  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

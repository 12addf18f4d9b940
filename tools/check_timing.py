#!/usr/bin/env python3
"""Prints the timing of a tools/check.sh run: the minutes of each step (a
step that ran beside the others is not added to the total) and ctest's
slowest tests of each test run (from its JUnit report).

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
            # name, seconds and, for a step that ran beside the others,
            # "beside": its time is not added to the total.
            fields = line.rstrip("\n").split("\t")
            steps.append((fields[0], int(fields[1]), len(fields) > 2 and fields[2] == "beside"))
    width = max(len(name) for name, _, _ in steps) + len(" (beside)")
    print("\n" + "Step".ljust(width) + "  minutes")
    for name, seconds, beside in steps:
        label = name + (" (beside)" if beside else "")
        print(f"{label.ljust(width)}  {minutes(seconds)}")
    total = sum(seconds for _, seconds, beside in steps if not beside)
    print(f"{'Total'.ljust(width)}  {minutes(total)}")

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

#!/usr/bin/env python3
"""Runs tools/layering.py on the fixture tree next to this file and on trees
made from parts of it, and checks its findings and exit status."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "layering.py")
FIXTURE = os.path.join(HERE, "fixture")

UPWARD_INCLUDES = [
    'eval/upward.cpp:3: #include "search/y.h": eval/ may not include search/, which stands above it',
    'platform/probe.h:3: #include "engine/x.h": platform/ may not include engine/, which stands above it',
    'protocol/answer.cpp:3: #include "app/main.h": protocol/ may not include app/, which stands above it',
    'search/relative.cpp:2: #include "../protocol/answer.h": search/ may not include protocol/, '
    "which stands above it",
]
OUTPUT_BELOW_FACES = [
    "engine/print.cpp:6: printf writes to standard output below the faces",
    "engine/print.cpp:7: fputs to stdout writes to standard output below the faces",
    "engine/print.cpp:9: std::cout writes to standard output below the faces",
]
# Downward and same-level includes, relative ones within a folder, commented
# ones, and output to stderr, to files and into buffers.
CLEAN_FILES = ["eval/downward.cpp", "eval/upward.h", "book/same_level.cpp", "search/local.h"]


def run(root, *flags):
    result = subprocess.run([sys.executable, SCRIPT, "--root", root, *flags], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


def tree_of(files):
    root = tempfile.mkdtemp()
    for name in files:
        os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
        shutil.copy(os.path.join(FIXTURE, name), os.path.join(root, name))
    return root


class Layering(unittest.TestCase):
    def test_findings(self):
        cases = [
            ("includes only", FIXTURE, [], 1, UPWARD_INCLUDES, "layering: 4 finding(s) in 9 files"),
            ("with the output check", FIXTURE, ["--stdout"], 1, sorted(UPWARD_INCLUDES + OUTPUT_BELOW_FACES),
             "layering: 7 finding(s) in 9 files"),
        ]
        for name, root, flags, status, findings, summary in cases:
            with self.subTest(name):
                got_status, lines = run(root, *flags)
                self.assertEqual(got_status, status)
                self.assertEqual(lines[:-1], findings)
                self.assertEqual(lines[-1], summary)

    def test_clean_tree_passes(self):
        root = tree_of(CLEAN_FILES)
        try:
            for flags in ([], ["--stdout"]):
                with self.subTest(flags=flags):
                    self.assertEqual(run(root, *flags), (0, ["layering: 4 files checked, no finding"]))
        finally:
            shutil.rmtree(root)

    def test_a_tree_without_sources_is_an_error(self):
        empty = tempfile.mkdtemp()
        try:
            for root in (empty, os.path.join(empty, "missing")):
                with self.subTest(root=root):
                    status, lines = run(root)
                    self.assertEqual((status, lines), (2, []))
        finally:
            shutil.rmtree(empty)


if __name__ == "__main__":
    unittest.main()

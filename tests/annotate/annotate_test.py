#!/usr/bin/env python3
"""brixa annotate on the real executable.

Usage: annotate_test.py "BRIXA COMMAND" [CHESSJS_NODE_MODULES]

The annotated games are read back by an independent PGN reader: python-chess
when it is installed, else chess.js under node (the folder given holds its
node_modules). Without either the test is skipped (exit code 77).
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "two_games.pgn")
SKIP = 77
# Per position: the budget is small, the machine may be busy and the
# Windows build runs under Wine.
SECONDS = "0.2"
RUN_TIMEOUT = 600

BRIXA = shlex.split(sys.argv[1]) if len(sys.argv) > 1 else []
CHESSJS = sys.argv[2] if len(sys.argv) > 2 else ""

try:
    import chess.pgn  # noqa: F401
    READER = "python-chess"
except ImportError:
    READER = "chess.js" if CHESSJS and shutil.which("node") and os.path.isdir(
        os.path.join(CHESSJS, "chess.js")) else None

CHESSJS_READER = r"""
const { Chess } = require(process.argv[1] + '/chess.js');
const text = require('fs').readFileSync(process.argv[2], 'utf8');
for (const game of text.split(/\r?\n\s*\r?\n(?=\[)/).filter(t => t.trim().length > 0)) {
    const board = new Chess();
    board.loadPgn(game);
    console.log(board.history().join(' '));
}
"""


def plain(san):
    return san.rstrip("+#")


def read_games(path):
    """The main line of every game of a PGN file, as SAN without check marks."""
    if READER == "python-chess":
        import chess.pgn
        games = []
        with open(path, encoding="utf-8") as f:
            while True:
                game = chess.pgn.read_game(f)
                if game is None:
                    return games
                if game.errors:
                    raise AssertionError("python-chess: %s" % game.errors)
                board = game.board()
                moves = []
                for move in game.mainline_moves():
                    moves.append(plain(board.san(move)))
                    board.push(move)
                games.append(moves)
    out = subprocess.run(["node", "-e", CHESSJS_READER, CHESSJS, path], capture_output=True, text=True,
                         check=True).stdout
    return [[plain(san) for san in line.split()] for line in out.splitlines()]


def annotate(*arguments, cwd=None):
    return subprocess.run(BRIXA + ["annotate"] + list(arguments), capture_output=True, text=True,
                          timeout=RUN_TIMEOUT, cwd=cwd)


class Annotate(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="brixa-annotate-")
        cls.output = os.path.join(cls.folder, "out.pgn")
        cls.graphs = os.path.join(cls.folder, "graphs")
        cls.first = annotate(FIXTURE, SECONDS, "-o", cls.output, "-graph", cls.graphs)
        with open(cls.output, encoding="utf-8") as f:
            cls.text = f.read()
        # The movetext with its line breaks as blanks.
        cls.flat = " ".join(cls.text.split())

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_both_games_annotated_with_progress(self):
        self.assertEqual(self.first.returncode, 0, self.first.stderr)
        self.assertEqual(self.first.stdout, "")
        self.assertEqual(self.text.count("[Event "), 2, self.text)
        self.assertIn("game 1 of 2, move 3", self.first.stderr)
        self.assertIn("s left", self.first.stderr)

    def test_same_moves_for_an_independent_reader(self):
        self.assertEqual(read_games(self.output), read_games(FIXTURE))

    def test_hanging_queen_is_a_blunder_with_the_engines_move(self):
        found = re.search(r"3\. Qxe5 \$4 \{[-+][0-9.]+/[0-9]+\} \(3\. (\S+)", self.flat)
        self.assertIsNotNone(found, self.text)
        self.assertNotEqual(found.group(1), "Qxe5")

    def test_scores_and_book(self):
        # Every move has a comment: a score from White's side with the depth,
        # or the book; the quiet second game is book to its eighth move.
        comments = re.findall(r"\{([^}]*)\}", re.sub(r"\([^)]*\)", "", self.text))
        self.assertEqual(len(comments), 16 + 16, self.text)
        for comment in comments:
            self.assertRegex(comment, r"^(book|mate|stalemate|[-+]([0-9]+\.[0-9]{2}|M[0-9]+)/[0-9]+)$")
        self.assertIn("1. d4 {book} 1... d5 {book}", self.flat)
        self.assertIn("[Annotator \"Brixa", self.text)

    def test_brixa_reads_its_own_output_to_the_same_moves(self):
        again = os.path.join(self.folder, "again.pgn")
        run = annotate(self.output, "0.01", "-o", again)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(read_games(again), read_games(FIXTURE))

    def test_graph_has_one_point_per_move(self):
        expected = {"game-1.svg": 16, "game-2.svg": 16}
        self.assertEqual(sorted(os.listdir(self.graphs)), sorted(expected))
        for name, moves in expected.items():
            root = ElementTree.parse(os.path.join(self.graphs, name)).getroot()
            circles = [c for c in root.iter("{http://www.w3.org/2000/svg}circle")
                       if "move" in c.get("class", "").split()]
            self.assertEqual(len(circles), moves, name)
            blunders = [c for c in circles if "blunder" in c.get("class", "").split()]
            if name == "game-1.svg":
                self.assertGreaterEqual(len(blunders), 1)
                # The fourth point is the queen's loss, drawn at the bottom edge.
                self.assertIn("blunder", circles[4].get("class"))

    def test_standard_output_when_no_file_is_named(self):
        run = annotate(FIXTURE, "0.01")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(run.stdout.startswith("[Event \"Club evening\"]\n"), run.stdout[:200])
        self.assertEqual(run.stdout.count("[Event "), 2)

    def test_illegal_move_is_reported_and_the_others_annotated(self):
        with open(FIXTURE, encoding="utf-8") as f:
            games = f.read().split("\n\n[Event")
        # The reader's complaint about the pawn move goes to standard error,
        # not into the games on standard output.
        broken = games[0] + "\n\n[Event \"Broken\"]\n[Round \"3\"]\n\n1. e4 e5 2. e6 Nc6 *\n\n[Event" + games[1]
        path = os.path.join(self.folder, "broken.pgn")
        with open(path, "w", encoding="utf-8") as f:
            f.write(broken)
        out = os.path.join(self.folder, "broken-out.pgn")
        run = annotate(path, "0.01")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertRegex(run.stderr, r"Game 2: .*after 2 half-moves.*not annotated")
        self.assertIn("2 of 3 games annotated", run.stderr)
        self.assertTrue(run.stdout.startswith("[Event \"Club evening\"]\n"), run.stdout[:200])
        with open(out, "w", encoding="utf-8") as f:
            f.write(run.stdout)
        self.assertEqual(read_games(out), read_games(FIXTURE))

    def test_marks_glyphs_variations_and_line_comments_in_the_input(self):
        path = os.path.join(self.folder, "marked.pgn")
        with open(path, "w", encoding="utf-8") as f:
            f.write("[Event \"Marked\"]\n[Result \"*\"]\n\n1. e4! e5?! 2. Nf3 Nc6 (2... d6 3. d4 (3. Bc4)) "
                    "3. Bb5 $1 a6 ; a line comment (not a variation\n4. Ba4 {a comment} Nf6 5. O-O Be7 *\n")
        run = annotate(path, "0.01", "-o", os.path.join(self.folder, "marked-out.pgn"))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(read_games(os.path.join(self.folder, "marked-out.pgn")),
                         [["e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7"]])

    def test_game_ending_in_mate(self):
        path = os.path.join(self.folder, "mate.pgn")
        with open(path, "w", encoding="utf-8") as f:
            f.write("[Event \"Fool\"]\n[FEN \"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2\"]\n"
                    "[SetUp \"1\"]\n\n2... Qh4# 0-1\n")
        run = annotate(path, "0.05")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("2... Qh4 {mate} 0-1", run.stdout)

    def test_files_without_games_exit_with_2(self):
        cases = {"empty.pgn": b"", "text.pgn": b"1. e4 e5 2. Nf3 Nc6\n", "binary.pgn": bytes(range(256))}
        for name, contents in cases.items():
            path = os.path.join(self.folder, name)
            with open(path, "wb") as f:
                f.write(contents)
            run = annotate(path)
            self.assertEqual(run.returncode, 2, name)
            self.assertEqual(run.stdout, "", name)
            self.assertRegex(run.stderr, r"is empty|is not a PGN file", name)


if __name__ == "__main__":
    if not BRIXA:
        sys.exit("usage: annotate_test.py \"BRIXA COMMAND\" [CHESSJS_NODE_MODULES]")
    if READER is None:
        print("SKIPPED: neither python3-chess nor chess.js (node) is installed to read the annotated games back")
        sys.exit(SKIP)
    print("independent PGN reader: %s" % READER)
    result = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)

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
import signal
import subprocess
import sys
import tempfile
import time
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
    // Strict: SAN as the standard writes it, pieces told apart only
    // among legal moves.
    board.loadPgn(game, { strict: true });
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


def brixa_games(path):
    """The games of Brixa's output: (tags without the Annotator, main line as written)."""
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    games = []
    for block in re.split(r"\n\n(?=\[)", text.strip("\n")):
        lines = block.split("\n")
        tags = [re.match(r'^\[(\w+) "((?:[^"\\]|\\.)*)"\]$', line, re.S).groups()
                for line in lines if line.startswith("[")]
        annotators = [value for name, value in tags if name == "Annotator"]
        assert annotators and annotators[0].startswith("Brixa"), tags
        movetext = re.sub(r"\{[^}]*\}", " ", " ".join(line for line in lines if not line.startswith("[")))
        while re.search(r"\([^()]*\)", movetext):
            movetext = re.sub(r"\([^()]*\)", " ", movetext)
        moves = [t for t in movetext.split() if not re.match(r"^([0-9]+\.+|\$[0-9]+|1-0|0-1|1/2-1/2|\*)$", t)]
        games.append(([tag for tag in tags if tag[0] != "Annotator"], moves))
    return games


def workers_of(pid):
    """The annotating workers that the process pid started (Linux)."""
    workers = []
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                arguments = f.read().split(b"\0")
        except (OSError, IndexError):
            continue
        if fields[1] == str(pid) and b"-worker" in arguments:
            workers.append(int(entry))
    return workers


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
        # Off a terminal, one line per game.
        progress = [line for line in self.first.stderr.splitlines() if line.startswith("game ")]
        self.assertEqual(len(progress), 2, self.first.stderr)
        for number, line in enumerate(progress, 1):
            self.assertRegex(line, r"^game %d, %d of 2 done, [0-9]+ positions, [0-9]+ positions/s(, about [0-9]+ s left)?$"
                             % (number, number))
        self.assertIn("s left", progress[0])

    def test_same_moves_for_an_independent_reader(self):
        self.assertEqual(read_games(self.output), read_games(FIXTURE))

    def test_hanging_queen_is_a_blunder_with_the_engines_move(self):
        found = re.search(r"3\. Qxe5\+ \$4 \{[-+][0-9.]+/[0-9]+\} \(3\. (\S+)", self.flat)
        self.assertIsNotNone(found, self.text)
        self.assertNotEqual(found.group(1), "Qxe5")

    def test_scores_and_book(self):
        # Every move has a comment: a score from White's side with the depth,
        # or the book, after the player's own comment; the quiet second game
        # is book to its eighth move.
        comments = re.findall(r"\{([^}]*)\}", re.sub(r"\([^)]*\)", "", self.flat))
        self.assertEqual(len(comments), 16 + 16, self.text)
        for comment in comments:
            self.assertRegex(comment, r"^(a quiet line; )?(book|mate|stalemate|[-+]([0-9]+\.[0-9]{2}|M[0-9]+)/[0-9]+)$")
        self.assertIn("1. d4 {book} 1... d5 {book}", self.flat)
        # The move that leaves the book has the score of the position it
        # leads to, as its point in the graph.
        self.assertRegex(self.flat, r"7\.\.\. b6 \{a quiet line; book\} 8\. cxd5 \{[-+][0-9]+\.[0-9]{2}/[0-9]+\} ")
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
        # One line that names the file and the game; the run goes on.
        self.assertIn("\n%s: game 2: \"2. e6\" is no legal move (after 2 half-moves): not annotated\n" % path,
                      run.stderr)
        self.assertNotIn("Unrecoverable", run.stderr)
        self.assertNotIn("Input:", run.stderr)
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
        self.assertIn("2... Qh4# {mate} 0-1", run.stdout)

    def test_files_without_games_exit_with_2(self):
        cases = {"empty.pgn": b"", "blank.pgn": b"\n \n", "comment.pgn": b"{no game}\n", "text.pgn": b"hello world\n",
                 "binary.pgn": bytes(range(256))}
        for name, contents in cases.items():
            path = os.path.join(self.folder, name)
            with open(path, "wb") as f:
                f.write(contents)
            run = annotate(path)
            self.assertEqual(run.returncode, 2, name)
            self.assertEqual(run.stdout, "", name)
            self.assertRegex(run.stderr, r"is empty|is not a PGN file", name)
            self.assertNotIn("games annotated", run.stderr, name)


WINE = bool(BRIXA) and os.path.basename(BRIXA[0]) == "wine"
QUICK = "0.01"


class ReadAndWrite(unittest.TestCase):
    """The games and tags that come out of inputs the PGN standard allows."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="brixa-annotate-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def annotate_fixture(self, name, *more):
        out = os.path.join(self.folder, name + ".out")
        run = annotate(os.path.join(HERE, name), QUICK, "-o", out, *more)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, "rb") as f:
            flat = " ".join(f.read().decode("latin-1").split())
        return out, run, flat

    def test_braces_on_tag_lines_and_in_line_comments_end_no_game(self):
        out, run, flat = self.annotate_fixture("braces_outside_movetext.pgn")
        self.assertIn("4 of 4 games annotated", run.stderr)
        self.assertEqual(brixa_games(out), [
            ([("Event", "Open {2020"), ("Site", "Kiel"), ("Result", "1-0")], ["e4", "e5", "Nf3", "Nc6"]),
            ([("Event", "Line comment"), ("Result", "*")], ["d4", "d5", "c4", "e6"]),
            ([("Event", "Third"), ("Result", "0-1")], ["c4", "e5"]),
            ([("Event", "Fourth"), ("Result", "1/2-1/2")], ["Nf3", "d5"])])
        self.assertIn("1... d5 {see {note; book} 2. c4", flat)
        self.assertEqual(read_games(out), [["e4", "e5", "Nf3", "Nc6"], ["d4", "d5", "c4", "e6"], ["c4", "e5"],
                                           ["Nf3", "d5"]])

    def test_own_comments_glyphs_and_variations_stay_and_checks_are_marked(self):
        out, run, flat = self.annotate_fixture("own_annotations.pgn")
        self.assertEqual(brixa_games(out), [
            ([("Event", "Notes"), ("Result", "1-0")],
             ["e4", "e5", "Qh5", "Nc6", "Bc4", "g6", "Qf3", "Nf6", "Qb3", "Qe7", "Nc3", "Nd4", "Qxb7", "Bxb7", "Bxf7+",
              "Kd8"]),
            ([("Event", "Mate"), ("Result", "1-0")], ["e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"])])
        score = r"[-+]([0-9]+\.[0-9]{2}|M[0-9]+)/[0-9]+"
        self.assertTrue(flat.startswith("[Event \"Notes\"] [Result \"1-0\"] [Annotator \"Brixa"), flat)
        self.assertIn("{Before the first move} 1. e4 {book}", flat)
        # The player's glyph, comment and variation, then the engine's.
        # The player's own judgement stays alone; Brixa's is its comment and
        # line.
        self.assertRegex(flat, r"3\. Bc4 \$6 \{a quiet line; %s\} \(3\. Qxe5\+ Nxe5\)( \([^)]*\))? 3\.\.\. g6"
                         % score)
        self.assertRegex(flat, r"3\.\.\. g6( \$[24])? \{threatened mate; %s\} \(3\.\.\. Nf6 4\. Qxf7#\)" % score)
        self.assertRegex(flat, r"7\. Qxb7 \$4 \{%s\}" % score)
        self.assertIn("4. Qxf7# {mate} 1-0", flat)
        self.assertEqual(read_games(out), [[plain(m) for m in game[1]] for game in brixa_games(out)])

    def test_byte_order_mark_blank_line_in_tags_nul_castling_with_zeros_and_no_tags(self):
        out, run, flat = self.annotate_fixture("standard_input.pgn")
        self.assertIn("3 of 3 games annotated", run.stderr)
        self.assertEqual(brixa_games(out), [
            ([("Event", "Mark"), ("Site", "Here"), ("White", "A"), ("Black", "B"), ("Result", "*")], ["e4", "e5"]),
            ([("Event", "a\x00b"), ("White", "W")], ["d4", "d5"]),
            ([], ["e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5", "O-O", "Nf6", "d3", "d6", "Nc3", "Bg4", "Be3", "Qd7", "Qd2",
                  "O-O-O"])])

    def test_a_game_longer_than_the_record(self):
        moves = " ".join("%d. %s" % (n + 1, "Nc3 Nc6" if n % 2 == 0 else "Nb1 Nb8") for n in range(600))
        path = os.path.join(self.folder, "long.pgn")
        with open(path, "w", encoding="ascii") as f:
            f.write("[Event \"Long\"]\n\n%s 1/2-1/2\n" % moves)
        out = os.path.join(self.folder, "long.out")
        run = annotate(path, "0.001", "-o", out)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(brixa_games(out), [([("Event", "Long")], ["Nc3", "Nc6", "Nb1", "Nb8"] * 300)])

    def test_latin1_tags_make_a_well_formed_graph(self):
        graphs = os.path.join(self.folder, "latin1-graphs")
        out, run, flat = self.annotate_fixture("latin1_tags.pgn", "-graph", graphs)
        with open(out, "rb") as f:
            self.assertIn(b'[White "M\xfcller"]\n[Black "Ni\xf1o"]\n', f.read())
        root = ElementTree.parse(os.path.join(graphs, "game-1.svg")).getroot()
        titles = [t.text for t in root.iter("{http://www.w3.org/2000/svg}text")]
        self.assertEqual(titles[0], "M\u00fcller - Ni\u00f1o (2026.12.01)")

    def test_the_input_is_never_the_output(self):
        path = os.path.join(self.folder, "self.pgn")
        shutil.copy(FIXTURE, path)
        for name in ("self.pgn", os.path.join(".", "self.pgn")):
            run = annotate("self.pgn", QUICK, "-o", name, cwd=self.folder)
            self.assertEqual(run.returncode, 2, run.stderr)
            self.assertIn("is the input file", run.stderr)
            with open(path, "rb") as mine, open(FIXTURE, "rb") as original:
                self.assertEqual(mine.read(), original.read())

    def test_an_interrupted_run_leaves_the_earlier_output(self):
        out = os.path.join(self.folder, "kept.pgn")
        with open(out, "wb") as f:
            f.write(b"earlier games\n")
        process = subprocess.Popen(BRIXA + ["annotate", FIXTURE, "60", "-o", out], stderr=subprocess.PIPE, text=True)
        # Killed in its first search: the table is announced before it.
        for line in process.stderr:
            if line.startswith("Hashtable"):
                break
        process.kill()
        process.wait()
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"earlier games\n")
        run = annotate(FIXTURE, QUICK, "-o", out)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(read_games(out), read_games(FIXTURE))
        self.assertFalse(os.path.exists(out + ".part"))

    @unittest.skipIf(WINE, "/dev/full is a Linux device")
    def test_a_failed_write_is_an_error(self):
        run = annotate(FIXTURE, QUICK, "-o", "/dev/full")
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn("Cannot write the annotated games to /dev/full", run.stderr)
        self.assertNotIn("games annotated", run.stderr)
        with open("/dev/full", "wb") as full:
            run = subprocess.run(BRIXA + ["annotate", FIXTURE, QUICK], stdout=full, stderr=subprocess.PIPE, text=True,
                                 timeout=RUN_TIMEOUT)
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn("Cannot write the annotated games to standard output", run.stderr)

    def test_a_graph_folder_that_cannot_be_made_is_said_as_such(self):
        blocker = os.path.join(self.folder, "a-file")
        with open(blocker, "w") as f:
            f.write("not a folder\n")
        run = annotate(FIXTURE, QUICK, "-o", os.path.join(self.folder, "graph-out.pgn"), "-graph",
                       os.path.join(blocker, "graphs"))
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn("Cannot make the folder %s for the graphs" % os.path.join(blocker, "graphs"), run.stderr)
        self.assertNotIn("Cannot write the annotated games", run.stderr)


def makebook(*arguments):
    return subprocess.run(BRIXA + ["makebook"] + list(arguments), capture_output=True, text=True,
                          timeout=RUN_TIMEOUT)


# Inputs that real collections hold, read alike by annotate and makebook:
# (name, text, the games annotate writes as (tags, moves), what annotate
# and makebook say about game 1 ("" for nothing), makebook's summary).
GOOD_GAME = '[Event "Good"]\n\n1. d4 d5 *\n'
READER_CASES = [
    ("glued", '[Event "A"]\n\n1. e4 e5 1-0[Event "B"]\n\n1. d4 d5 *',
     [([("Event", "A")], ["e4", "e5"]), ([("Event", "B")], ["d4", "d5"])], "", "2 games (0 passed over)"),
    ("inner_quotes", '[Event "Q"]\n[White ""Anna""]\n\n1. e4 e5 *\n',
     [([("Event", "Q"), ("White", '\\"Anna\\"')], ["e4", "e5"])], "", "1 games (0 passed over)"),
    ("unreadable_tag", '[Event "U"]\n[White "Anna\n\n1. e4 e5 *\n',
     [([("Event", "U")], ["e4", "e5"])], 'the tag [White "Anna cannot be read: left out', "1 games (0 passed over)"),
    ("no_event", '[ECO "C20"]\n[Opening "King\'s pawn"]\n\n1. e4 e5 *\n\n[ECO "D00"]\n\n1. d4 d5 *\n',
     [([("ECO", "C20"), ("Opening", "King's pawn")], ["e4", "e5"]), ([("ECO", "D00")], ["d4", "d5"])], "",
     "2 games (0 passed over)"),
    ("no_tags", "1. e4 e5 2. Nf3 *\n", [([], ["e4", "e5", "Nf3"])], "", "1 games (0 passed over)"),
    ("illegal", '[Event "Bad"]\n\n1. e4 e5 2. e6 *\n\n' + GOOD_GAME, [([("Event", "Good")], ["d4", "d5"])],
     '"2. e6" is no legal move (after 2 half-moves): %s', "1 games (1 passed over)"),
    # Over-specified moves of pinned knights come out in the standard's
    # form, which the strict reader takes.
    ("pinned", '[Event "French"]\n\n1. e4 e6 2. d4 d5 3. Nc3 Bb4 4. Nge2 dxe4 5. a3 Bxc3+ 6. Nxc3 *\n\n'
     '[Event "Pinned on d5"]\n[FEN "3rk3/8/8/3N4/8/8/2N5/3K4 w - - 0 1"]\n[SetUp "1"]\n\n1. Ncb4 Kf7 *\n',
     [([("Event", "French")], ["e4", "e6", "d4", "d5", "Nc3", "Bb4", "Ne2", "dxe4", "a3", "Bxc3+", "Nxc3"]),
      ([("Event", "Pinned on d5"), ("FEN", "3rk3/8/8/3N4/8/8/2N5/3K4 w - - 0 1"), ("SetUp", "1")], ["Nb4", "Kf7"])],
     "", "1 games (1 passed over)"),
    ("move_number_0", '[Event "Puzzle"]\n[FEN "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 1 0"]\n[SetUp "1"]\n\n'
     "1. Rd8# 1-0\n\n" + GOOD_GAME,
     [([("Event", "Puzzle"), ("FEN", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 1 0"), ("SetUp", "1")], ["Rd8#"]),
      ([("Event", "Good")], ["d4", "d5"])], "", "1 games (1 passed over)"),
]


class Reader(unittest.TestCase):
    """The reader table, for annotate and for makebook."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="brixa-annotate-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_annotate_and_makebook_read_the_same_games(self):
        for name, text, games, said, summary in READER_CASES:
            with self.subTest(name):
                path = os.path.join(self.folder, name + ".pgn")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                out = os.path.join(self.folder, name + ".out")
                run = annotate(path, "-depth", "2", "-quiet", "-o", out)
                annotated = brixa_games(out)
                self.assertEqual(annotated, games, run.stderr)
                if said:
                    self.assertIn("%s: game 1: %s\n" % (path, said.replace("%s", "not annotated")), run.stderr)
                book = makebook("-min", "1", "-o", os.path.join(self.folder, name + ".bin"), path)
                self.assertEqual(book.returncode, 0, book.stderr)
                self.assertTrue(book.stdout.startswith(summary + ", "), book.stdout)
                if said:
                    self.assertIn("%s: game 1: %s\n" % (path, said.replace("%s", "passed over")), book.stderr)
                with open(out, "rb") as f:
                    flat = " ".join(f.read().decode("latin-1").split())
                # chess.js reads no escaped quote in a tag and no FEN of move
                # number 0, both of which the standard allows.
                if name not in ("inner_quotes", "move_number_0"):
                    self.assertEqual(read_games(out), [[plain(m) for m in game[1]] for game in games])
                if name == "inner_quotes":
                    self.assertIn('[White "\\"Anna\\""]', flat)
                if name == "move_number_0":
                    self.assertIn("1. Rd8# {mate} 1-0", flat)

    def test_a_forced_reply_does_not_shorten_the_search(self):
        # After 2. Qxb7+ Black has one legal move; the sacrifice mates.
        path = os.path.join(self.folder, "sacrifice.pgn")
        with open(path, "w", encoding="utf-8") as f:
            f.write('[Event "Sacrifice"]\n[FEN "1k1r3r/1bp3pp/1p1bp3/1B5q/3N2n1/2N1B3/QPP2PPP/R4K2 w - - 0 1"]\n'
                    '[SetUp "1"]\n\n1. Qa7+ Kc8 2. Qxb7+ Kxb7 3. Bc6+ Kb8 4. Ra8# 1-0\n')
        run = annotate(path, "-depth", "8", "-quiet")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("\n\n1. Qa7+ {+M3/8} 1... Kc8 {+M3/8} 2. Qxb7+ {+M2/8} 2... Kxb7 {+M2/8} 3. Bc6+\n"
                      "{+M1/8} 3... Kb8 {+M1/8} 4. Ra8# {mate} 1-0\n", run.stdout)
        for limits in (["-nodes", "20000"], ["0.2"]):
            run = annotate(path, *limits, "-quiet")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertNotIn("$4", run.stdout, limits)
            self.assertRegex(" ".join(run.stdout.split()), r"2\. Qxb7\+ \{\+M2/[0-9]+\}", limits)

    def test_a_players_judgement_stays_alone(self):
        path = os.path.join(self.folder, "praised.pgn")
        with open(path, "w", encoding="utf-8") as f:
            f.write('[Event "Praised"]\n\n1. e4 e5 2. Qh5 Nc6 3. Qxe5+! Nxe5 *\n')
        run = annotate(path, "-depth", "5", "-quiet")
        self.assertEqual(run.returncode, 0, run.stderr)
        flat = " ".join(run.stdout.split())
        self.assertRegex(flat, r"3\. Qxe5\+ \$1 \{-[0-9]+\.[0-9]{2}/5\} \(3\. \w")
        self.assertNotIn("$4", flat)

    def test_syzygy_verdicts_and_a_thrown_win(self):
        tables = os.path.normpath(os.path.join(HERE, "..", "..", "..", "shared", "syzygy"))
        if not os.path.exists(os.path.join(tables, "KQvK.rtbw")):
            self.skipTest("no Syzygy tables in " + tables)
        path = os.path.join(self.folder, "thrown.pgn")
        with open(path, "w", encoding="utf-8") as f:
            f.write('[Event "Thrown"]\n[FEN "8/8/8/8/8/2k5/8/KQ6 w - - 0 1"]\n[SetUp "1"]\n\n'
                    '1. Qe4 Kb3 2. Qc2+ Kxc2 1/2-1/2\n')
        run = annotate(path, "-depth", "4", "-syzygy", tables)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("Syzygy tablebases of up to 4 pieces found in " + tables, run.stderr)
        flat = " ".join(run.stdout.split())
        self.assertIn('[Annotator "Brixa 4.03a, depth 4, syzygy"]', flat)
        self.assertIn("1. Qe4 {White wins (tablebase)} 1... Kb3 {White wins (tablebase)} 2. Qc2+ $4 "
                      "{draw (tablebase); the win is thrown away} (2. ", flat)


class Scale(unittest.TestCase):
    """Limits that give the same output on every run, ranges, resume."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="brixa-annotate-")
        cls.games = os.path.join(cls.folder, "eight.pgn")
        with open(cls.games, "wb") as out:
            for name in ("two_games.pgn", "own_annotations.pgn", "braces_outside_movetext.pgn"):
                with open(os.path.join(HERE, name), "rb") as f:
                    out.write(f.read() + b"\n")
        cls.whole = os.path.join(cls.folder, "whole.pgn")
        run = annotate(cls.games, "-depth", "5", "-o", cls.whole, "-quiet")
        assert run.returncode == 0, run.stderr
        with open(cls.whole, "rb") as f:
            cls.text = f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def output_of(self, *arguments):
        out = os.path.join(self.folder, "run.pgn")
        run = annotate(self.games, *arguments, "-o", out)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, "rb") as f:
            return f.read(), run

    def test_depth_and_nodes_give_the_same_output_every_run(self):
        self.assertEqual(self.text.count(b"[Event "), 8)
        again, run = self.output_of("-depth", "5", "-quiet")
        self.assertEqual(again, self.text)
        self.assertEqual(run.stderr, "")
        nodes, _ = self.output_of("-nodes", "3000", "-quiet")
        self.assertEqual(self.output_of("-nodes", "3000", "-quiet")[0], nodes)

    def test_ranges_joined_are_the_whole(self):
        parts = [self.output_of("-depth", "5", "-games", r, "-quiet")[0] for r in ("1-2", "3-3", "4-")]
        self.assertEqual(b"".join(parts), self.text)
        self.assertEqual(parts[1].count(b"[Event "), 1)
        self.assertIn(b'[Event "Notes"]', parts[1])

    def test_resume_goes_on_after_the_last_complete_game(self):
        out = os.path.join(self.folder, "resumed.pgn")
        # A run killed in its third game.
        process = subprocess.Popen(BRIXA + ["annotate", self.games, "-depth", "5", "-o", out], stderr=subprocess.PIPE,
                                   text=True)
        for line in process.stderr:
            if line.startswith("game 2,"):
                break
        process.kill()
        process.wait()
        run = annotate(self.games, "-depth", "5", "-o", out, "-resume")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertNotIn("game 1,", run.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), self.text)
        # An output cut in the middle of a game: the game is done again.
        cut = self.text.index(b"3... g6")
        with open(out, "wb") as f:
            f.write(self.text[:cut])
        run = annotate(self.games, "-depth", "5", "-o", out, "-resume")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stderr, r"(?m)^game 3, 1 of 6 done")
        with open(out, "rb") as f:
            self.assertEqual(f.read(), self.text)
        self.assertFalse(os.path.exists(out + ".part"))

    def test_resume_keeps_only_this_inputs_games_with_these_limits(self):
        out = os.path.join(self.folder, "other.pgn")
        cases = [("another input", [os.path.join(HERE, "own_annotations.pgn"), "-depth", "5"], 1),
                 ("another depth", [self.games, "-depth", "4", "-games", "1-3"], 1),
                 ("the same run", [self.games, "-depth", "5", "-games", "1-3"], None)]
        for name, earlier, redone in cases:
            with self.subTest(name):
                run = annotate(*earlier, "-o", out, "-quiet")
                self.assertEqual(run.returncode, 0, run.stderr)
                run = annotate(self.games, "-depth", "5", "-o", out, "-resume")
                self.assertEqual(run.returncode, 0, run.stderr)
                note = ("%s: its game %d is not game %d of %s annotated with these limits: annotated again from there"
                        % (out, redone, redone, self.games)) if redone else None
                if note:
                    self.assertIn(note + "\n", run.stderr)
                    self.assertRegex(run.stderr, r"(?m)^game 1, 1 of 8 done")
                else:
                    self.assertNotIn("annotated again", run.stderr)
                    self.assertRegex(run.stderr, r"(?m)^game 4, 1 of 5 done")
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), self.text)
        # Text that is no game of this run.
        with open(out, "wb") as f:
            f.write(b"earlier notes\n")
        run = annotate(self.games, "-depth", "5", "-o", out, "-resume", "-quiet")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("%s: its game 1 is not game 1 of %s annotated with these limits: annotated again from there\n"
                      % (out, self.games), run.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), self.text)

    def test_a_second_run_on_the_same_output_is_refused(self):
        out = os.path.join(self.folder, "locked.pgn")
        process = subprocess.Popen(BRIXA + ["annotate", self.games, "60", "-o", out], stderr=subprocess.PIPE,
                                   text=True)
        try:
            for line in process.stderr:
                if line.startswith("Hashtable"):
                    break
            for resume in ([], ["-resume"]):
                run = annotate(self.games, "-depth", "1", "-o", out, *resume)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(run.stderr, "%s is being written by another run (%s.lock is held): try again when it "
                                 "has ended\n" % (out, out))
        finally:
            process.kill()
            process.wait()
            process.stderr.close()
        # The lock of a run that was killed holds nothing back.
        run = annotate(self.games, "-depth", "5", "-o", out, "-resume", "-quiet")
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), self.text)
        self.assertFalse(os.path.exists(out + ".lock"))

    @unittest.skipIf(WINE, "a pipe named as a file is a Linux device")
    def test_a_pipe_is_read_as_it_comes(self):
        with open(self.games, "rb") as f:
            games = f.read()
        out = os.path.join(self.folder, "piped.pgn")
        run = subprocess.run(BRIXA + ["annotate", "/dev/stdin", "-depth", "5", "-o", out], input=games,
                             capture_output=True, timeout=RUN_TIMEOUT)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), self.text)
        # Not counted ahead: the games done, without a total.
        done = re.findall(rb"(?m)^game ([0-9]+), ([0-9]+) done, ", run.stderr)
        self.assertEqual(done, [(b"%d" % n, b"%d" % n) for n in range(1, 9)])
        self.assertIn(b"8 of 8 games annotated\n", run.stderr)
        for more in (["-jobs", "2"], ["-o", out, "-resume"]):
            run = subprocess.run(BRIXA + ["annotate", "/dev/stdin", "-depth", "5"] + more, input=games,
                                 capture_output=True, timeout=RUN_TIMEOUT)
            self.assertEqual(run.returncode, 2, more)
            self.assertEqual(run.stderr, b"/dev/stdin is no regular file: -jobs and -resume need the games in a file\n")
        run = subprocess.run(BRIXA + ["annotate", "/dev/stdin"], input=b"", capture_output=True, timeout=RUN_TIMEOUT)
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stderr.splitlines()[-1], b"/dev/stdin is empty: no game to annotate")

    def test_jobs_write_the_games_in_the_inputs_order(self):
        jobs, run = self.output_of("-depth", "5", "-jobs", "3")
        self.assertEqual(jobs, self.text)
        done = re.findall(r"(?m)^game ([0-9]+), ([0-9]+) of 8 done", run.stderr)
        self.assertEqual(done, [(str(n), str(n)) for n in range(1, 9)])
        # A game that cannot be read, said once, and a resumed run.
        broken = os.path.join(self.folder, "broken.pgn")
        with open(self.games, "rb") as f, open(broken, "wb") as out:
            out.write(b'[Event "Broken"]\n\n1. e4 e5 2. e6 *\n\n' + f.read())
        run = annotate(broken, "-depth", "5", "-jobs", "2", "-o", os.path.join(self.folder, "broken-out.pgn"))
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stderr.count("game 1: \"2. e6\" is no legal move"), 1, run.stderr)
        with open(os.path.join(self.folder, "broken-out.pgn"), "rb") as f:
            self.assertEqual(f.read(), self.text)
        out = os.path.join(self.folder, "jobs-resumed.pgn")
        with open(out, "wb") as f:
            f.write(self.text[:self.text.index(b"3... g6")])
        run = annotate(self.games, "-depth", "5", "-jobs", "2", "-o", out, "-resume")
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), self.text)

    def test_jobs_with_games_of_very_unequal_length(self):
        # A long game first: the other worker annotates all the short ones
        # meanwhile, and their texts wait for the long game's.
        moves = " ".join("%d. %s" % (n + 2, "Nf3 Nf6" if n % 2 == 0 else "Ng1 Ng8") for n in range(40))
        unequal = os.path.join(self.folder, "unequal.pgn")
        with open(self.games, "rb") as f, open(unequal, "wb") as out:
            out.write(b'[Event "Long"]\n\n1. e4 e5 ' + moves.encode() + b" *\n\n")
            out.write(f.read())
        results = []
        for jobs in ("1", "2"):
            out = os.path.join(self.folder, "unequal-%s.pgn" % jobs)
            run = annotate(unequal, "-depth", "5", "-jobs", jobs, "-o", out)
            self.assertEqual(run.returncode, 0, run.stderr)
            done = re.findall(r"(?m)^game ([0-9]+), ([0-9]+) of 9 done", run.stderr)
            self.assertEqual(done, [(str(n), str(n)) for n in range(1, 10)])
            with open(out, "rb") as f:
                results.append(f.read())
        self.assertEqual(results[1], results[0])
        self.assertTrue(results[0].endswith(self.text), results[0][-300:])

    @unittest.skipIf(WINE, "the workers are found in Linux's /proc")
    def test_a_worker_that_dies_stops_the_run_with_a_message(self):
        out = os.path.join(self.folder, "died.pgn")
        process = subprocess.Popen(BRIXA + ["annotate", self.games, "60", "-jobs", "2", "-o", out],
                                   stderr=subprocess.PIPE, text=True)
        try:
            workers = []
            for _ in range(600):
                workers = workers_of(process.pid)
                if len(workers) == 2:
                    break
                time.sleep(0.1)
            self.assertEqual(len(workers), 2)
            os.kill(workers[0], signal.SIGKILL)
            _, errors = process.communicate(timeout=RUN_TIMEOUT)
        finally:
            process.kill()
        self.assertEqual(process.returncode, 2, errors)
        self.assertRegex(errors, r"(?m)^%s: game [12]: its worker ended before it was annotated$"
                         % re.escape(self.games))
        self.assertNotIn("games annotated", errors)
        self.assertFalse(os.path.exists(out))
        # The other worker was stopped, not left searching.
        self.assertFalse(os.path.exists("/proc/%d" % workers[1]))
        # Nothing is lost: the resumed run writes the whole.
        run = annotate(self.games, "-depth", "5", "-jobs", "2", "-o", out, "-resume", "-quiet")
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), self.text)

    def test_quiet_and_wrong_options(self):
        # Quiet says nothing when all went well, with one job or several.
        for jobs in ("1", "2"):
            run = annotate(self.games, "-depth", "1", "-jobs", jobs, "-quiet", "-o",
                           os.path.join(self.folder, "quiet.pgn"))
            self.assertEqual((run.returncode, run.stderr), (0, ""), jobs)
        for wrong in (["-depth", "0"], ["-depth", "x"], ["-nodes", "-5"], ["-games", "3-2"], ["-games", "0-4"],
                      ["-threads", "65"], ["-jobs", "0"], ["-resume"]):
            run = annotate(self.games, *wrong)
            self.assertEqual(run.returncode, 2, wrong)
            self.assertEqual(run.stdout, "", wrong)
        # A range that is none says why beside the usage.
        for wrong in ("5-3", "abc", "0", "-"):
            run = annotate(self.games, "-games", wrong)
            self.assertEqual(run.returncode, 2, wrong)
            self.assertTrue(run.stderr.startswith(
                "brixa annotate: -games wants A-B, A- or A, game numbers from 1 with A not above B\n"
                "Usage: brixa annotate "), run.stderr)
        run = annotate(self.games, "-depth", "1", "-games", "9-12")
        self.assertEqual(run.returncode, 2)
        self.assertIn("holds 8 games", run.stderr)


class Streaming(unittest.TestCase):
    """One game at a time: the memory stays flat however large the file."""

    # Set by the build for builds without sanitizers, whose shadow memory
    # would swamp the figure: the most memory a run may take.
    LIMIT_MB = int(os.environ.get("BRIXA_PEAK_MEMORY_MB", "0"))
    # Thousands of short games and one game with a long comment. Holding
    # every game in memory took about 17 KB a game.
    SHORT_GAMES = 16000
    COMMENT_BYTES = 1 << 20

    @unittest.skipIf(WINE or not LIMIT_MB, "peak memory is measured on the native build without sanitizers")
    def test_a_large_file_is_annotated_in_little_memory(self):
        folder = tempfile.mkdtemp(prefix="brixa-annotate-")
        try:
            big = os.path.join(folder, "big.pgn")
            with open(big, "w") as f:
                f.write('[Event "Notes"]\n\n1. e4 {%s} e5 *\n\n' % ("x" * self.COMMENT_BYTES))
                for number in range(self.SHORT_GAMES):
                    f.write('[Event "Short %d"]\n[Result "1-0"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n'
                            % number)
            out = os.path.join(folder, "out.pgn")
            # getrusage in a child of its own: the peak of this process's
            # earlier children would count otherwise.
            measure = ("import resource, subprocess, sys\n"
                       "code = subprocess.run(sys.argv[1:], stderr=subprocess.DEVNULL).returncode\n"
                       "print(code, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024)\n")
            for jobs in ("1", "2"):
                run = subprocess.run([sys.executable, "-c", measure] + BRIXA +
                                     ["annotate", big, "-depth", "1", "-jobs", jobs, "-quiet", "-o", out],
                                     capture_output=True, text=True, timeout=RUN_TIMEOUT)
                code, peak = map(int, run.stdout.split())
                self.assertEqual(code, 0, run.stderr)
                self.assertLess(peak, self.LIMIT_MB, "-jobs %s" % jobs)
                with open(out, "rb") as f:
                    self.assertEqual(f.read().count(b"[Event "), self.SHORT_GAMES + 1)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if not BRIXA:
        sys.exit("usage: annotate_test.py \"BRIXA COMMAND\" [CHESSJS_NODE_MODULES]")
    if READER is None:
        print("SKIPPED: neither python3-chess nor chess.js (node) is installed to read the annotated games back")
        sys.exit(SKIP)
    print("independent PGN reader: %s" % READER)
    result = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)

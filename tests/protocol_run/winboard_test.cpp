// The WinBoard loop through the real executable: each case sends its lines
// after "xboard" and before "quit" and expects exactly the lines between
// the feature line and the goodbye.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>

#include <string>
#include <vector>

#include "child.h"

namespace {

const std::string opening =
    "Brixa 4.03a by Varnhold.\n"
    "Random mode = false\n"
    "To be used with WinBoard or an UCI based GUI.\n"
    "feature done=0\n"
    "No file brixa.ini found.\n"
    "Hashtable of 8 MB used\n"
    "We will giveup if 1000 points behind.\n"
    "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\n";
const std::string goodbye = "Execution of Brixa terminates.\n";

const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct WinboardCase {
    const char* name;
    std::string input;
    std::string expected;  // "<T>" matches a time in seconds
};
void PrintTo(const WinboardCase& c, std::ostream* os) { *os << c.name; }


// Cases whose engine search would outlast the input send "?" after "go":
// "quit" during a search ends the program without a move.

// A legal game longer than the game record holds, one move a line.
std::string longGame(int plies) {
    std::string moves;
    for (const std::string& move : longGameMoves(plies)) moves += move + "\n";
    return moves;
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; i++) all += text;
    return all;
}

// 99 reversible half-moves that never bring back the last position.
std::string fiftyMoveShuffle() {
    std::string moves;
    for (int i = 0; i < 24; i++) moves += "a1a2\nh8g8\na2a1\ng8h8\n";
    return moves + "h1h2\nh8g8\nh2g2\n";
}

const std::vector<WinboardCase>& cases() {
    static const std::vector<WinboardCase> table = {
        {"Ping", "ping 7\nping\nping -3\n", "pong 7\npong 0\npong -3\n"},
        {"IgnoredCommands",
         "protover 2\naccepted setboard\nrandom\nsd 5\nhard\neasy\nlevel 40 5 0\ntime 30000\n"
         "otim 30000\nresult 1-0 {x}\npost\nnopost\ncomputer\n?\nhint\nbk\nname Somebody\n"
         "rating 2000 1900\nvariant normal\n",
         ""},
        {"OpponentMoveIsAnswered", "new\ne2e4\n", "<THINKING>Movenr: 1 (black)  \nmove <MOVE>\n"},
        // "cores" sets the thread count silently; a count that is no number
        // leaves it.
        {"CoresSetsTheThreads", "cores 2\nnew\ne2e4\ncores 4\nd2d4\ncores\ncores x\ncores 0\ncores 1000\nc2c4\n?\n",
         "<THINKING>Movenr: 1 (black)  \nmove <MOVE>\n<THINKING>Movenr: 2 (black)  \nmove <MOVE>\n"
         "<THINKING>Movenr: 3 (black)  \nmove <MOVE>\n"},
        {"GoPlaysWhite", "new\ngo\n", "<THINKING>Movenr: 1 (white)  \nmove <MOVE>\n"},
        // The level's options set silently, at any time, out-of-range Elos
        // clamped and a value that is no number ignored; the level answers
        // under the GUI's depth limit and its clock.
        {"LevelPlaysAtADepthLimit",
         "option Limit strength=1\noption Elo=800\nnew\nsd 4\nsetboard " + kiwipete + "\ngo\n?\n",
         "<THINKING>Movenr: 1 (white)  \nmove <MOVE>\n"},
        {"LevelOptionsAtAnyTime",
         "new\ne2e4\noption Limit strength=1\noption Elo=99999\nd2d4\noption Elo=-5\noption Elo=many\nc2c4\n"
         "option Limit strength=0\ng1f3\n?\n",
         "<THINKING>Movenr: 1 (black)  \nmove <MOVE>\n<THINKING>Movenr: 2 (black)  \nmove <MOVE>\n"
         "<THINKING>Movenr: 3 (black)  \nmove <MOVE>\n<THINKING>Movenr: 4 (black)  \nmove <MOVE>\n"},

        // The move number follows the record, which holds no move here.
        {"WhiteAndBlackChooseTheSideToMove", "new\nforce\nblack\ngo\n?\n",
         "<THINKING>Movenr: 1 (white)  \nmove <MOVE>\n"},
        {"DashedMoveIsAccepted", "new\nforce\ne2-e4\ngo\n", "<THINKING>Movenr: 1 (black)  \nmove <MOVE>\n"},
        {"IllegalMoveIsRefused", "new\nforce\ne2e5\ngo\n",
         "Illegal move: e2e5\n<THINKING>Movenr: 1 (white)  \nmove <MOVE>\n"},
        {"NonMovesAreIgnored", "new\nforce\nz9z9\ne2\ne2e\n", ""},
        // A take-back goes back in the game: 1. d4 with Black to move; after
        // 1. e4 e5 2. Nf3 Nc6 and "remove", 1. e4 e5 (White has 29 moves, 27
        // after 2. Nf3 Nc6).
        {"UndoTakesBackOneHalfMove", "new\nforce\ne2e4\ne7e5\nundo\nundo\nd2d4\ngo\n",
         "<THINKING>Movenr: 1 (black)  \nmove <MOVE>\n"},
        {"RemoveTakesBackTwoHalfMoves", "new\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nremove\nperft 1\n",
         "telluser 29 moves, t = <T>\n"},
        {"TakeBackBeyondTheStartIsRefused", "new\nforce\nundo\ne2e4\nremove\nperft 1\n",
         "Error (no move to take back): undo\nError (no move to take back): remove\n"
         "telluser 20 moves, t = <T>\n"},
        // Taken back, the mate is gone and the game goes on.
        {"UndoReopensAFinishedGame", "new\nforce\nf2f3\ne7e5\ng2g4\nd8h4\nundo\nperft 1\n",
         "0-1 {Black mates}\ntelluser 30 moves, t = <T>\n"},
        {"PromotionWithoutLetterIsRefused", "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\nforce\na7a8\n",
         "telluser Promotion to what?\nIllegal move: a7a8\n"},
        // Brixa writes its own promotions with a capital letter.
        {"PromotionWithCapitalLetter", "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\nforce\na7a8Q\nperft 1\n",
         "telluser 3 moves, t = <T>\n"},
        {"PromotionToKnightWithCapitalLetter", "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\nforce\na7a8N\nperft 1\n",
         "telluser 5 moves, t = <T>\n"},
        {"PromotionWithDashIsRefused", "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\nforce\na7-a8q\n",
         "telluser Promotion to what?\nIllegal move: a7-a8q\n"},
        // After a queen on a8 the black king has 3 moves, after a knight 5.
        {"PromotionToQueen", "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\nforce\na7a8q\nperft 1\n",
         "telluser 3 moves, t = <T>\n"},
        {"PromotionToKnight", "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\nforce\na7a8n\nperft 1\n",
         "telluser 5 moves, t = <T>\n"},
        {"EnPassantCapture",
         "setboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1\nforce\ne5d6\nperft 1\n",
         "telluser 4 moves, t = <T>\n"},
        // A line waiting stops a long count ("quit" follows at once here), so
        // the count is one that ends before it first looks at the input.
        {"PerftAfterSetboard", "setboard " + kiwipete + "\nperft 3\n",
         "telluser 97862 moves, t = <T>\n"},
        {"PerftWithoutDepthDoesNothing", "perft\nperftx\n", ""},
        {"BadFen", "setboard rnbqkbnr/ppppXppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n",
         "tellusererror Invalid format in fen string\n"},
        {"BlackToMoveFromFen",
         "force\nsetboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\ngo\n",
         "<THINKING>Movenr: 1 (black)  \nmove <MOVE>\n"},
        {"BlackMates", "new\nforce\nf2f3\ne7e5\ng2g4\nd8h4\n", "0-1 {Black mates}\n"},
        {"WhiteMates", "new\nforce\ne2e4\ne7e5\nf1c4\nb8c6\nd1h5\ng8f6\nh5f7\n",
         "1-0 {White mates}\n"},
        {"MatedEngineDoesNotMove",
         "setboard rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3\ngo\n",
         "0-1 {Black mates}\n"},
        {"Stalemate", "setboard k7/8/8/1Q6/8/8/8/7K w - - 0 1\nforce\nb5b6\n",
         "1/2-1/2 {Stalemate!}\n"},
        {"Repetition",
         "new\nforce\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\ngo\n",
         "1/2-1/2 {Draw by repetition}\n"},
        {"DrawOfferDeclinedWhileAhead", "new\ndraw\n", ""},
        {"EditMode", "new\nforce\nedit\n#\nKe1\nQd1\nc\nKe8\nZz9\nKi9\nxd1\n.\nperft 1\n",
         "tellusererror unknown edit command: Zz9\ntellusererror unknown edit command: Ki9\n"
         "telluser 5 moves, t = <T>\n"},
        {"ScoreAndEvalForWhite", "eval\nscore\nnew\nforce\ne2e4\nscore\n",
         "telluser Score (for White): 0\ntelluser Score (for White): 0\n"
         "telluser Score (for White): 188\n"},
        {"FiftyMoveRuleAfterTheEngineMove",
         "setboard 7k/8/8/8/8/8/8/R6K w - - 0 1\nforce\n" + fiftyMoveShuffle() + "go\n?\n",
         "<THINKING>Movenr: 50 (black)  \nmove g8<*>\neog(16)\n1/2-1/2 {Draw by 50-move rule}\n"},
        // The FEN's half-move count is where the fifty-move count starts.
        {"FiftyMoveCountFromTheFen", "setboard 7k/8/8/7q/8/8/8/K7 w - - 99 80\ngo\n?\n",
         "<THINKING>Movenr: 1 (white)  \nmove a1<*>\neog(16)\n1/2-1/2 {Draw by 50-move rule}\n"},
        {"AnalyzeAnswersDotAndStopsOnExit", "new\nforce\ne2e4\nanalyze\n.\n.\nexit\nperft 1\n",
         "<THINKING>stat01: <N> <N> <N> 0 0 a1a1 \n<THINKING>stat01: <N> <N> <N> 0 0 a1a1 \n<THINKING>"
         "telluser 20 moves, t = <T>\n"},
        // The take-back in analysis restores the start: 400 leaves at depth 2.
        {"UndoInAnalysisTakesBack", "new\nforce\ne2e4\nanalyze\nundo\nexit\nperft 2\n",
         "<THINKING>telluser 400 moves, t = <T>\n"},
        {"RemoveInAnalysisTakesBackTwo", "new\nforce\ne2e4\ne7e5\nanalyze\nremove\nexit\nperft 2\n",
         "<THINKING>telluser 400 moves, t = <T>\n"},
        {"MoveAfterUndoInAnalysisIsPlayed",
         "new\nforce\ne2e4\nanalyze\nundo\nd2d4\nexit\ngo\n",
         "<THINKING>Movenr: 1 (black)  \nmove <MOVE>\n"},
        {"EditReplacesAPiece", "new\nforce\nedit\nQe2\n.\nperft 1\n", "telluser 30 moves, t = <T>\n"},
        // The edited position is where a take-back in analysis stops: Ke1 and
        // Pe2 against Ke8 have 6 moves, the start position 20.
        {"UndoInAnalysisAfterEdit",
         "new\nforce\nedit\n#\nKe1\nPe2\nc\nKe8\n.\nanalyze\ne2e4\nundo\nexit\nperft 1\n",
         "<THINKING>telluser 6 moves, t = <T>\n"},
        // A GUI sets up Black to move with a move before "edit"; the board
        // clear inside it keeps the side to move and the castling rights.
        {"EditClearKeepsBlackToMove", "new\nforce\na2a3\nedit\n#\nKe1\nPh2\nc\nKe8\n.\ngo\n?\n",
         "<THINKING>Movenr: 1 (white)  \nmove e8<*>\n"},
        {"EditClearKeepsCastling", "new\nforce\nedit\n#\nKe1\nRh1\nc\nKe8\n.\nperft 1\n",
         "telluser 15 moves, t = <T>\n"},
        {"SetboardWithShortBoardField", "setboard 8/8/8 w - - 0 1\nsetboard\n",
         "tellusererror Invalid format in fen string\ntellusererror Invalid format in fen string\n"},
        // A game goes on past the record's 1000 half-moves (Black then has 26
        // moves), and the moves after that can be taken back.
        {"GameGoesOnPastTheRecord", "new\nforce\n" + longGame(1001) + "perft 1\n",
         "telluser 26 moves, t = <T>\n"},
        {"TakeBackPastTheRecord", "new\nforce\n" + longGame(1003) + "remove\nperft 1\n",
         "telluser 26 moves, t = <T>\n"},
        // A setboard that fails keeps the game: Black to move after 1. e4.
        {"FailedSetboardKeepsTheGame",
         "new\nforce\ne2e4\nsetboard\nsetboard rnbqkbnr/pppppppp/8/8\n"
         "setboard  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\nperft 1\n",
         "tellusererror Invalid format in fen string\ntellusererror Invalid format in fen string\n"
         "tellusererror Invalid format in fen string\ntelluser 20 moves, t = <T>\n"},
        // A king in check for the side that has just moved, no king, eight
        // kings, a pawn on the last rank: refused, the game kept.
        {"ImpossiblePositionsAreRefused",
         "new\nforce\nsetboard 4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1\ne7e8\n"
         "setboard 8/8/8/8/8/8/8/8 w - - 0 1\nsetboard kkkkkkkk/8/8/8/8/8/8/KKKKKKKK w - - 0 1\n"
         "setboard 4k2P/8/8/8/8/8/8/4K3 w - - 0 1\nperft 1\n",
         "tellusererror Illegal position\nIllegal move: e7e8\ntellusererror Illegal position\n"
         "tellusererror Illegal position\ntellusererror Illegal position\ntelluser 20 moves, t = <T>\n"},
        {"ImpossibleEditIsRefused",
         "new\nforce\nedit\n#\nKe1\nQe7\nc\nKe8\n.\nperft 1\nedit\n#\n.\nperft 1\n"
         "edit\nKe4\n.\nedit\nc\nPa1\n.\nperft 1\n",
         "tellusererror Illegal position\ntelluser 20 moves, t = <T>\n"
         "tellusererror Illegal position\ntelluser 20 moves, t = <T>\n"
         "tellusererror Illegal position\ntellusererror Illegal position\ntelluser 20 moves, t = <T>\n"},
        // A king taken off in edit mode leaves the other one as the king.
        // The rook on a2 is pinned: 6 moves along the file and 2 king moves.
        {"EditedKingIsTheOneLeft",
         "new\nforce\nedit\n#\nKa1\nRa2\nKh4\nxh4\nc\nKe8\nRa8\n.\nperft 1\n",
         "telluser 8 moves, t = <T>\n"},
        // The engine's mate ends the game even on the hundredth reversible
        // half-move; so does the GUI's.
        {"MateBeatsTheFiftyMoveRule",
         "setboard 7k/RK4pp/P7/8/3n4/8/8/8 w - - 0 1\nforce\n" +
             repeated("b7b8\nd4c2\nb8b7\nc2d4\n", 25) + "go\n?\n",
         "<THINKING>Movenr: 51 (white)  \nmove a7a8 \n1-0 {White mates}\n"},
        {"MateByTheGuiBeatsTheFiftyMoveRule",
         "setboard 7k/RK4pp/P7/8/3n4/8/8/8 w - - 0 1\nforce\n" +
             repeated("b7b8\nd4c2\nb8b7\nc2d4\n", 25) + "a7a8\n",
         "1-0 {White mates}\n"},
        // The start of an over-long line is not run: neither "quit" after
        // 199 characters nor e2e4 before a megabyte.
        {"OverlongLinesAreDropped",
         std::string(199, '#') + "quit\ne2e4" + std::string(1 << 20, 'A') + "\nperft 1\n" +
             std::string(199, 'p') + "\n",
         "Error (line too long)\nError (line too long)\ntelluser 20 moves, t = <T>\n"},
        {"DeadDrawIsDeclaredWithoutASearch", "force\nsetboard 4k3/8/8/8/8/8/8/3NK3 b - - 0 1\ngo\n",
         "eog(1)\n1/2-1/2 {Insufficient material}\n"},
        {"ResignsFarBehind", "force\nsetboard 4k3/8/8/8/8/8/8/R2QK3 b - - 0 1\ngo\n?\nping 1\n",
         "<THINKING>Movenr: 1 (black)  \nresign\npong 1\n"},
        // A set-up position counts as out of the opening until a search looks
        // at it: 1. e4 scores 188 in a game, 138 set up (the centre pawn's
        // opening bonus counted once).
        {"SetboardLeavesTheOpening",
         "force\nsetboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\neval\n",
         "telluser Score (for White): 138\n"},
        {"PingEchoesItsNumber", "ping 2147483648\nping  12 \n", "pong 2147483648\npong 12\n"},
        // A count without end stops at the next line, which is then acted on.
        {"PerftStopsOnTheNextLine", "perft 99\nping 1\n", "pong 1\n"},
        // A set-up or edited position is where take-backs stop: the king and
        // pawn have 6 moves, Black after 1. e4 has 20.
        {"UndoStopsAtASetboard", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\nforce\ne2e4\nundo\nundo\nperft 1\n",
         "Error (no move to take back): undo\ntelluser 6 moves, t = <T>\n"},
        {"UndoStopsAtAnEdit", "new\nforce\ne2e4\nedit\n.\nundo\nperft 1\n",
         "Error (no move to take back): undo\ntelluser 20 moves, t = <T>\n"},
        // "black" gives Black the move in the start position: the undo goes
        // back to it (Black's 20 moves), not to a replay from White's move.
        {"UndoAfterBlackCommand", "new\nforce\nblack\ne7e5\nundo\nperft 1\nundo\n",
         "telluser 20 moves, t = <T>\nError (no move to take back): undo\n"},
        // With four threads the book answers the start position and 1. e4
        // every time, its line searching no node, as with one thread.
        {"BookMovesWithFourThreads", "cores 4\n" + repeated("new\ngo\nnew\ne2e4\n", 5),
         repeated(" 1       0<*> 0 <MOVE>\nMovenr: 1 (white)  \nmove <MOVE>\n"
                  " 1       0<*> 0 <MOVE>\nMovenr: 1 (black)  \nmove <MOVE>\n", 5)},
        // A new game ends an analysis: "go" then plays.
        {"NewLeavesAnalysis", "new\nanalyze\nnew\ngo\n", "<THINKING>Movenr: 1 (white)  \nmove <MOVE>\n"},
        // "memory" sets the table as "ht" does; no number changes nothing.
        {"MemorySetsTheTable", "memory 32\nmemory\nmemory x\nmemory 0\nmemory -4\n", "Hashtable of 32 MB used\n"},
        // The king in the corner has a1a2, a1b1 and a1b2. Excluded moves are
        // not played; a move that is not legal changes nothing.
        {"ExcludedMovesAreNotPlayed",
         "setboard 7k/8/8/8/8/8/7p/K7 w - - 0 1\nexclude a1a2\nexclude h1h2\nexclude a1b1\nexclude zz\ngo\n?\n",
         "<THINKING>Movenr: 1 (white)  \nmove a1b2 \n"},
        {"IncludeAfterExcludeAll",
         "setboard 7k/8/8/8/8/8/7p/K7 w - - 0 1\nexclude all\ninclude a1a2\ninclude a1b1\nexclude a1a2\ngo\n?\n",
         "<THINKING>Movenr: 1 (white)  \nmove a1b1 \n"},
        {"IncludeAllLiftsTheExclusions",
         "setboard 7k/8/8/8/8/8/7p/K7 w - - 0 1\nexclude a1a2\nexclude a1b1\nexclude a1b2\ninclude all\n"
         "exclude a1b2\nexclude a1a2\ngo\n?\n",
         "<THINKING>Movenr: 1 (white)  \nmove a1b1 \n"},
        // The exclusions belong to their position: after a move and back
        // they are gone (a1b2 would be played with the moves excluded).
        {"ExclusionsEndWithThePosition",
         "setboard 7k/8/8/8/8/8/7p/K7 w - - 0 1\nforce\nexclude a1b2\nexclude a1b1\na1a2\nundo\n"
         "exclude all\ninclude a1b2\ngo\n?\n",
         "<THINKING>Movenr: 1 (white)  \nmove a1b2 \n"},
    };
    return table;
}

class Winboard : public testing::TestWithParam<WinboardCase> {};

TEST_P(Winboard, AnswersExactly) {
    const WinboardCase& c = GetParam();
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    Transcript t = runTranscript(command, "xboard\n" + c.input + "quit\n", {{"noRandomB.txt", ""}});
    EXPECT_TRUE(matchesWithTimes(t.output, opening + c.expected + goodbye)) << t.output;
    EXPECT_EQ(t.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Winboard, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<WinboardCase>& info) { return info.param.name; });

// 1200 half-moves sent one by one in force mode, then "go": the engine
// answers with one of White's legal moves.
TEST(WinboardLongGame, MovesLegallyAfter1200HalfMoves) {
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    Transcript t = runTranscript(command, "xboard\nnew\nforce\n" + longGame(1200) + "go\n?\nquit\n",
                                 {{"noRandomB.txt", ""}});
    ASSERT_TRUE(matchesWithTimes(t.output, opening + "<THINKING>Movenr: 601 (white)  \nmove <MOVE>\n" + goodbye))
        << t.output;
    size_t at = t.output.find("\nmove ");
    std::string move = t.output.substr(at + 6, 4);
    EXPECT_NE(std::string(longGameLegalAfter1200).find(" " + move + " "), std::string::npos) << move;
}

}  // namespace

namespace {

// An external book of one entry: the start position (key 0x95EB9D3CC8CA1265)
// answered with c2c4 (from square 10 to 26).
std::string oneEntryBook() {
    const unsigned char bytes[] = {1,    0,    0,    0,    0x65, 0x12, 0xCA, 0xC8,
                                   0x3C, 0x9D, 0xEB, 0x95, 0x9A, 0x02, 0,    0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(WinboardBooks, ExternalBookMoveIsPlayedAndSaid) {
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    Transcript t = runTranscript(command, "xboard\nnew\ngo\nquit\n",
                                 {{"noRandomB.txt", ""}, {"wbbbook.bin", oneEntryBook()}});
    // The start-up says that the book is there.
    std::string openingWithBook = opening;
    openingWithBook.insert(openingWithBook.find("Hashtable"), "External opening book (wbbbook.bin) used.\n");
    EXPECT_TRUE(matchesWithTimes(t.output, openingWithBook +
                                               " 1       0<*> 0 c2c4 \n"
                                               "Movenr: 1 (white)  from external book \n"
                                               "move c2c4 \n" +
                                               goodbye))
        << t.output;
}

// Without a book file the internal book answers the first moves (score 0,
// no node searched); out of the book the engine searches.
TEST(WinboardBooks, InternalBookAnswersThenTheSearchTakesOver) {
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    Transcript t = runTranscript(command,
                                 "xboard\nnew\ngo\nforce\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\ngo\n?\nquit\n",
                                 {{"noRandomB.txt", ""}});
    EXPECT_TRUE(matchesWithTimes(t.output, opening +
                                               " 1       0<*> 0 <MOVE>\n"
                                               "Movenr: 1 (white)  \n"
                                               "move <MOVE>\n"
                                               "<THINKING>Movenr: 1 (white)  \n"
                                               "move <MOVE>\n" +
                                               goodbye))
        << t.output;
    // The searched move's lines count nodes.
    EXPECT_NE(t.output.find("Movenr: 1 (white)  \nmove "), t.output.rfind("Movenr: 1 (white)  \nmove "));
}

// The internal book is shuffled at every new game: in random mode fresh
// processes answer 1. e4 from different lines (all eight alike would happen
// about once in a thousand runs); without random mode always alike.
TEST(WinboardBooks, FreshProcessesPlayDifferentLinesInRandomModeOnly) {
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    constexpr int PROCESSES = 8;
    for (bool random : {true, false}) {
        SCOPED_TRACE(random ? "random mode" : "noRandomB.txt");
        std::set<std::string> replies;
        for (int i = 0; i < PROCESSES; i++) {
            std::vector<std::pair<std::string, std::string>> files;
            if (!random) files.push_back({"noRandomB.txt", ""});
            Transcript t = runTranscript(command, "xboard\nnew\ne2e4\nquit\n", files);
            size_t move = t.output.find("\nmove ");
            ASSERT_NE(move, std::string::npos) << t.output;
            replies.insert(t.output.substr(move + 1, t.output.find('\n', move + 1) - move - 1));
        }
        if (random) EXPECT_GT(replies.size(), 1u);
        else EXPECT_EQ(replies.size(), 1u);
    }
}

}  // namespace

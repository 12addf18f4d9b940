// What each engine face prints of a report: plain text and protocol lines
// for WinBoard, "info string" lines for a UCI GUI.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/position.h"
#include "engine/report.h"
#include "protocol/uci.h"
#include "protocol/winboardreport.h"

namespace {

// Selects which reporter a test installs; every case below makes the same report call under each
// face and compares the printed bytes.
enum Face { WINBOARD, UCI };

// Any value other than UCI installs the WinBoard reporter, so WINBOARD is also the fallback.
void installFace(Face face) {
    if (face == UCI) installUciReporter();
    else installWinboardReporter();
}

// Puts the reporter back as the test found it.
struct FaceInstalled {
    // The default initializer of saved runs before this body, so the reporter in place is copied
    // before installFace replaces it; the destructor puts that copy back, also when an expectation
    // inside the scope fails.
    explicit FaceInstalled(Face face) { installFace(face); }
    ~FaceInstalled() { reporter = saved; }
    Reporter saved = reporter;
};

// The captured text is taken while installed is still alive, so it holds only what the chosen face
// printed for the one report call.
std::string printed(Face face, void (*report)(const char*), const char* text) {
    FaceInstalled installed(face);
    testing::internal::CaptureStdout();
    report(text);
    return testing::internal::GetCapturedStdout();
}

// Passing the text as the argument of "%s" keeps any percent sign in it from being read as a
// format directive.
void remark(const char* text) { reportMessage("%s", text); }

struct NoteCase {
    const char* name;
    Face face;
    void (*report)(const char*);
    const char* text;
    const char* printed;
};
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class Note : public testing::TestWithParam<NoteCase> {};

TEST_P(Note, GoesOutInTheProtocolsForm) {
    const NoteCase& c = GetParam();
    EXPECT_EQ(printed(c.face, c.report, c.text), c.printed);
}

// A WinBoard face prints the text as given, blank lines included; a UCI face puts "info string "
// before each line, drops empty lines, ends an unterminated line with a newline and prints nothing
// for empty text. The last argument names each case, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Texts, Note,
    testing::Values(
        NoteCase{"PlainLine", WINBOARD, remark, "Hashtable of 8 MB used\n", "Hashtable of 8 MB used\n"},
        NoteCase{"PlainKeepsBlankLines", WINBOARD, remark, "Problem with epTargetSquare in fen string\n\n",
                 "Problem with epTargetSquare in fen string\n\n"},
        NoteCase{"UciLine", UCI, remark, "Hashtable of 8 MB used\n", "info string Hashtable of 8 MB used\n"},
        NoteCase{"UciDropsBlankLines", UCI, remark, "Problem with epTargetSquare in fen string\n\n",
                 "info string Problem with epTargetSquare in fen string\n"},
        NoteCase{"UciEndsAnOpenLine", UCI, remark, "*** Unable to read kqk.nbw.emd",
                 "info string *** Unable to read kqk.nbw.emd\n"},
        NoteCase{"UciLineByLine", UCI, remark, "one\ntwo\n", "info string one\ninfo string two\n"},
        NoteCase{"UciNothing", UCI, remark, "", ""},
        // A GUI is told of an error in its own protocol.
        NoteCase{"ErrorInWinboard", WINBOARD, reportError, "Illegal move",
                 "tellusererror Unrecoverable error: Illegal move\n"},
        NoteCase{"ErrorInUci", UCI, reportError, "Illegal move", "info string Unrecoverable error: Illegal move\n"}),
    [](const testing::TestParamInfo<NoteCase>& info) { return info.param.name; });

// A 3000-character argument checks that the UCI face prints the formatted text whole, with one
// prefix and one trailing newline.
TEST(NoteText, LongTextIsWhole) {
    FaceInstalled installed(UCI);
    const std::string path(3000, 'd');
    testing::internal::CaptureStdout();
    reportMessage("EGTB directory: %s\n", path.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "info string EGTB directory: " + path + "\n");
}

// The driver's verdicts: the move number, resignation and the dead draw.
TEST(DriverLines, InEachFace) {
    // A lambda per case lets reports with different arguments share one table. The WinBoard
    // move-number line keeps two blanks before the newline or the book note; the UCI line has
    // single spaces and no trailing blank.
    struct Case {
        Face face;
        void (*report)();
        const char* printed;
    } cases[] = {
        {WINBOARD, [] { reportMoveNumber(1, WHITE, false); }, "Movenr: 1 (white)  \n"},
        {WINBOARD, [] { reportMoveNumber(1, WHITE, true); }, "Movenr: 1 (white)  from external book \n"},
        {WINBOARD, [] { reportMoveNumber(12, BLACK, false); }, "Movenr: 12 (black)  \n"},
        {UCI, [] { reportMoveNumber(1, WHITE, false); }, "info string Movenr: 1 (white)\n"},
        {UCI, [] { reportMoveNumber(3, BLACK, true); }, "info string Movenr: 3 (black) from external book\n"},
        {WINBOARD, [] { reportResign(BLACK); }, "resign\n"},
        {WINBOARD, [] { reportGameEnd(GameEnd::DEAD_DRAW); }, "eog(1)\n"},
        // UCI knows neither.
        {UCI, [] { reportResign(WHITE); }, ""},
        {UCI, [] { reportGameEnd(GameEnd::DEAD_DRAW); }, ""},
    };
    // The guard lives inside the loop, so each case gets its own face and the reporter is restored
    // before the next one.
    for (const Case& c : cases) {
        FaceInstalled installed(c.face);
        testing::internal::CaptureStdout();
        c.report();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
}

}  // namespace

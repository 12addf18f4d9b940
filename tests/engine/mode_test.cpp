// Remarks for the user: plain text for WinBoard and the window, "info
// string" lines for a UCI GUI.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/mode.h"

namespace {

// One case: uci picks the protocol, text is handed to printNote as the single "%s" argument so any
// percent signs in it stay literal, and printed is the exact standard output required.
struct NoteCase {
    const char* name;
    bool uci;
    const char* text;
    const char* printed;
};
// Lets gtest name a failing case by its name field rather than dumping the struct's bytes.
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class Note : public testing::TestWithParam<NoteCase> {};

// The global uciMode is restored before the expectation, so later tests see the mode they started
// with even when this case fails.
TEST_P(Note, GoesOutInTheProtocolsForm) {
    const NoteCase& c = GetParam();
    const bool savedUci = uciMode;
    uciMode = c.uci;
    testing::internal::CaptureStdout();
    printNote("%s", c.text);
    std::string printed = testing::internal::GetCapturedStdout();
    uciMode = savedUci;
    EXPECT_EQ(printed, c.printed);
}

// In UCI each line of the text gets its own "info string " prefix: "one\ntwo\n" becomes two info
// lines, blank lines are dropped, a last line without a newline gets one, and empty text prints
// nothing. Plain mode passes the text through unchanged, blank lines included.
INSTANTIATE_TEST_SUITE_P(
    Texts, Note,
    testing::Values(
        NoteCase{"PlainLine", false, "Hashtable of 8 MB used\n", "Hashtable of 8 MB used\n"},
        NoteCase{"PlainKeepsBlankLines", false, "Problem with epTargetSquare in fen string\n\n",
                 "Problem with epTargetSquare in fen string\n\n"},
        NoteCase{"UciLine", true, "Hashtable of 8 MB used\n", "info string Hashtable of 8 MB used\n"},
        NoteCase{"UciDropsBlankLines", true, "Problem with epTargetSquare in fen string\n\n",
                 "info string Problem with epTargetSquare in fen string\n"},
        NoteCase{"UciEndsAnOpenLine", true, "*** Unable to read kqk.nbw.emd", "info string *** Unable to read kqk.nbw.emd\n"},
        NoteCase{"UciLineByLine", true, "one\ntwo\n", "info string one\ninfo string two\n"},
        NoteCase{"UciNothing", true, "", ""}),
    [](const testing::TestParamInfo<NoteCase>& info) { return info.param.name; });

// A 3000-character argument checks that a long note comes out whole, prefix and newline included,
// with nothing cut off.
TEST(NoteText, LongTextIsWhole) {
    const bool savedUci = uciMode;
    uciMode = true;
    const std::string path(3000, 'd');
    testing::internal::CaptureStdout();
    printNote("EGTB directory: %s\n", path.c_str());
    std::string printed = testing::internal::GetCapturedStdout();
    uciMode = savedUci;
    EXPECT_EQ(printed, "info string EGTB directory: " + path + "\n");
}

// A UCI GUI is told of an error in its own protocol.
TEST(NoteText, UnrecoverableErrorInUci) {
    // Both mode globals are saved; windowMode is held off for both calls, so only uciMode differs
    // between the two outputs being compared.
    const bool savedUci = uciMode, savedWindow = windowMode;
    windowMode = false;
    uciMode = true;
    testing::internal::CaptureStdout();
    unrecoverableError("Illegal move");
    std::string uci = testing::internal::GetCapturedStdout();
    // The same error with UCI off must come out as a WinBoard "tellusererror" line.
    uciMode = false;
    testing::internal::CaptureStdout();
    unrecoverableError("Illegal move");
    std::string winboard = testing::internal::GetCapturedStdout();
    uciMode = savedUci;
    windowMode = savedWindow;
    EXPECT_EQ(uci, "info string Unrecoverable error: Illegal move\n");
    EXPECT_EQ(winboard, "tellusererror Unrecoverable error: Illegal move\n");
}

}  // namespace

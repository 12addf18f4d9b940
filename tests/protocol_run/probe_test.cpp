// The probe for waiting input, on a real pipe: nothing waiting, a line
// waiting, the line read, and the writer gone. BRIXA_PROBE_CMD names the
// probe program (tools/probecheck), for the Windows build under Wine either
// directly (a POSIX pipe) or through the pipe launcher (a Windows pipe).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "child.h"

TEST(InputProbe, SeesNothingThenALineThenTheEndOfInput) {
    std::vector<std::string> command = commandFromEnvironment("BRIXA_PROBE_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_PROBE_CMD names the probe program";
    std::string directory = makeScratchDirectory();
    // A start that Wine ends before the program wrote a line is tried again.
    Child child = startChild(command, directory);
    for (int attempt = 1; !readChildUntil(child, "probe 0\n", 60000) && attempt < 3; attempt++) {
        ASSERT_TRUE(child.received.empty()) << child.received;
        fprintf(stderr, "%s wrote nothing; started again\n", command[0].c_str());
        finishChild(child, 5000);
        child = startChild(command, directory);
    }
    ASSERT_EQ(child.received.substr(0, 8), "probe 0\n") << child.received;
    sendToChild(child, "hello there\n");
    ASSERT_TRUE(readChildUntil(child, "probe 1\nline hello there\nprobe 0\n", 30000))
        << child.received;
    closeChildInput(child);
    ASSERT_TRUE(readChildUntil(child, "probe end\n", 30000)) << child.received;
    EXPECT_EQ(finishChild(child, 30000), 0) << child.received;
    EXPECT_EQ(child.received, "probe 0\nprobe 1\nline hello there\nprobe 0\nprobe end\n");
    std::filesystem::remove_all(directory);
}

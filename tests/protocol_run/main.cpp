// The protocol tests' entry: the programs under test come from the
// environment (BRIXA_CMD, BRIXA_PROBE_CMD) or, as ctest runs each case, from
// the arguments --brixa-cmd=CMD and --probe-cmd=CMD, which set them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct CommandArgument {
    const char* prefix;
    const char* variable;
};

constexpr CommandArgument commandArguments[] = {
    {"--brixa-cmd=", "BRIXA_CMD"},
    {"--probe-cmd=", "BRIXA_PROBE_CMD"},
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool known = false;
        for (const CommandArgument& command : commandArguments) {
            std::string prefix = command.prefix;
            if (argument.compare(0, prefix.size(), prefix) == 0) {
                setenv(command.variable, argument.substr(prefix.size()).c_str(), 1);
                known = true;
            }
        }
        if (!known) {
            fprintf(stderr, "protocol_tests: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}

// Test helper for the Windows build: starts a program with a Windows pipe
// as its standard input and forwards this program's standard input into it.
// Its output goes straight to this program's output. Exits with the
// program's exit code.
//   pipelaunch program [arguments]
//   pipelaunch --no-output program [arguments]
// With --no-output the program gets no standard output and error, as
// Windows starts a window program typed in a console.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

static HANDLE pipeWriter;

static DWORD WINAPI forwardInput(void*) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char chunk[4096];
    DWORD got = 0, put = 0;
    while (ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got > 0)
        if (!WriteFile(pipeWriter, chunk, got, &put, nullptr)) break;
    CloseHandle(pipeWriter);
    return 0;
}

int main(int argc, char** argv) {
    int first = 1;
    const bool noOutput = argc > 1 && strcmp(argv[1], "--no-output") == 0;
    if (noOutput) first++;
    if (argc <= first) {
        fprintf(stderr, "usage: pipelaunch [--no-output] program [arguments]\n");
        return 2;
    }
    std::string commandLine;
    for (int i = first; i < argc; i++) {
        if (i > first) commandLine += ' ';
        commandLine += '"';
        commandLine += argv[i];
        commandLine += '"';
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE pipeReader;
    if (!CreatePipe(&pipeReader, &pipeWriter, &inherit, 0)) return 2;
    SetHandleInformation(pipeWriter, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipeReader;
    startup.hStdOutput = noOutput ? nullptr : GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = noOutput ? nullptr : GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        fprintf(stderr, "pipelaunch: cannot start %s\n", argv[first]);
        return 2;
    }
    CloseHandle(pipeReader);
    CreateThread(nullptr, 0, forwardInput, nullptr, 0, nullptr);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(process.hProcess, &code);
    ExitProcess(code);
}

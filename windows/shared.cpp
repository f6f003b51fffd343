// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Starts a program in this console, which the two then share, as cmd.exe
// and a program started from it do, waits for it to end and prints its exit
// code. With --ctrl-c it first sets the console's output code page, waits
// until the program has set the console to UTF-8, raises Ctrl+C in the
// console, and prints the code page before, during and after the program:
// under wine, a Ctrl+C typed at a terminal raises no console event.
//
//   shared [--ctrl-c CODEPAGE] PROGRAM

#include <windows.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// The probe lives on through the Ctrl+C it raises; a handler, unlike
// ignoring Ctrl+C, is not inherited by the program it starts.
BOOL WINAPI survive(DWORD)
{
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool interrupt = argc == 4 && std::string(argv[1]) == "--ctrl-c";
    if (argc != 2 && !interrupt) {
        std::cerr << "usage: shared [--ctrl-c CODEPAGE] PROGRAM" << std::endl;
        return 2;
    }
    if (interrupt) {
        SetConsoleCtrlHandler(survive, TRUE);
        SetConsoleOutputCP(std::strtoul(argv[2], nullptr, 10));
        std::cout << "prima " << GetConsoleOutputCP() << std::endl;
    }

    std::string command = argv[argc - 1];
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION program{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &program) == 0) {
        std::cerr << "shared: cannot start " << command << std::endl;
        return 1;
    }
    if (interrupt) {
        for (int i = 0; i < 100 && GetConsoleOutputCP() != CP_UTF8; ++i) {
            Sleep(100);
        }
        std::cout << "durante " << GetConsoleOutputCP() << std::endl;
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    }
    WaitForSingleObject(program.hProcess, 10000);
    DWORD code = 0;
    GetExitCodeProcess(program.hProcess, &code);
    std::cout << "uscita " << std::hex << code << std::dec << std::endl;
    if (interrupt) {
        std::cout << "dopo " << GetConsoleOutputCP() << std::endl;
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The Windows console layer around the dialogue of src/gettoni.cpp, linked
// into gettoni.exe alone: input files read byte for byte, the console at
// UTF-8 while the program runs and at its own code page again after, by any
// path, and in a console of its own a wait for Enter before it closes.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <iostream>

using namespace std;

namespace {

// The console's output code page when the program started.
UINT code_page_at_start;

bool is_console(DWORD stream)
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

void restore_code_page()
{
    SetConsoleOutputCP(code_page_at_start);
}

// Ctrl+C, Ctrl+Break and a closed window end the process from a thread of
// their own, which need not run what was given to atexit.
BOOL WINAPI on_interrupt(DWORD)
{
    restore_code_page();
    return FALSE;
}

void wait_for_enter()
{
    cout << "Premi Invio per chiudere la finestra." << endl;
    // Whatever was typed before this line appeared is not the Enter it asks
    // for. The console itself is read: after Ctrl+Z the C runtime takes its
    // input as ended for good, and would not wait.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    array<char, 256> line{};
    DWORD count = 0;
    while (ReadFile(input, line.data(), line.size(), &count, nullptr) != 0 && count > 0 &&
           line[count - 1] != '\n') {
    }
}

// What Windows alone needs around the dialogue, done before main runs, as
// the C runtime sets up the standard streams before it.
struct WindowsSetup {
    WindowsSetup();
};

WindowsSetup::WindowsSetup()
{
    // A file given as input is read byte for byte: in text mode the C
    // runtime would drop the CR of each CRLF, and the offset given back
    // when the program ends would miss them.
    if (GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK) {
        _setmode(_fileno(stdin), _O_BINARY);
    }

    // A console shows the bytes a program writes in its own code page, 850
    // or 1252 in Italy, where the UTF-8 of "può" reads "pu├▓". While the
    // program runs, its console takes UTF-8, and the C runtime hands it the
    // bytes as they are, since in text mode it would translate them once
    // more. When the program ends, by any path, the console gets its code
    // page back, so that the cmd.exe it was started from is left as it was.
    const bool output = is_console(STD_OUTPUT_HANDLE);
    const bool errors = is_console(STD_ERROR_HANDLE);
    if (!output && !errors) {
        return;
    }
    if (output) {
        _setmode(_fileno(stdout), _O_BINARY);
    }
    if (errors) {
        _setmode(_fileno(stderr), _O_BINARY);
    }
    code_page_at_start = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    atexit(restore_code_page);
    SetConsoleCtrlHandler(on_interrupt, TRUE);

    // A console made for this program alone, as when it is started from
    // Explorer, closes the moment the program ends, so the program waits
    // for Enter first; registered last, this runs first, before the code
    // page goes back.
    array<DWORD, 2> processes{};
    if (output && is_console(STD_INPUT_HANDLE) &&
        GetConsoleProcessList(processes.data(), processes.size()) == 1) {
        atexit(wait_for_enter);
    }
}

const WindowsSetup windows_setup;

}  // namespace

// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Prints the output code page of the console it runs in. Given a code page,
// it sets that one first, and fails if the console refuses it.

#include <windows.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc > 1 && SetConsoleOutputCP(std::strtoul(argv[1], nullptr, 10)) == 0) {
        std::cerr << "codepage: the console refuses code page " << argv[1] << std::endl;
        return 1;
    }
    std::cout << GetConsoleOutputCP() << std::endl;
    return 0;
}

// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The least that a program with standard streams costs to start and end,
// built as gettoni is: the benchmark's floor.

#include <iostream>

int main() {}

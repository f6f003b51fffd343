// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The table of inputs and their answers, whether a share or a refusal, that
// dialogue_test.cpp runs through a pipe and from a file, and that other
// files fill with rows of their own.
//
// Each input is split where the reading stops: `taken` is what it reads and
// `left` what it leaves. From a pipe, what the program read ahead is gone;
// from a file, the offset must be just past `taken` when the program ends,
// so that whoever reads the file next gets `left`.

#ifndef GETTONI_TESTS_INPUTS_H
#define GETTONI_TESTS_INPUTS_H

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

struct Input {
    const char* name;
    std::string taken;
    std::string left;
    Result expected;  // through a pipe
};

// A long input is shown by its name, as the test's name already shows it.
inline void PrintTo(const Input& row, std::ostream* os)
{
    const std::string input = row.taken + row.left;
    *os << (input.size() <= 80 ? testing::PrintToString(input) : row.name);
}

class Inputs : public testing::TestWithParam<Input> {};

// Inputs that yield two integers and a defined division.
inline Input share(const char* name, std::string taken, std::string left, const std::string& quota,
                   const std::string& avanzo)
{
    return {name, std::move(taken), std::move(left), Result{answer(quota, avanzo), "", 0}};
}

// Inputs the program refuses. Each ends with one line on standard error and
// exit status 1; standard output holds the prompt and nothing more.
inline Input refusal(const char* name, std::string taken, std::string left,
                     const std::string& message)
{
    return {name, std::move(taken), std::move(left), Result{prompt, message, 1}};
}

// Names each row of a case table in its test's name, as in
// Shares/Inputs.ThroughAPipe/TwoLines.
template <class Row>
std::string row_name(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

#endif

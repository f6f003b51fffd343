// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Long input: the program reads through megabytes before and within the
// numbers, block after block, through a pipe and from a file; from a file,
// where the reading stopped is checked far past the first block too. What
// this costs in time and memory belongs to the benchmark.

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct LongRow {
    const char* name;
    std::string taken;
    std::string left;
    Result expected;  // through a pipe
};

void PrintTo(const LongRow& row, std::ostream* os)
{
    *os << row.name;
}

class LongInput : public testing::TestWithParam<LongRow> {};

TEST_P(LongInput, ThroughAPipe)
{
    const LongRow& c = GetParam();
    EXPECT_EQ(run(c.taken + c.left), c.expected);
}

TEST_P(LongInput, FromAFileLeavingTheRestUnread)
{
    const LongRow& c = GetParam();
    Result expected = c.expected;
    expected.offset = offset_after(c.taken);
    EXPECT_EQ(run(c.taken + c.left, Stdin::file), expected);
}

std::string every_whitespace_kind(std::size_t size)
{
    const std::string kinds = " \t\n\v\f\r";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kinds[i % kinds.size()];
    }
    return text;
}

const std::string zeros(1U << 20, '0');

const std::vector<LongRow> long_rows = {
    {"WhitespaceBeforeTheNumbers",
     every_whitespace_kind(4U << 20) + "17 5",
     "\n9\n",
     {answer("3", "2"), "", 0}},
    {"LeadingZeros", zeros + "17 " + zeros + "5", " e il resto\n", {answer("3", "2"), "", 0}},
    // A long number, then the boys on the next line.
    {"LongZeroThenBoysOnTheNextLine", zeros + "\n5", "\n", {answer("0", "0"), "", 0}},
    {"NumberFarOutOfRange",
     "1" + std::string(1U << 20, '7'),
     " 5\n",
     {prompt, not_two_integers, 1}},
};

INSTANTIATE_TEST_SUITE_P(Streams, LongInput, testing::ValuesIn(long_rows),
                         [](const testing::TestParamInfo<LongRow>& row) { return row.param.name; });

}  // namespace

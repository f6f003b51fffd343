// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Long input: the program reads through megabytes before and within the
// numbers, block after block. Each input is a file, so that where the reading
// stopped is checked far past the first block too. What this costs in time
// and memory belongs to the benchmark.

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

TEST(LongInput, WhitespaceBeforeTheNumbers)
{
    const std::string kinds = " \t\n\v\f\r";
    std::string input;
    for (std::size_t i = 0; i < (4U << 20); ++i) {
        input += kinds[i % kinds.size()];
    }
    input += "17 5";
    EXPECT_EQ(run(input + "\n9\n", Stdin::file),
              (Result{answer("3", "2"), "", 0, offset_after(input)}));
}

TEST(LongInput, LeadingZeros)
{
    const std::string zeros(1U << 20, '0');
    const std::string taken = zeros + "17 " + zeros + "5";
    EXPECT_EQ(run(taken + " e il resto\n", Stdin::file),
              (Result{answer("3", "2"), "", 0, offset_after(taken)}));
}

TEST(LongInput, NumberFarOutOfRange)
{
    const std::string taken = "1" + std::string(1U << 20, '7');
    EXPECT_EQ(run(taken + " 5\n", Stdin::file),
              (Result{prompt, not_two_integers, 1, offset_after(taken)}));
}

}  // namespace

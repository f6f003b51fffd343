// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Long input: the program reads through megabytes before and within the
// numbers. Only the answer is checked here; what it costs in time and memory
// belongs to the benchmark.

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
    EXPECT_EQ(run(input + "17 5\n"), (Result{answer("3", "2"), "", 0}));
}

TEST(LongInput, LeadingZeros)
{
    const std::string zeros(1U << 20, '0');
    EXPECT_EQ(run(zeros + "17 " + zeros + "5\n"), (Result{answer("3", "2"), "", 0}));
}

TEST(LongInput, NumberFarOutOfRange)
{
    EXPECT_EQ(run("1" + std::string(1U << 20, '7') + " 5\n"),
              (Result{prompt, not_two_integers, 1}));
}

}  // namespace

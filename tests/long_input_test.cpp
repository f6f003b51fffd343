// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Long input: the program reads through megabytes before and within the
// numbers, block after block, as rows of the table of inputs (inputs.h),
// through a pipe and from a file; from a file, where the reading stopped
// is checked far past the first block too. What this costs in time and
// memory belongs to the benchmark.

#include "inputs.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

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

const std::vector<Input> long_inputs = {
    share("WhitespaceBeforeTheNumbers", every_whitespace_kind(4U << 20) + "17 5", "\n9\n", "3",
          "2"),
    share("LeadingZeros", zeros + "17 " + zeros + "5", " e il resto\n", "3", "2"),
    // A long number, then the boys on the next line.
    share("LongZeroThenBoysOnTheNextLine", zeros + "\n5", "\n", "0", "0"),
    refusal("NumberFarOutOfRange", "1" + std::string(1U << 20, '7'), " 5\n", not_two_integers),
};

INSTANTIATE_TEST_SUITE_P(LongInput, Inputs, testing::ValuesIn(long_inputs), row_name<Input>);

}  // namespace

// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The dialogue, seen from outside: the answers to inputs that yield two
// integers, the refusals of those that do not, and what happens when the
// answer cannot be written.

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Names each row of a case table in its test's name, as in
// Dialogue/Shares.PrintsQuotaAndRemainder/TwoLines.
template <class Row>
std::string row_name(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// ---------------------------------------------------------------------------
// Inputs that yield two integers and a defined division.
//
// Each input in this table and the next is split where the reading stops:
// `taken` is what it reads and `left` what it leaves. From a pipe, what the
// program read ahead is gone; from a file, the offset must be just past
// `taken` when the program ends, so that whoever reads the file next gets
// `left`.

struct Share {
    const char* name;
    std::string taken;
    std::string left;
    std::string quota;
    std::string avanzo;
};

void PrintTo(const Share& row, std::ostream* os)
{
    *os << testing::PrintToString(row.taken + row.left);
}

class Shares : public testing::TestWithParam<Share> {};

TEST_P(Shares, PrintsQuotaAndRemainder)
{
    const Share& c = GetParam();
    EXPECT_EQ(run(c.taken + c.left), (Result{answer(c.quota, c.avanzo), "", 0}));
}

TEST_P(Shares, LeaveTheRestOfAFileUnread)
{
    const Share& c = GetParam();
    EXPECT_EQ(run(c.taken + c.left, Stdin::file),
              (Result{answer(c.quota, c.avanzo), "", 0, offset_after(c.taken)}));
}

const std::vector<Share> shares = {
    // Truncation toward zero; the remainder takes the sign of the tokens.
    {"Uneven", "17 5", "\n", "3", "2"},
    {"Exact", "15 5", "\n", "3", "0"},
    {"QuotaOneStaysPlural", "6 5", "\n", "1", "1"},
    {"FewerTokensThanBoys", "3 5", "\n", "0", "3"},
    {"NoTokens", "0 5", "\n", "0", "0"},
    {"NegativeTokens", "-17 5", "\n", "-3", "-2"},
    {"NegativeBoys", "17 -5", "\n", "-3", "2"},
    {"BothNegative", "-17 -5", "\n", "3", "-2"},
    {"OneBoy", "17 1", "\n", "17", "0"},
    {"MinusOneBoy", "17 -1", "\n", "-17", "0"},
    // How the two numbers may be written.
    {"TwoLines", "17\n5", "\n", "3", "2"},
    {"BlanksAndTabsFirst", " \t 17\t \t5", "\n", "3", "2"},
    {"EveryWhitespaceKind", "\n\r\v\f 17 \t\n\r\v\f5", "", "3", "2"},
    {"CarriageReturnLineEnds", "17\r\n5", "\r\n", "3", "2"},
    {"NoFinalLineEnd", "17 5", "", "3", "2"},
    {"PlusSigns", "+17 +5", "\n", "3", "2"},
    {"LeadingZerosAreDecimal", "010 003", "\n", "3", "1"},
    {"MinusZeroTokens", "-0 5", "\n", "0", "0"},
    // Reading stops at the first character that cannot continue a number.
    {"DecimalPointEndsSecondNumber", "17 5", ".9\n", "3", "2"},
    {"LetterEndsSecondNumber", "17 5", "abc\n", "3", "2"},
    {"ThirdNumberIgnored", "17 5", " 9\n", "3", "2"},
    {"RestOfInputIgnored", "17 5", "\nciao, questo non si legge\n", "3", "2"},
    {"HexPrefixIsNotHex", "17 5", "x1F\n", "3", "2"},
    // The ends of the 32-bit range.
    {"LargestTokens", "2147483647 1", "\n", "2147483647", "0"},
    {"SmallestTokens", "-2147483648 1", "\n", "-2147483648", "0"},
    {"SmallestTokensByLargestBoys", "-2147483648 2147483647", "\n", "-1", "-1"},
    {"LargestTokensBySmallestBoys", "2147483647 -2147483648", "\n", "0", "2147483647"},
    {"SmallestByMinusTwo", "-2147483648 -2", "\n", "1073741824", "0"},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, Shares, testing::ValuesIn(shares), row_name<Share>);

// ---------------------------------------------------------------------------
// Inputs the program refuses. Each ends with one line on standard error and
// exit status 1; standard output holds the prompt and nothing more.

struct Refusal {
    const char* name;
    std::string taken;
    std::string left;
    std::string message;
};

void PrintTo(const Refusal& row, std::ostream* os)
{
    *os << testing::PrintToString(row.taken + row.left);
}

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, ExplainOnStandardErrorAndExitOne)
{
    const Refusal& c = GetParam();
    EXPECT_EQ(run(c.taken + c.left), (Result{prompt, c.message, 1}));
}

TEST_P(Refusals, LeaveTheRestOfAFileUnread)
{
    const Refusal& c = GetParam();
    EXPECT_EQ(run(c.taken + c.left, Stdin::file),
              (Result{prompt, c.message, 1, offset_after(c.taken)}));
}

const std::vector<Refusal> refusals = {
    // End of input before two numbers: all of it is read.
    {"EmptyInput", "", "", not_two_integers},
    {"OnlyWhitespace", " \t\n\n", "", not_two_integers},
    {"OneNumberThenEnd", "17\n", "", not_two_integers},
    // A character that cannot start or continue a number stays unread.
    {"LetterFirst", "", "a 5\n", not_two_integers},
    {"LetterSecond", "17 ", "b\n", not_two_integers},
    {"CommaSeparated", "17", ",5\n", not_two_integers},
    {"DecimalPointEndsFirstNumber", "17", ".5 3\n", not_two_integers},
    {"LoneSign", "-", " 5\n", not_two_integers},
    {"DoubledSign", "-", "-17 5\n", not_two_integers},
    {"NulByte", "17 ", std::string("\0 5\n", 4), not_two_integers},
    // Each number just past each end of the 32-bit range, and far past it.
    {"TokensAboveRange", "2147483648", " 1\n", not_two_integers},
    {"TokensBelowRange", "-2147483649", " 1\n", not_two_integers},
    {"BoysAboveRange", "17 2147483648", "\n", not_two_integers},
    {"BoysBelowRange", "17 -2147483649", "\n", not_two_integers},
    {"BoysFarAboveRange", "17 99999999999999999999999", "\n", not_two_integers},
    {"ZeroBoys", "17 0", "\n", zero_boys},
    {"ZeroTokensZeroBoys", "0 0", "\n", zero_boys},
    {"MinusZeroBoys", "17 -000", "\n", zero_boys},
    {"ShareAboveRange", "-2147483648 -1", "\n", share_too_large},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, Refusals, testing::ValuesIn(refusals), row_name<Refusal>);

// ---------------------------------------------------------------------------
// Standard input that cannot be read at all: the user typed nothing wrong,
// and the message says so.

struct UnreadableInput {
    const char* name;
    Stdin in;
};

void PrintTo(const UnreadableInput& row, std::ostream* os)
{
    *os << row.name;
}

class UnreadableInputs : public testing::TestWithParam<UnreadableInput> {};

TEST_P(UnreadableInputs, ExplainOnStandardErrorAndExitOne)
{
    EXPECT_EQ(run("17 5\n", GetParam().in), (Result{prompt, cannot_read, 1}));
}

const std::vector<UnreadableInput> unreadable_inputs = {
    {"ClosedInput", Stdin::closed},
    {"DirectoryAsInput", Stdin::directory},
    {"InputOpenOnlyForWriting", Stdin::write_only},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, UnreadableInputs, testing::ValuesIn(unreadable_inputs),
                         row_name<UnreadableInput>);

// ---------------------------------------------------------------------------
// Standard output that cannot take the whole answer, wherever it stops: the
// program says so on standard error and exits 1 instead of 0. A full file
// that takes the prompt and the first line fails only at the second, so the
// program must check its output after the last line, not only at the first.

struct WriteFailure {
    const char* name;
    Stdout out;
    std::size_t file_size;  // for a capped file
    std::string written;    // what reaches the file before writes fail
};

void PrintTo(const WriteFailure& row, std::ostream* os)
{
    *os << row.name;
}

class WriteFailures : public testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailures, ExplainOnStandardErrorAndExitOne)
{
    const WriteFailure& c = GetParam();
    if (c.out == Stdout::dev_full && access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    EXPECT_EQ(run("17 5\n", Stdin::pipe, c.out, c.file_size), (Result{c.written, cannot_write, 1}));
}

const std::string first_line = prompt + share_line("3");

const std::vector<WriteFailure> write_failures = {
    {"OutputOnFullDisk", Stdout::dev_full, 0, ""},
    {"OutputClosed", Stdout::closed, 0, ""},
    {"FileFullWithinPrompt", Stdout::capped_file, 10, prompt.substr(0, 10)},
    {"FileFullAfterPrompt", Stdout::capped_file, prompt.size(), prompt},
    {"FileFullAfterFirstLine", Stdout::capped_file, first_line.size(), first_line},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, WriteFailures, testing::ValuesIn(write_failures),
                         row_name<WriteFailure>);

// ---------------------------------------------------------------------------

// A prompt left in the output buffer would only appear once input arrives,
// so read it while the program is still waiting for its first byte.
TEST(Dialogue, PromptIsShownBeforeAnyInput)
{
    Process gettoni(gettoni_command());
    EXPECT_EQ(gettoni.read_output(prompt.size(), std::chrono::seconds(10)), prompt);
    EXPECT_EQ(gettoni.finish("17 5\n"), (Result{answer("3", "2"), "", 0}));
}

TEST(Dialogue, IgnoresCommandLineArguments)
{
    Process gettoni(gettoni_command({"--help", "0", "x"}));
    EXPECT_EQ(gettoni.finish("17 5\n"), (Result{answer("3", "2"), "", 0}));
}

}  // namespace

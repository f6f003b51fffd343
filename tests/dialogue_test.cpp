// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The dialogue, seen from outside: the answers to inputs that yield two
// integers, the refusals of those that do not, and what happens when the
// answer cannot be written.

#include "inputs.h"
#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The answer to each input, whether it yields a share or a refusal
// (inputs.h).

TEST_P(Inputs, ThroughAPipe)
{
    const Input& c = GetParam();
    EXPECT_EQ(run(c.taken + c.left), c.expected);
}

TEST_P(Inputs, FromAFileLeavingTheRestUnread)
{
    const Input& c = GetParam();
    Result expected = c.expected;
    expected.offset = offset_after(c.taken);
    EXPECT_EQ(run(c.taken + c.left, Stdin::file), expected);
}

const std::vector<Input> shares = {
    // Truncation toward zero; the remainder takes the sign of the tokens.
    share("Uneven", "17 5", "\n", "3", "2"),
    share("Exact", "15 5", "\n", "3", "0"),
    share("QuotaOneStaysPlural", "6 5", "\n", "1", "1"),
    share("FewerTokensThanBoys", "3 5", "\n", "0", "3"),
    share("NoTokens", "0 5", "\n", "0", "0"),
    share("NegativeTokens", "-17 5", "\n", "-3", "-2"),
    share("NegativeBoys", "17 -5", "\n", "-3", "2"),
    share("BothNegative", "-17 -5", "\n", "3", "-2"),
    share("OneBoy", "17 1", "\n", "17", "0"),
    share("MinusOneBoy", "17 -1", "\n", "-17", "0"),
    // How the two numbers may be written.
    share("TwoLines", "17\n5", "\n", "3", "2"),
    share("BlanksAndTabsFirst", " \t 17\t \t5", "\n", "3", "2"),
    share("EveryWhitespaceKind", "\n\r\v\f 17 \t\n\r\v\f5", "", "3", "2"),
    share("CarriageReturnLineEnds", "17\r\n5", "\r\n", "3", "2"),
    share("NoFinalLineEnd", "17 5", "", "3", "2"),
    share("PlusSigns", "+17 +5", "\n", "3", "2"),
    share("LeadingZerosAreDecimal", "010 003", "\n", "3", "1"),
    share("MinusZeroTokens", "-0 5", "\n", "0", "0"),
    // Reading stops at the first character that cannot continue a number.
    share("DecimalPointEndsSecondNumber", "17 5", ".9\n", "3", "2"),
    share("LetterEndsSecondNumber", "17 5", "abc\n", "3", "2"),
    share("ThirdNumberIgnored", "17 5", " 9\n", "3", "2"),
    share("RestOfInputIgnored", "17 5", "\nciao, questo non si legge\n", "3", "2"),
    share("HexPrefixIsNotHex", "17 5", "x1F\n", "3", "2"),
    // The ends of the 32-bit range.
    share("LargestTokens", "2147483647 1", "\n", "2147483647", "0"),
    share("SmallestTokens", "-2147483648 1", "\n", "-2147483648", "0"),
    share("SmallestTokensByLargestBoys", "-2147483648 2147483647", "\n", "-1", "-1"),
    share("LargestTokensBySmallestBoys", "2147483647 -2147483648", "\n", "0", "2147483647"),
    share("SmallestByMinusTwo", "-2147483648 -2", "\n", "1073741824", "0"),
};

INSTANTIATE_TEST_SUITE_P(Shares, Inputs, testing::ValuesIn(shares), row_name<Input>);

const std::vector<Input> refusals = {
    // End of input before two numbers: all of it is read.
    refusal("EmptyInput", "", "", not_two_integers),
    refusal("OnlyWhitespace", " \t\n\n", "", not_two_integers),
    refusal("OneNumberThenEnd", "17\n", "", not_two_integers),
    // A character that cannot start or continue a number stays unread.
    refusal("LetterFirst", "", "a 5\n", not_two_integers),
    refusal("LetterSecond", "17 ", "b\n", not_two_integers),
    refusal("CommaSeparated", "17", ",5\n", not_two_integers),
    refusal("DecimalPointEndsFirstNumber", "17", ".5 3\n", not_two_integers),
    refusal("LoneSign", "-", " 5\n", not_two_integers),
    refusal("DoubledSign", "-", "-17 5\n", not_two_integers),
    refusal("NulByte", "17 ", std::string("\0 5\n", 4), not_two_integers),
    // Each number just past each end of the 32-bit range, and far past it.
    refusal("TokensAboveRange", "2147483648", " 1\n", not_two_integers),
    refusal("TokensBelowRange", "-2147483649", " 1\n", not_two_integers),
    refusal("BoysAboveRange", "17 2147483648", "\n", not_two_integers),
    refusal("BoysBelowRange", "17 -2147483649", "\n", not_two_integers),
    refusal("BoysFarAboveRange", "17 99999999999999999999999", "\n", not_two_integers),
    refusal("ZeroBoys", "17 0", "\n", zero_boys),
    refusal("ZeroTokensZeroBoys", "0 0", "\n", zero_boys),
    refusal("MinusZeroBoys", "17 -000", "\n", zero_boys),
    refusal("ShareAboveRange", "-2147483648 -1", "\n", share_too_large),
};

INSTANTIATE_TEST_SUITE_P(Refusals, Inputs, testing::ValuesIn(refusals), row_name<Input>);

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
    // What reaches the file before writes fail, where the test can see it:
    // /dev/full and a closed descriptor keep nothing to look at.
    std::optional<std::string> written;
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
    const Result result = run("17 5\n", Stdin::pipe, c.out, c.file_size);
    EXPECT_EQ(result.err, cannot_write);
    EXPECT_EQ(result.status, 1);
    if (c.written) {
        EXPECT_EQ(result.out, *c.written);
    }
}

const std::string first_line = prompt + share_line("3");

const std::vector<WriteFailure> write_failures = {
    {"OutputOnFullDisk", Stdout::dev_full, 0, std::nullopt},
    {"OutputClosed", Stdout::closed, 0, std::nullopt},
    {"FileFullWithinPrompt", Stdout::capped_file, 10, prompt.substr(0, 10)},
    {"FileFullAfterPrompt", Stdout::capped_file, prompt.size(), prompt},
    {"FileFullAfterFirstLine", Stdout::capped_file, first_line.size(), first_line},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, WriteFailures, testing::ValuesIn(write_failures),
                         row_name<WriteFailure>);

// A pipe whose reader has gone, as in `gettoni | true`: where the platform
// has SIGPIPE, the signal ends the program at its first write, with no
// message, as it ends other tools; elsewhere the write fails like any other.
TEST(Dialogue, ReaderOfTheOutputGone)
{
    const Result expected =
        GETTONI_PIPE_SIGNAL ? Result{"", "", 128 + SIGPIPE} : Result{"", cannot_write, 1};
    EXPECT_EQ(run("17 5\n", Stdin::pipe, Stdout::reader_gone), expected);
}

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

// ---------------------------------------------------------------------------
// Two runs on one input file, one after the other, as in
// `{ gettoni; gettoni; } < risposte.txt`: the second starts where the first
// left the file, and the file ends up just past what the second read.

struct TwoRuns {
    const char* name;
    std::string taken;  // by both runs
    std::string left;
    Result expected;  // of both runs; the status is the second's
};

void PrintTo(const TwoRuns& row, std::ostream* os)
{
    *os << testing::PrintToString(row.taken + row.left);
}

class TwoRunsOnOneFile : public testing::TestWithParam<TwoRuns> {};

TEST_P(TwoRunsOnOneFile, SecondRunReadsOnWhereTheFirstStopped)
{
    const TwoRuns& c = GetParam();
    std::vector<std::string> twice = {"sh", "-c", R"("$@"; "$@")", "sh"};
    for (const std::string& word : gettoni_command()) {
        twice.push_back(word);
    }
    Result expected = c.expected;
    expected.offset = offset_after(c.taken);
    EXPECT_EQ(Process(twice, Stdin::file, Stdout::pipe, 0, c.taken + c.left).finish(""), expected);
}

const std::vector<TwoRuns> two_runs = {
    {"OneAnswerALine", "17 5\n-17 5", "\n", {answer("3", "2") + answer("-3", "-2"), "", 0}},
    {"BothOnOneLine", "17 5 6 3", "\n", {answer("3", "2") + answer("2", "0"), "", 0}},
    {"SecondRefused", "17 5\n17 ", "x\n", {answer("3", "2") + prompt, not_two_integers, 1}},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, TwoRunsOnOneFile, testing::ValuesIn(two_runs),
                         row_name<TwoRuns>);

// ---------------------------------------------------------------------------
// On a terminal. A terminal whose other side is closed while the program
// waits, as when its window is closed, fails the program's read with EIO:
// input that cannot be read.

// A chroot without /dev/pts mounted, say, can open no terminal. Under wine a
// Windows program draws a Unix terminal as a console of wine's own, with
// escape sequences; windows/console-check.sh checks it on a console.
class Terminal : public testing::Test {
protected:
    void SetUp() override
    {
        if (GETTONI_CRLF) {
            GTEST_SKIP() << "a Windows program's console is checked by windows/console-check.sh";
        }
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        const char* name = master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0
                               ? ptsname(master)
                               : nullptr;
        const int slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
        if (slave >= 0) {
            close(slave);
        }
        if (master >= 0) {
            close(master);
        }
        if (slave < 0) {
            GTEST_SKIP() << "this system opens no pseudo-terminal (is /dev/pts mounted?)";
        }
    }
};

TEST_F(Terminal, PromptIsShownBeforeAnythingIsTyped)
{
    Process gettoni(gettoni_command(), Stdin::terminal);
    EXPECT_EQ(gettoni.read_output(prompt.size(), std::chrono::seconds(10)), prompt);
}

TEST_F(Terminal, TerminalThatGoesAwayCannotBeRead)
{
    Process gettoni(gettoni_command(), Stdin::terminal);
    ASSERT_EQ(gettoni.read_output(prompt.size(), std::chrono::seconds(10)), prompt);
    gettoni.wait_until_reading(std::chrono::seconds(10));
    gettoni.hang_up();
    EXPECT_EQ(gettoni.finish(""), (Result{prompt, cannot_read, 1}));
}

}  // namespace

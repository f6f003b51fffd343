// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The three standard streams redirected at once, as a shell may leave them:
// each closed one is honoured alone and beside the others, and an output
// file opened for appending keeps what it held. A launcher such as node's
// WASI runner must pass each through as it is.

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Redirection {
    const char* name;
    Stdin in;
    Stdout out;
    Stderr err;
    std::string input;
    Result expected;
};

void PrintTo(const Redirection& row, std::ostream* os)
{
    *os << row.name;
}

int closed_streams(const Redirection& row)
{
    return (row.in == Stdin::closed ? 1 : 0) + (row.out == Stdout::closed ? 1 : 0) +
           (row.err == Stderr::closed ? 1 : 0);
}

class Redirections : public testing::TestWithParam<Redirection> {};

const std::string earlier_text = "una riga di prima" + line_end;

TEST_P(Redirections, EachStreamAsTheShellLeftIt)
{
    const Redirection& c = GetParam();
    if (GETTONI_CRLF && closed_streams(c) > 1) {
        GTEST_SKIP() << "wine opens files of its own in the place of two closed descriptors, "
                        "and the Windows program writes into them";
    }
    Process gettoni(gettoni_command(), c.in, c.out, 0, earlier_text, c.err);
    EXPECT_EQ(gettoni.finish(c.input), c.expected);
}

const std::vector<Redirection> redirections = {
    {"ErrorsClosed", Stdin::pipe, Stdout::pipe, Stderr::closed, "17 0\n", {prompt, "", 1}},
    {"ErrorsClosedAnswerShown",
     Stdin::pipe,
     Stdout::pipe,
     Stderr::closed,
     "17 5\n",
     {answer("3", "2"), "", 0}},
    {"InputAndOutputClosed", Stdin::closed, Stdout::closed, Stderr::pipe, "", {"", cannot_read, 1}},
    {"InputAndErrorsClosed", Stdin::closed, Stdout::pipe, Stderr::closed, "", {prompt, "", 1}},
    {"OutputAndErrorsClosed", Stdin::pipe, Stdout::closed, Stderr::closed, "17 5\n", {"", "", 1}},
    {"AllClosed", Stdin::closed, Stdout::closed, Stderr::closed, "", {"", "", 1}},
    {"OutputAppendedToAFile",
     Stdin::pipe,
     Stdout::appended_file,
     Stderr::pipe,
     "17 5\n",
     {earlier_text + answer("3", "2"), "", 0}},
};

INSTANTIATE_TEST_SUITE_P(Streams, Redirections, testing::ValuesIn(redirections),
                         [](const testing::TestParamInfo<Redirection>& row) {
                             return row.param.name;
                         });

// `{ gettoni; echo fine; } > file`: the shell's echo writes where the
// program stopped, so the program must write through the descriptor it was
// given, not through a file of its own opened again for appending.
TEST(Streams, OutputFileSharedWithALaterWriter)
{
    std::vector<std::string> then_echo = {"sh", "-c", R"("$@"; echo fine)", "sh"};
    for (const std::string& word : gettoni_command()) {
        then_echo.push_back(word);
    }
    EXPECT_EQ(Process(then_echo, Stdin::pipe, Stdout::file).finish("17 5\n"),
              (Result{answer("3", "2") + "fine\n", "", 0}));
}

}  // namespace

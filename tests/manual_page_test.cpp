// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The manual page: it must render cleanly and quote the program's own texts,
// the same ones the dialogue tables check the program against, so that the
// two cannot drift apart.

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ManualPage, RendersWithoutWarnings)
{
    Process groff({"groff", "-k", "-man", "-Tutf8", "-ww", "-z", GETTONI_MANUAL});
    EXPECT_EQ(groff.finish(""), (Result{"", "", 0}));
}

TEST(ManualPage, QuotesThePromptAndEveryErrorMessage)
{
    // Plain text, without the escapes that mark bold and underlined words.
    Process groff({"groff", "-k", "-man", "-Tutf8", "-P-cbou", GETTONI_MANUAL});
    const Result page = groff.finish("");
    ASSERT_EQ(page.status, 0) << page.err;
    std::vector<std::string> quoted = errors;
    quoted.push_back(prompt);
    for (std::string line : quoted) {
        // A rendered page keeps no blank or line end at the end of a line.
        while (line.back() == ' ' || line.back() == '\r' || line.back() == '\n') {
            line.pop_back();
        }
        EXPECT_NE(page.out.find(line), std::string::npos)
            << "the manual page does not quote " << testing::PrintToString(line);
    }
}

}  // namespace

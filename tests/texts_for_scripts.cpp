// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Writes the program's texts as shell assignments, each without its line
// end, so that the scripts that check the program on a console or in a
// benchmark expect the very texts the suite does. The build runs it to make
// texts.sh beside the suite.

#include "texts.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string without_line_end(std::string text)
{
    if (text.size() >= line_end.size() &&
        text.compare(text.size() - line_end.size(), line_end.size(), line_end) == 0) {
        text.resize(text.size() - line_end.size());
    }
    return text;
}

// Single quotes keep every byte as it is but the quote itself.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

int main()
{
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"prompt", prompt},
        {"cannot_read", cannot_read},
        {"not_two_integers", not_two_integers},
        {"zero_boys", zero_boys},
        {"share_too_large", share_too_large},
        {"cannot_write", cannot_write},
        {"press_enter", press_enter},
        {"share_line_17_5", share_line("3")},
        {"remainder_line_17_5", remainder_line("2")},
        {"share_line_0_4", share_line("0")},
        {"remainder_line_0_4", remainder_line("0")},
    };
    for (const auto& [name, text] : texts) {
        std::cout << name << '=' << quoted(without_line_end(text)) << '\n';
    }
    return std::cout ? 0 : 1;
}

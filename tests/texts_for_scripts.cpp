// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Writes the program's texts, each without its line end, as shell
// assignments (`texts_for_scripts sh`) or as one JSON object
// (`texts_for_scripts json`), so that the scripts that check the program
// on a console, in a browser or in a benchmark expect the very texts the
// suite does. The build runs it to make texts.sh and texts.json beside the
// suite.

#include "texts.h"

#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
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

// A JSON string: the bytes as they are, UTF-8 included, but a quote, a
// backslash and the control characters.
std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (const auto byte = static_cast<unsigned char>(c); byte < 0x20) {
            constexpr std::string_view hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4U];
            out += hex[byte & 0xfU];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> words(argv, std::next(argv, argc));
    const std::string_view format = words.size() == 2 ? words[1] : "";
    if (format != "sh" && format != "json") {
        std::cerr << "usage: texts_for_scripts sh|json\n";
        return 2;
    }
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
    const char* separator = "{\n";
    for (const auto& [name, text] : texts) {
        if (format == "sh") {
            std::cout << name << '=' << quoted(without_line_end(text)) << '\n';
        } else {
            std::cout << separator << "  \"" << name
                      << "\": " << json_string(without_line_end(text));
            separator = ",\n";
        }
    }
    if (format == "json") {
        std::cout << "\n}\n";
    }
    return std::cout ? 0 : 1;
}

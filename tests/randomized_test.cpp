// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Random inputs from a small grammar, given as files, checked against a model
// of the reading rules that shares nothing with the stream extraction the
// program uses: the answer, and where in the file the reading stopped.

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <ostream>
#include <random>
#include <string>

namespace {

bool is_whitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips whitespace, then reads an optional sign and decimal digits, stopping
// at the first character that cannot continue the number.
std::optional<std::int64_t> scan_integer(const std::string& text, std::size_t& at)
{
    while (at < text.size() && is_whitespace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t digits = at;
    std::int64_t magnitude = 0;
    const std::int64_t past_any_int = std::int64_t{1} << 32;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        magnitude = std::min((magnitude * 10) + (text[at] - '0'), past_any_int);
        ++at;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (at == digits || value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return value;
}

// What the program does with `input` given as a file, down to the offset
// where its reading stopped.
Result model(const std::string& input)
{
    std::size_t at = 0;
    const auto gettoni = scan_integer(input, at);
    const auto ragazzi = gettoni ? scan_integer(input, at) : std::nullopt;
    const auto offset = static_cast<off_t>(at);
    if (!ragazzi) {
        return {prompt, not_two_integers, 1, offset};
    }
    if (*ragazzi == 0) {
        return {prompt, zero_boys, 1, offset};
    }
    const std::int64_t quota = *gettoni / *ragazzi;
    if (quota > INT32_MAX) {
        return {prompt, share_too_large, 1, offset};
    }
    return {answer(std::to_string(quota), std::to_string(*gettoni % *ragazzi)), "", 0, offset};
}

// Each part draws its random choices in separate statements, so that one seed
// gives the same inputs whatever order a compiler evaluates operands in.
class Grammar {
public:
    explicit Grammar(std::uint64_t seed) : random_(seed) {}

    std::string input()
    {
        std::string text;
        if (chance(5)) {
            text += junk();
        }
        text += whitespace();
        text += number();
        const std::size_t between = pick(10);
        if (between <= 7) {
            text += whitespace();
        }
        if (between == 7 || between == 8) {
            text += junk_piece();
        }
        // Otherwise nothing stands between the two numbers, which merge.
        if (chance(90)) {
            text += number();
        }
        text += whitespace();
        if (chance(40)) {
            text += junk();
        }
        if (chance(20)) {
            text += number();
        }
        return text;
    }

private:
    std::string whitespace()
    {
        const std::string kinds = " \t\n\r\v\f";
        const auto length = one_of<std::size_t>({0, 1, 1, 1, 2, 3, 8, 64});
        std::string run;
        for (std::size_t i = 0; i < length; ++i) {
            run += kinds[pick(kinds.size())];
        }
        return run;
    }

    std::string number()
    {
        if (chance(25)) {
            // The limits and the divisors that need care, as they stand.
            return one_of<std::string>({"-2147483648", "2147483647", "-1", "0", "1"});
        }
        std::string text = chance(10) ? one_of<std::string>({"--", "++", "+-", "-+"})
                                      : one_of<std::string>({"", "", "-", "+"});
        text += std::string(one_of<std::size_t>({0, 0, 0, 1, 2, 30}), '0');
        if (chance(70)) {
            text += one_of<std::string>({"", "1", "2", "5", "17", std::to_string(pick(1000)),
                                         std::to_string(pick(100000))});
        } else {
            text += one_of<std::string>(
                {"2147483646", "2147483647", "2147483648", "2147483649", "4294967295", "4294967296",
                 "4294967297", "9223372036854775807", "9223372036854775808", "18446744073709551616",
                 "99999999999999999999999999", std::to_string(random_())});
        }
        return text;
    }

    std::string junk_piece()
    {
        return one_of<std::string>({"x", "abc", ",", ".", ".9", ";", "/", "e5", "0x1F",
                                    std::string(1, '\0'), "\xc3\xb2", "\xe2\x82\xac", "\xa0",
                                    "\xff", "+", "-", "ciao"});
    }

    std::string junk()
    {
        std::string text = junk_piece();
        if (chance(50)) {
            text += whitespace();
        }
        if (chance(30)) {
            text += junk_piece();
        }
        return text;
    }

    bool chance(unsigned percent) { return pick(100) < percent; }

    std::size_t pick(std::size_t count)
    {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }

    template <class T>
    T one_of(std::initializer_list<T> choices)
    {
        return *(choices.begin() + pick(choices.size()));
    }

    std::mt19937_64 random_;
};

std::uint64_t setting(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// Set GETTONI_SEED to replay a run and GETTONI_CASES to try more inputs. The
// seed is printed in every run, so that a passing run can be replayed too.
// From a file, the offset must be the model's; a pipe keeps nothing to see.
struct Connection {
    const char* name;
    Stdin in;
};

void PrintTo(const Connection& row, std::ostream* os)
{
    *os << row.name;
}

class Randomized : public testing::TestWithParam<Connection> {};

TEST_P(Randomized, MatchesModel)
{
    const std::uint64_t seed = run_seed();
    const std::uint64_t cases = setting("GETTONI_CASES", 1000);
    std::cout << "GETTONI_CASES=" << cases << std::endl;
    ASSERT_GT(cases, 0U) << "GETTONI_CASES=0 checks nothing";
    SCOPED_TRACE("GETTONI_SEED=" + std::to_string(seed));
    Grammar grammar(seed);
    for (std::uint64_t i = 0; i < cases && !HasFailure(); ++i) {
        const std::string input = grammar.input();
        Result expected = model(input);
        if (GetParam().in == Stdin::pipe) {
            expected.offset = std::nullopt;
        }
        EXPECT_EQ(run(input, GetParam().in), expected)
            << "case " << i << ", input: " << testing::PrintToString(input);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, Randomized,
                         testing::Values(Connection{"FromAFile", Stdin::file},
                                         Connection{"ThroughAPipe", Stdin::pipe}),
                         [](const testing::TestParamInfo<Connection>& row) {
                             return row.param.name;
                         });

}  // namespace

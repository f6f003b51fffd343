// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The program reads no environment variable, so the user's locale must not
// change how it reads or writes a number. Under Italian rules a program that
// took its number format from the environment would write 2.147.483.647 and
// might read 1.000 as a thousand.

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const italian = "it_IT.UTF-8";

// Sets an environment variable, for this process and the programs it
// starts, until the object goes.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            saved_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
    ~EnvironmentVariable()
    {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// Whether the Italian locale loads, and groups thousands with a point. The
// locale utility loads it, in a process of its own: loading it here, with
// LOCPATH set, would keep memory that the sanitizers report as leaked.
bool italian_locale_works()
{
    try {
        const Result shown =
            Process({"env", std::string("LC_ALL=") + italian, "locale", "thousands_sep"})
                .finish("");
        return shown == Result{".\n", "", 0};
    } catch (const std::runtime_error&) {
        return false;
    }
}

struct LocaleCase {
    const char* name;
    std::string input;
    Result expected;
};

void PrintTo(const LocaleCase& row, std::ostream* os)
{
    *os << testing::PrintToString(row.input);
}

// The machine's Italian locale, or else one that localedef, from Debian's
// locales package, makes in a scratch directory named by LOCPATH, for as
// long as the tests run. `why_not()` says why there is none.
class ItalianLocaleOnDemand {
public:
    ItalianLocaleOnDemand()
    {
        if (italian_locale_works()) {
            return;
        }
        Result made{"", "", 1};
        try {
            scratch_ = make_scratch_directory("locale");
            made = Process({"localedef", "-i", "it_IT", "-f", "UTF-8", scratch_ + "/" + italian})
                       .finish("");
        } catch (const std::runtime_error& error) {
            made.err = error.what();
        }
        locpath_.emplace("LOCPATH", scratch_);
        if (made.status != 0 || !italian_locale_works()) {
            why_not_ = "localedef could not make " + std::string(italian) + ": " + made.err;
            locpath_.reset();
        }
    }
    ItalianLocaleOnDemand(const ItalianLocaleOnDemand&) = delete;
    ItalianLocaleOnDemand& operator=(const ItalianLocaleOnDemand&) = delete;
    ~ItalianLocaleOnDemand()
    {
        locpath_.reset();
        if (!scratch_.empty()) {
            std::filesystem::remove_all(scratch_);
        }
    }

    [[nodiscard]] const std::string& why_not() const { return why_not_; }

private:
    std::string why_not_;
    std::string scratch_;
    std::optional<EnvironmentVariable> locpath_;
};

class ItalianLocale : public testing::TestWithParam<LocaleCase> {
protected:
    // Without the locale the cases are skipped, and under CI=true, which
    // installs the locales package, failed: the rule of skip in
    // checks/library.sh.
    void SetUp() override
    {
        static const ItalianLocaleOnDemand locale;
        if (!locale.why_not().empty()) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::string(ci) == "true") {
                FAIL() << locale.why_not() << " (CI installs Debian's locales package)";
            }
            GTEST_SKIP() << locale.why_not() << " (Debian package locales)";
        }
    }
};

TEST_P(ItalianLocale, ChangesNoNumber)
{
    const EnvironmentVariable all("LC_ALL", italian);
    const EnvironmentVariable lang("LANG", italian);
    EXPECT_EQ(run(GetParam().input), GetParam().expected);
}

const std::vector<LocaleCase> locale_cases = {
    {"LargestTokensUngrouped", "2147483647 1\n", {answer("2147483647", "0"), "", 0}},
    {"NegativeMillionUngrouped", "-1000000 3\n", {answer("-333333", "-1"), "", 0}},
    {"PointIsNoThousandsSeparator", "1.000 5\n", {prompt, not_two_integers, 1}},
    {"CommaEndsTheNumber", "17 1,5\n", {answer("17", "0"), "", 0}},
};

INSTANTIATE_TEST_SUITE_P(Environment, ItalianLocale, testing::ValuesIn(locale_cases),
                         [](const testing::TestParamInfo<LocaleCase>& row) {
                             return row.param.name;
                         });

}  // namespace

// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The documents show the program at work. Every sample session in the README
// and in the manual page is run against the program, command by command, in
// a shell, and must show what the program shows; every error that the
// program can write is in each user document, beside a cause that, fed to
// the program, makes it write that error; and the README's quick start must
// install the packages that the project's manifest lists for it.

#include "process.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& path)
{
    const std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A sample session: the commands after "$ ", each followed by what it shows.
struct Session {
    std::string where;
    std::vector<std::string> lines;
};

// README.md's fenced blocks that begin with a command.
std::vector<Session> readme_sessions()
{
    std::vector<Session> sessions;
    const std::vector<std::string> lines = lines_of(read_file(GETTONI_SOURCE_DIR "/README.md"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "```" || i + 1 >= lines.size() || lines[i + 1].rfind("$ ", 0) != 0) {
            continue;
        }
        Session session{"README.md, line " + std::to_string(i + 2), {}};
        for (++i; i < lines.size() && lines[i] != "```"; ++i) {
            session.lines.push_back(lines[i]);
        }
        sessions.push_back(session);
    }
    return sessions;
}

// A line of a manual page's example as the page shows it, with roff's
// escapes undone: the few that a session uses, and no other.
std::string without_roff_escapes(const std::string& line, const std::string& where)
{
    const std::regex escape(R"(\\(\(aq|e|-|f[BIPR]))");
    EXPECT_EQ(std::regex_replace(line, escape, "").find('\\'), std::string::npos)
        << where << ": an escape this test does not know: " << line;
    std::string plain;
    std::string rest = line;
    std::smatch match;
    while (std::regex_search(rest, match, escape)) {
        plain += match.prefix();
        const std::string name = match[1];
        // A font change stands for nothing.
        if (name == "(aq") {
            plain += '\'';
        } else if (name == "e") {
            plain += '\\';
        } else if (name == "-") {
            plain += '-';
        }
        rest = match.suffix();
    }
    return plain + rest;
}

// The manual page's examples that begin with a command.
std::vector<Session> manual_page_sessions()
{
    std::vector<Session> sessions;
    const std::vector<std::string> lines = lines_of(read_file(GETTONI_MANUAL));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != ".EX" || i + 1 >= lines.size() || lines[i + 1].rfind("$ ", 0) != 0) {
            continue;
        }
        Session session{"the manual page, line " + std::to_string(i + 2), {}};
        for (++i; i < lines.size() && lines[i] != ".EE"; ++i) {
            session.lines.push_back(without_roff_escapes(lines[i], session.where));
        }
        sessions.push_back(session);
    }
    return sessions;
}

// One command of a session, and the line the user types for it, if any.
struct Step {
    std::string command;
    std::string typed;
};

// A scratch directory that holds a `gettoni` command, which starts the
// gettoni under test, and where the sessions' commands run.
class ScratchDirectory {
public:
    ScratchDirectory() : path_(make_scratch_directory("docs"))
    {
        const std::filesystem::path bin = std::filesystem::path(path_) / "bin";
        std::filesystem::create_directory(bin);
        std::string script = "#!/bin/sh\nexec";
        for (const std::string& word : gettoni_command()) {
            script += " '" + word + "'";
        }
        std::ofstream(bin / "gettoni") << script << " \"$@\"\n";
        std::filesystem::permissions(bin / "gettoni", std::filesystem::perms::owner_all);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }

    // Runs the step's command in a shell in the directory, with `gettoni` on
    // the PATH, and the typed line as its input.
    [[nodiscard]] Result run(const Step& step) const
    {
        Process shell(
            {"sh", "-c",
             "cd '" + path_ + "' || exit 99; PATH='" + path_ + "/bin':\"$PATH\"; " + step.command});
        return shell.finish(step.typed.empty() ? "" : step.typed + "\n");
    }

    // What a terminal would show for the step: the program's output and
    // errors in the order written, with the typed line echoed where the
    // program waited for it.
    [[nodiscard]] std::string screen(const Step& step) const
    {
        std::string out = run({"exec 2>&1; " + step.command, step.typed}).out;
        if (GETTONI_CRLF) {
            out = std::regex_replace(out, std::regex("\r\n"), "\n");
        }
        if (const auto at = out.find(prompt); !step.typed.empty() && at != std::string::npos) {
            out.insert(at + prompt.size(), step.typed + "\n");
        }
        return out;
    }

private:
    std::string path_;
};

// Runs each command of the session and puts together what the terminal
// shows. A line that holds the prompt and then only numbers and blanks is
// what the user typed, which the terminal, not the program, echoes.
std::string replay(const Session& session)
{
    const std::regex typed(R"([-+0-9 \t]+)");
    const ScratchDirectory scratch;
    std::string shown;
    for (std::size_t i = 0; i < session.lines.size(); ++i) {
        Step step{session.lines[i].substr(2), ""};
        std::size_t next = i + 1;
        for (; next < session.lines.size() && session.lines[next].rfind("$ ", 0) != 0; ++next) {
            const std::string& line = session.lines[next];
            if (line.rfind(prompt, 0) == 0 && std::regex_match(line.substr(prompt.size()), typed)) {
                step.typed = line.substr(prompt.size());
            }
        }
        shown += "$ " + step.command + "\n" + scratch.screen(step);
        i = next - 1;
    }
    return shown;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// A rendered manual page keeps no blank at the end of a line.
std::string without_trailing_blanks(const std::string& text)
{
    return std::regex_replace(text, std::regex(" +\n"), "\n");
}

TEST(Documents, ReadmeSessionsShowWhatTheProgramShows)
{
    const std::vector<Session> sessions = readme_sessions();
    ASSERT_GE(sessions.size(), 3U) << "README.md has lost its sample sessions";
    for (const Session& session : sessions) {
        EXPECT_EQ(joined(session.lines), replay(session)) << session.where;
    }
}

TEST(Documents, ManualPageSessionsShowWhatTheProgramShows)
{
    const std::vector<Session> sessions = manual_page_sessions();
    ASSERT_GE(sessions.size(), 4U) << "the manual page has lost its examples";
    for (const Session& session : sessions) {
        EXPECT_EQ(joined(session.lines), without_trailing_blanks(replay(session))) << session.where;
    }
}

// The manifest's first group is what the quick start installs.
TEST(Documents, QuickStartInstallsTheManifestsFirstGroup)
{
    const std::string manifest = read_file(GETTONI_SOURCE_DIR "/.ci/packages");
    std::smatch group;
    ASSERT_TRUE(std::regex_search(manifest, group, std::regex(R"((^|\n)([a-z-]+): *([^\n]*))")))
        << ".ci/packages lists no group";
    const std::string readme = read_file(GETTONI_SOURCE_DIR "/README.md");
    std::smatch quick_start;
    ASSERT_TRUE(std::regex_search(
        readme, quick_start,
        std::regex(R"(apt-get install -y --no-install-recommends ([^&\n]*[^ &\n]) *&&)")))
        << "README.md has no quick start that installs packages";
    EXPECT_EQ(quick_start[1].str(), group[3].str())
        << "README.md's quick start and the group '" << group[2] << "' of .ci/packages differ";
}

// The Debian package's route names, beyond the quick start's packages, the
// manifest's group for it.
TEST(Documents, DebianPackageRouteNamesTheManifestsReleaseGroup)
{
    const std::string manifest = read_file(GETTONI_SOURCE_DIR "/.ci/packages");
    std::smatch group;
    ASSERT_TRUE(std::regex_search(manifest, group, std::regex(R"(\nrelease: *([^\n]*))")))
        << ".ci/packages has no group release";
    const std::string readme =
        std::regex_replace(read_file(GETTONI_SOURCE_DIR "/README.md"), std::regex("\\s+"), " ");
    std::smatch route;
    ASSERT_TRUE(std::regex_search(
        readme, route, std::regex("beyond the quick start's packages it needs `([^`]*)`")))
        << "README.md does not say what the Debian package's route needs";
    EXPECT_EQ(route[1].str(), group[1].str())
        << "README.md's Debian package route and the group release of .ci/packages differ";
}

// A text as a document quotes it: without its line end and the blank
// before it.
std::string as_quoted(const std::string& text)
{
    return std::regex_replace(text, std::regex(" ?\r?\n$"), "");
}

// Every match of the first group of `pattern` in `text`, in order.
std::vector<std::string> all_matches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern);
         match != std::sregex_iterator(); ++match) {
        found.push_back((*match)[1].str());
    }
    return found;
}

std::vector<std::string> sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The errors that the program can write: every "Errore: ..." in its source.
std::vector<std::string> errors_in_the_source()
{
    return sorted(all_matches(read_file(GETTONI_SOURCE_DIR "/src/gettoni.cpp"),
                              std::regex(R"re("(Errore: [^"]*)")re")));
}

std::vector<std::string> quoted_errors()
{
    std::vector<std::string> quoted;
    quoted.reserve(errors.size());
    for (const std::string& error : errors) {
        quoted.push_back(as_quoted(error));
    }
    return sorted(quoted);
}

// The suite's texts hold every error the program's source can write, so
// that a new one reaches the documents' checks below.
TEST(Documents, SuitesTextsHoldEveryErrorOfTheSource)
{
    EXPECT_EQ(quoted_errors(), errors_in_the_source())
        << "tests/texts.h's list of errors and the errors in src/gettoni.cpp differ: "
           "add a new error to that list";
}

// The documents for users quote the program's errors: each quotes every one
// of them, and none quotes one that the program does not write.
TEST(Documents, UserDocumentsQuoteTheProgramsErrors)
{
    const std::vector<std::string> program_errors = errors_in_the_source();
    for (const char* document : {"README.md", "windows/LEGGIMI.txt"}) {
        const std::string text = read_file(std::string(GETTONI_SOURCE_DIR "/") + document);
        for (const std::string& error : program_errors) {
            EXPECT_NE(text.find(error), std::string::npos)
                << document << " does not quote " << error;
        }
        const std::regex quoted("(Errore: [^`\r\n]*)");
        for (const std::string& shown : all_matches(text, quoted)) {
            EXPECT_TRUE(std::find(program_errors.begin(), program_errors.end(), shown) !=
                        program_errors.end())
                << document << " quotes \"" << shown << "\", which the program does not write";
        }
    }
}

// An error as a document gives it: the message, and a cause that makes the
// program write it, as a command or as what the user types, or else only
// in words.
struct ErrorRow {
    std::string message;
    std::string command;
    std::string typed;
    std::string words;
};

// Feeds each row's cause to the program and checks that it writes the row's
// message and exits 1; and that the rows give every error of the program.
// The errors `in_words_alone` may have a cause in words alone.
void expect_row_holds(const ScratchDirectory& scratch, const ErrorRow& row,
                      const std::string& document)
{
    const std::string command = row.command.empty() ? "gettoni" : row.command;
    const std::string cause = row.command.empty() ? "typing " + row.typed : row.command;
    // Standard output goes nowhere: what a row is about is its error.
    const Result result = scratch.run({"{ " + command + "; } >/dev/null", row.typed});
    EXPECT_EQ(as_quoted(result.err), row.message) << document << ": " << cause;
    EXPECT_EQ(result.status, 1) << document << ": " << cause;
}

void expect_rows_hold(const std::vector<ErrorRow>& rows, const std::string& document,
                      const std::vector<std::string>& in_words_alone = {})
{
    std::vector<std::string> messages;
    const ScratchDirectory scratch;
    for (const ErrorRow& row : rows) {
        messages.push_back(row.message);
        if (!row.command.empty() || !row.typed.empty()) {
            expect_row_holds(scratch, row, document);
        } else {
            const bool may = std::find(in_words_alone.begin(), in_words_alone.end(), row.message) !=
                             in_words_alone.end();
            EXPECT_TRUE(may && !row.words.empty())
                << document << " gives no cause for " << row.message;
        }
    }
    EXPECT_EQ(sorted(messages), errors_in_the_source())
        << document << " lacks an error, or repeats one";
}

// README.md's table of errors: a row a message, its cause ending with an
// example command.
TEST(Documents, ReadmeErrorTableHoldsWhatTheProgramDoes)
{
    std::vector<ErrorRow> rows;
    const std::regex row(R"(\| (.*) \| `(Errore: [^`]*)` \|)");
    const std::regex example(R"(`([^`]*)`$)");
    for (const std::string& line : lines_of(read_file(GETTONI_SOURCE_DIR "/README.md"))) {
        std::smatch cells;
        std::smatch command;
        if (std::regex_match(line, cells, row)) {
            const std::string cause = cells[1];
            const bool has_example = std::regex_search(cause, command, example);
            rows.push_back({cells[2],
                            has_example
                                ? std::regex_replace(command[1].str(), std::regex(R"(\\\|)"), "|")
                                : "",
                            "", cause});
        }
    }
    expect_rows_hold(rows, "README.md");
}

// The manual page's DIAGNOSTICA: an entry an error, its text ending with
// "Per esempio" and a command in bold.
TEST(Documents, ManualPageDiagnosticsHoldWhatTheProgramDoes)
{
    const std::string page = read_file(GETTONI_MANUAL);
    const std::size_t from = page.find(".SH DIAGNOSTICA");
    const std::size_t to = page.find(".SH", from + 1);
    ASSERT_NE(from, std::string::npos) << "the manual page has no DIAGNOSTICA";
    std::vector<ErrorRow> rows;
    std::istringstream entries(page.substr(from, to - from));
    std::string text;
    for (std::string line; std::getline(entries, line);) {
        text += line + "\n";
    }
    const std::regex entry(R"re(\.TP\n\.B "([^"]*)"\n([\s\S]*?)(?=\.TP|$))re");
    const std::regex example(R"(Per esempio, \\fB([^\n]*)\\fR\.)");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), entry);
         match != std::sregex_iterator(); ++match) {
        const std::string body = (*match)[2];
        std::smatch command;
        const bool has_example = std::regex_search(body, command, example);
        rows.push_back({without_roff_escapes((*match)[1], "DIAGNOSTICA"),
                        has_example ? without_roff_escapes(command[1], "DIAGNOSTICA") : "", "",
                        body});
    }
    expect_rows_hold(rows, "the manual page");
}

// LEGGIMI.txt's list of errors: an indented message, and under it, further
// indented, its cause, ending with what the pupil types after "per
// esempio scrivi". A pupil at the window cannot meet the errors of the
// streams, and Windows' command prompt has no redirection that causes them,
// so their causes are in words.
TEST(Documents, LeggimiErrorsHoldWhatTheProgramDoes)
{
    std::vector<ErrorRow> rows;
    const std::regex typed(R"(per esempio scrivi (.*)\.$)");
    for (const std::string& line : lines_of(read_file(GETTONI_SOURCE_DIR "/windows/LEGGIMI.txt"))) {
        const std::string text = as_quoted(line + "\n");
        std::smatch found;
        if (text.rfind("    Errore: ", 0) == 0) {
            rows.push_back({text.substr(4), "", "", ""});
        } else if (!rows.empty() && text.rfind("        ", 0) == 0) {
            rows.back().words += text;
            if (std::regex_search(text, found, typed)) {
                rows.back().typed = found[1];
            }
        } else if (!rows.empty() && !text.empty()) {
            break;
        }
    }
    expect_rows_hold(rows, "windows/LEGGIMI.txt",
                     {as_quoted(cannot_read), as_quoted(cannot_write)});
}

// LEGGIMI.txt's first indented block is a session in a console of the
// program's own, down to the line that asks for Enter.
TEST(Documents, LeggimiSessionShowsWhatTheProgramShows)
{
    std::vector<std::string> session;
    for (const std::string& line : lines_of(read_file(GETTONI_SOURCE_DIR "/windows/LEGGIMI.txt"))) {
        if (line.rfind("    ", 0) == 0) {
            session.push_back(as_quoted(line.substr(4) + "\n"));
        } else if (!session.empty()) {
            break;
        }
    }
    EXPECT_EQ(session,
              (std::vector<std::string>{prompt + "17 5", as_quoted(share_line("3")),
                                        as_quoted(remainder_line("2")), as_quoted(press_enter)}));
}

// The page's buttons that the README names are the page's own.
TEST(Documents, ReadmeNamesThePagesButtons)
{
    const std::string page = read_file(GETTONI_SOURCE_DIR "/web/page/index.html");
    const std::string readme =
        std::regex_replace(read_file(GETTONI_SOURCE_DIR "/README.md"), std::regex("\\s+"), " ");
    const std::vector<std::string> named =
        all_matches(readme, std::regex(R"re(the button "([^"]*)")re"));
    EXPECT_FALSE(named.empty()) << "README.md names no button of the page";
    for (const std::string& button : named) {
        EXPECT_TRUE(std::regex_search(page, std::regex("<button [^>]*>" + button + "[ <]")))
            << "the page has no button \"" << button << "\"";
    }
}

// The benchmark's yardstick, bench/baseline.c, writes the program's texts.
TEST(Documents, BenchmarkBaselineWritesTheProgramsTexts)
{
    const std::string baseline = read_file(GETTONI_SOURCE_DIR "/bench/baseline.c");
    const auto as_c = [](const std::string& text) {
        return "\"" + text.substr(0, text.size() - line_end.size()) + "\\n\"";
    };
    for (const std::string& text :
         {"\"" + prompt + "\"", as_c(share_line("%d")), as_c(remainder_line("%d"))}) {
        EXPECT_NE(baseline.find(text), std::string::npos) << "bench/baseline.c lacks " << text;
    }
}

// web/screenshot.png shows the page after `17 0`, so it is made again
// whenever what it shows may change: it records the paths of the page's
// files that make it and the SHA-256 of their bytes, then of the program's
// texts that it shows, each with a line end (web/remake-screenshot.mjs),
// which must be theirs today. The rest of the program's source is not in
// the picture.
TEST(Documents, ScreenshotShowsTodaysPage)
{
    const std::string shot = read_file(GETTONI_SOURCE_DIR "/web/screenshot.png");
    const std::string key = std::string("tEXtgettoni-page") + '\0';
    const std::size_t at = shot.find(key);
    ASSERT_TRUE(at != std::string::npos && at >= 4)
        << "web/screenshot.png does not say which page it shows";
    // The chunk's text alone, by the length before it: the checksum after
    // it may read as letters.
    std::size_t length = 0;
    for (std::size_t i = at - 4; i < at; ++i) {
        length = length * 256 + static_cast<unsigned char>(shot[i]);
    }
    std::smatch recorded;
    const std::string text = shot.substr(at + key.size(), length - (key.size() - 4));
    ASSERT_TRUE(std::regex_match(text, recorded, std::regex("([0-9a-f]{64}) ([a-z/. ]+[a-z])")))
        << "web/screenshot.png does not name the files that make what it shows";
    // The texts as the page shows them, each on a line of its own.
    const auto shown = [](const std::string& line) {
        const bool ends =
            line.size() >= line_end.size() &&
            line.compare(line.size() - line_end.size(), line_end.size(), line_end) == 0;
        return line.substr(0, line.size() - (ends ? line_end.size() : 0));
    };
    Process sha256sum({"sh", "-c",
                       "cd '" GETTONI_SOURCE_DIR "' && { cat " + recorded[2].str() +
                           R"(; printf '%s\n' "$1" "$2"; } | sha256sum)",
                       "sh", shown(prompt), shown(zero_boys)});
    const Result today = sha256sum.finish("");
    ASSERT_EQ(today.status, 0) << today.err;
    EXPECT_EQ(recorded[1].str(), today.out.substr(0, 64))
        << "web/screenshot.png shows an older page than " << recorded[2]
        << " and the program's texts make: remake it as BUILDING.md says";
}

// Each route of the README that installs more than the quick start names
// the lines of .ci/packages that BUILDING.md's table of presets gives its
// preset, the quick start's own line aside; a clause may say, within the
// sentence, what the preset makes.
TEST(Documents, ReadmeRoutesInstallTheLinesBuildingNames)
{
    const std::string readme =
        std::regex_replace(read_file(GETTONI_SOURCE_DIR "/README.md"), std::regex("\\s+"), " ");
    const std::string building = read_file(GETTONI_SOURCE_DIR "/BUILDING.md");
    const std::regex route(
        R"(For `cmake --workflow --preset ([a-z0-9-]+)`(?:, which (?:[^`.]|`[^`]*`)*)?, `bash \.ci/install ([a-z -]+)` installs)");
    std::vector<std::string> presets;
    for (auto match = std::sregex_iterator(readme.begin(), readme.end(), route);
         match != std::sregex_iterator(); ++match) {
        const std::string preset = (*match)[1];
        presets.push_back(preset);
        std::smatch row;
        ASSERT_TRUE(std::regex_search(
            building, row,
            std::regex("\n\\| `" + preset + "` \\|[^\n]*\\| `program`((, `[a-z-]+`)*) \\|\n")))
            << "BUILDING.md's table of presets gives no lines for " << preset;
        const std::string lines = std::regex_replace(
            std::regex_replace(row[1].str(), std::regex("`, `"), " "), std::regex("^, `|`$"), "");
        EXPECT_EQ((*match)[2].str(), lines)
            << "README.md's route for " << preset << " and its row in BUILDING.md name other lines";
    }
    EXPECT_EQ(sorted(presets), (std::vector<std::string>{"portable", "wasi", "windows"}))
        << "README.md's routes that name what they install";
}

}  // namespace

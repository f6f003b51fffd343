// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// The documents show the program at work. Every sample session in the README
// and in the manual page is run against the program, command by command, in
// a shell, and must show what the program shows; and the README's quick start
// must install the packages that the project's manifest lists for it.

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
    std::ifstream file(path, std::ios::binary);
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
        plain += name == "(aq" ? "'" : name == "e" ? "\\" : name == "-" ? "-" : "";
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

    // What a terminal would show for the step: the program's output and
    // errors in the order written, with the typed line echoed where the
    // program waited for it.
    [[nodiscard]] std::string screen(const Step& step) const
    {
        Process shell({"sh", "-c",
                       "cd '" + path_ + "' || exit 99; PATH='" + path_ +
                           "/bin':\"$PATH\"; exec 2>&1; " + step.command});
        std::string out = shell.finish(step.typed.empty() ? "" : step.typed + "\n").out;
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

// A text as a document quotes it: without its line end and the blank
// before it.
std::string as_quoted(const std::string& text)
{
    return std::regex_replace(text, std::regex(" ?\r?\n$"), "");
}

// The documents for users quote the program's errors: each quotes every one
// of them, and none quotes one that the program does not write.
TEST(Documents, UserDocumentsQuoteTheProgramsErrors)
{
    const std::vector<std::string> errors = {not_two_integers, zero_boys, share_too_large,
                                             cannot_read, cannot_write};
    for (const char* document : {"README.md", "windows/LEGGIMI.txt"}) {
        const std::string text = read_file(std::string(GETTONI_SOURCE_DIR "/") + document);
        for (const std::string& error : errors) {
            EXPECT_NE(text.find(as_quoted(error)), std::string::npos)
                << document << " does not quote " << as_quoted(error);
        }
        const std::regex quoted("Errore: [^`\r\n]*");
        for (auto match = std::sregex_iterator(text.begin(), text.end(), quoted);
             match != std::sregex_iterator(); ++match) {
            const std::string shown = match->str();
            EXPECT_TRUE(
                std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& error) { return as_quoted(error) == shown; }))
                << document << " quotes \"" << shown << "\", which the program does not write";
        }
    }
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

}  // namespace

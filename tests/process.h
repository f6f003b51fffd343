// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

// Starts a program as a separate process, as a user would, with its standard
// streams connected as a test asks, and collects the exact bytes it writes
// and how it ends. POSIX calls only.

#ifndef GETTONI_TESTS_PROCESS_H
#define GETTONI_TESTS_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// What the child's standard input and output are connected to. An input file
// is a regular file that holds the input, shared with the child through one
// open file description, so that its offset tells how far the child read. A
// terminal is a pseudo-terminal that the child has as both standard input
// and standard output: Stdin::terminal implies Stdout::terminal. An output
// file is an empty regular file shared with the child through one open file
// description, as a shell's > opens it, so whatever writes to it after the
// child goes on where the child stopped. A capped file is an output file
// that takes a given number of bytes; writing past them fails, as on a full
// disk. An appended file already holds text, and the child has it open for
// appending, as a shell's >> opens it. A pipe whose reader has gone takes
// no write. Standard error is a pipe, or closed.
enum class Stdin : std::uint8_t { pipe, file, closed, directory, write_only, terminal };
enum class Stdout : std::uint8_t {
    pipe,
    dev_full,
    closed,
    file,
    capped_file,
    appended_file,
    reader_gone,
    terminal
};
enum class Stderr : std::uint8_t { pipe, closed };

struct Result {
    std::string out;  // what reached the pipe, or the whole file
    std::string err;
    int status;  // the exit status, or 128 + the signal that ended the process
    std::optional<off_t> offset = std::nullopt;  // the input file's, once the child has ended
};

bool operator==(const Result& a, const Result& b);
void PrintTo(const Result& r, std::ostream* os);

class Process {
public:
    // `file_size` is the capped file's size, and `file_input` the input
    // file's contents or the text that the appended file holds before; other
    // connections ignore them.
    explicit Process(std::vector<std::string> argv, Stdin in = Stdin::pipe,
                     Stdout out = Stdout::pipe, std::size_t file_size = 0,
                     std::string_view file_input = {}, Stderr err = Stderr::pipe);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    // Reads standard output until it holds `size` bytes, the child closes it
    // or the time is up, without writing anything to the child.
    std::string read_output(std::size_t size, std::chrono::milliseconds limit);

    // Waits until the child, or the emulator that runs it, is blocked in a
    // read, or the time is up. Linux tells through /proc.
    void wait_until_reading(std::chrono::milliseconds limit) const;

    // Closes the terminal's other side, as when its window is closed: the
    // child's reads from it then fail (EIO). A read begun after the hang-up
    // gets end of input instead.
    void hang_up();

    // Writes `input` and closes standard input, collects both outputs until
    // the child closes them, and waits for it to exit. A child that has not
    // finished within the limit is killed and reported as a failure.
    Result finish(std::string_view input,
                  std::chrono::milliseconds limit = std::chrono::seconds(60));

private:
    void feed(std::string_view& rest);
    Result reap();

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    int input_file_ = -1;  // its offset is read once the child has ended
    int file_ = -1;        // the output file, read back once the child has ended
    std::string out_;
    std::string err_;
};

// The offset of an input file once `taken`, from its start, has been read.
inline off_t offset_after(const std::string& taken)
{
    return static_cast<off_t>(taken.size());
}

// Makes a new directory in the temporary directory (TMPDIR, or /tmp), named
// after `name`, and gives its path.
std::string make_scratch_directory(const std::string& name);

// The seed of this run's random choices: GETTONI_SEED from the environment,
// or else one drawn at the first call and put there, so that a launcher
// that draws choices of its own draws them from it too. It is printed at
// the first call, so that any run can be replayed.
std::uint64_t run_seed();

// The command that starts the gettoni under test with `arguments`: the
// program, after its launcher and the launcher's arguments when it has one.
// The program is the one GETTONI_TEST_PROGRAM names in the environment, or
// else the one the build chose; GETTONI_TEST_LAUNCHER, words separated by
// blanks, likewise replaces the launcher.
std::vector<std::string> gettoni_command(std::vector<std::string> arguments = {});

// Runs the gettoni under test on `input`, through the pipe or from the input
// file, to its end.
Result run(const std::string& input, Stdin in = Stdin::pipe, Stdout out = Stdout::pipe,
           std::size_t file_size = 0);

#endif

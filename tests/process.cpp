// SPDX-FileCopyrightText: 2026 The gettoni authors
// SPDX-License-Identifier: MIT

#include "process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

// POSIX declares environ in no header; glibc's unistd.h does, for GNU programs.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables,readability-redundant-declaration)
extern char** environ;

namespace {

std::runtime_error system_error(const std::string& what, int error = errno)
{
    return std::runtime_error(what + ": " + std::strerror(error));
}

void close_fd(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// A pipe whose ends are not inherited by the programs it starts: only the
// end each child is given stays open in it.
std::array<int, 2> make_pipe()
{
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) {
        throw system_error("pipe");
    }
    for (const int fd : ends) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return ends;
}

// A template for mkstemp or mkdtemp in the temporary directory.
std::string temporary(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/gettoni-" + name +
           "-XXXXXX";
}

// An unnamed regular file: removed at once, it lives while it is open.
int make_scratch_file()
{
    std::string path = temporary("output");
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        throw system_error("mkstemp " + path);
    }
    unlink(path.c_str());
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

// Writes the whole of `text` and goes back to the file's start.
void write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0) {
            throw system_error("write");
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    lseek(fd, 0, SEEK_SET);
}

int milliseconds_until(std::chrono::steady_clock::time_point deadline)
{
    const auto left = deadline - std::chrono::steady_clock::now();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
}

// Appends what can be read now; closes the descriptor at end of file.
void drain(int& fd, std::string& into)
{
    std::array<char, 65536> buffer{};
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n > 0) {
        into.append(buffer.data(), static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        close_fd(fd);
    }
}

// The whole of a file, from its start.
std::string contents(int fd)
{
    std::string text;
    std::array<char, 65536> buffer{};
    off_t at = 0;
    ssize_t n = 0;
    while ((n = pread(fd, buffer.data(), buffer.size(), at)) > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// Limits the size of the files that this process and the children it starts
// from now on may write, until the object goes; a write past the limit then
// fails with EFBIG instead of raising SIGXFSZ, which is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t size)
    {
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || getrlimit(RLIMIT_FSIZE, &saved_) != 0) {
            throw system_error("cannot limit the size of files");
        }
        rlimit limited = saved_;
        limited.rlim_cur = static_cast<rlim_t>(size);
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
            throw system_error("setrlimit");
        }
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

}  // namespace

std::string make_scratch_directory(const std::string& name)
{
    std::string path = temporary(name);
    if (mkdtemp(path.data()) == nullptr) {
        throw system_error("mkdtemp " + path);
    }
    return path;
}

bool operator==(const Result& a, const Result& b)
{
    return a.out == b.out && a.err == b.err && a.status == b.status && a.offset == b.offset;
}

void PrintTo(const Result& r, std::ostream* os)
{
    *os << "{ out: " << testing::PrintToString(r.out) << ", err: " << testing::PrintToString(r.err)
        << ", status: " << r.status;
    if (r.offset) {
        *os << ", offset: " << *r.offset;
    }
    *os << " }";
}

Process::Process(std::vector<std::string> argv, Stdin in, Stdout out, std::size_t file_size,
                 std::string_view file_input, Stderr err)
{
    // A program may exit without reading all its input; writing the rest
    // must then fail with EPIPE rather than kill the tests.
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        throw std::runtime_error("cannot ignore SIGPIPE");
    }
    const std::array<int, 2> to_child = make_pipe();
    const std::array<int, 2> from_child = make_pipe();
    const std::array<int, 2> err_from_child = make_pipe();
    if (out == Stdout::file || out == Stdout::capped_file || out == Stdout::appended_file) {
        file_ = make_scratch_file();
    }
    if (out == Stdout::appended_file) {
        // With the offset at the start, only appending keeps the text.
        write_all(file_, file_input);
        lseek(file_, 0, SEEK_SET);
        fcntl(file_, F_SETFL, O_APPEND);
    }
    if (in == Stdin::file) {
        input_file_ = make_scratch_file();
        write_all(input_file_, file_input);
    }
    std::string terminal_name;
    int terminal = -1;
    if (in == Stdin::terminal) {
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
            throw system_error("posix_openpt");
        }
        fcntl(terminal, F_SETFD, FD_CLOEXEC);
        terminal_name = ptsname(terminal);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    switch (in) {
    case Stdin::pipe:
        posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        break;
    case Stdin::file:
        posix_spawn_file_actions_adddup2(&actions, input_file_, 0);
        break;
    case Stdin::closed:
        posix_spawn_file_actions_addclose(&actions, 0);
        break;
    case Stdin::directory:
        posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY, 0);
        break;
    case Stdin::write_only:
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_WRONLY, 0);
        break;
    case Stdin::terminal:
        posix_spawn_file_actions_addopen(&actions, 0, terminal_name.c_str(), O_RDWR | O_NOCTTY, 0);
        break;
    }
    switch (in == Stdin::terminal ? Stdout::terminal : out) {
    case Stdout::pipe:
    case Stdout::reader_gone:
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        break;
    case Stdout::dev_full:
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
    case Stdout::closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    case Stdout::file:
    case Stdout::capped_file:
    case Stdout::appended_file:
        posix_spawn_file_actions_adddup2(&actions, file_, 1);
        break;
    case Stdout::terminal:
        posix_spawn_file_actions_adddup2(&actions, 0, 1);
        break;
    }
    if (err == Stderr::closed) {
        posix_spawn_file_actions_addclose(&actions, 2);
    } else {
        posix_spawn_file_actions_adddup2(&actions, err_from_child[1], 2);
    }

    // The child gets the default SIGPIPE back; SIGXFSZ stays ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (auto& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    std::optional<FileSizeLimit> limit;
    if (out == Stdout::capped_file) {
        limit.emplace(file_size);
    }
    const int failed = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ);
    limit.reset();
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    close(to_child[0]);
    close(from_child[1]);
    close(err_from_child[1]);
    stdin_ = to_child[1];
    stdout_ = from_child[0];
    stderr_ = err_from_child[0];
    if (out == Stdout::reader_gone) {
        close_fd(stdout_);
    }
    if (terminal >= 0) {
        close_fd(stdout_);
        stdout_ = terminal;
    }
    fcntl(stdin_, F_SETFL, O_NONBLOCK);
    if (failed != 0) {
        pid_ = -1;
        throw system_error(argv[0], failed);
    }
}

Process::~Process()
{
    for (int* fd : {&stdin_, &stdout_, &stderr_, &input_file_, &file_}) {
        close_fd(*fd);
    }
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string Process::read_output(std::size_t size, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (out_.size() < size && stdout_ >= 0) {
        pollfd ready{stdout_, POLLIN, 0};
        const int left = milliseconds_until(deadline);
        if (left <= 0 || poll(&ready, 1, left) <= 0) {
            break;
        }
        drain(stdout_, out_);
    }
    return out_;
}

void Process::wait_until_reading(std::chrono::milliseconds limit) const
{
    // /proc/PID/syscall begins with the number of the call the process is
    // blocked in. A launcher may read the input through another descriptor.
    const std::string reading = std::to_string(SYS_read) + " ";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream syscall("/proc/" + std::to_string(pid_) + "/syscall");
        std::string call;
        std::getline(syscall, call);
        if (call.rfind(reading, 0) == 0) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Process::hang_up()
{
    close_fd(stdout_);
}

Result Process::finish(std::string_view input, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (input.empty()) {
        close_fd(stdin_);
    }
    while (stdout_ >= 0 || stderr_ >= 0) {
        std::vector<pollfd> ends;
        for (const auto& [fd, events] :
             {std::pair{stdin_, POLLOUT}, {stdout_, POLLIN}, {stderr_, POLLIN}}) {
            if (fd >= 0) {
                ends.push_back({fd, static_cast<short>(events), 0});
            }
        }
        const int left = milliseconds_until(deadline);
        if (left <= 0) {
            ADD_FAILURE() << "the program did not finish within " << limit.count() << " ms";
            break;
        }
        if (poll(ends.data(), ends.size(), left) < 0 && errno != EINTR) {
            throw system_error("poll");
        }
        for (const pollfd& end : ends) {
            if (end.revents == 0) {
                continue;
            }
            if (end.fd == stdin_) {
                feed(input);
            } else if (end.fd == stdout_) {
                drain(stdout_, out_);
            } else {
                drain(stderr_, err_);
            }
        }
    }
    return reap();
}

// Writes as much of the rest of the input as the pipe takes now, and closes
// it once all is written or the child has closed its end (EPIPE: it ended
// without reading everything, which it is allowed to do).
void Process::feed(std::string_view& rest)
{
    const ssize_t n = write(stdin_, rest.data(), rest.size());
    if (n > 0) {
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (rest.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close_fd(stdin_);
    }
}

// Waits for the child, first killing it if it is still running.
Result Process::reap()
{
    close_fd(stdin_);
    if (stdout_ >= 0 || stderr_ >= 0) {
        kill(pid_, SIGKILL);
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (file_ >= 0) {
        out_ = contents(file_);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::optional<off_t> offset;
    if (input_file_ >= 0) {
        offset = lseek(input_file_, 0, SEEK_CUR);
    }
    return {out_, err_, code, offset};
}

std::uint64_t run_seed()
{
    static const std::uint64_t seed = [] {
        const char* given = std::getenv("GETTONI_SEED");
        const std::uint64_t chosen = given != nullptr && *given != '\0'
                                         ? std::strtoull(given, nullptr, 10)
                                         : std::random_device{}();
        setenv("GETTONI_SEED", std::to_string(chosen).c_str(), 1);
        std::cout << "GETTONI_SEED=" << chosen << std::endl;
        return chosen;
    }();
    return seed;
}

std::vector<std::string> gettoni_command(std::vector<std::string> arguments)
{
    run_seed();
    std::vector<std::string> command = GETTONI_LAUNCHER;
    if (const char* launcher = std::getenv("GETTONI_TEST_LAUNCHER");
        launcher != nullptr && *launcher != '\0') {
        command.clear();
        std::istringstream words(launcher);
        for (std::string word; words >> word;) {
            command.push_back(word);
        }
    }
    const char* chosen = std::getenv("GETTONI_TEST_PROGRAM");
    command.emplace_back(chosen != nullptr && *chosen != '\0' ? chosen : GETTONI_PROGRAM);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

Result run(const std::string& input, Stdin in, Stdout out, std::size_t file_size)
{
    if (in == Stdin::file) {
        return Process(gettoni_command(), in, out, file_size, input).finish("");
    }
    return Process(gettoni_command(), in, out, file_size).finish(input);
}

// Runs the built gettoni as a separate process, as a user would, and checks
// the exact bytes of its standard output and standard error and its exit
// status.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const std::string prompt = "Numero di gettoni e di ragazzi: ";
const std::string not_two_integers =
    "Errore: servono due numeri interi, da -2147483648 a 2147483647.\n";
const std::string zero_boys = "Errore: il numero di ragazzi non può essere zero.\n";
const std::string share_too_large = "Errore: la quota di ogni ragazzo supera 2147483647 gettoni.\n";
const std::string cannot_write = "Errore: impossibile scrivere sull'uscita standard.\n";

std::string answer(const std::string& quota, const std::string& avanzo)
{
    return prompt + "Ad ogni ragazzo spettano " + quota + " gettoni \n" + "e ne avanzano " +
           avanzo + "\n";
}

// What the child's standard input and output are connected to.
enum class Stdin { pipe, closed };
enum class Stdout { pipe, dev_full, closed };

struct Result {
    std::string out;
    std::string err;
    int status;  // the exit status, or 128 + the signal that ended the process
};

bool operator==(const Result& a, const Result& b)
{
    return a.out == b.out && a.err == b.err && a.status == b.status;
}

void PrintTo(const Result& r, std::ostream* os)
{
    *os << "{ out: " << testing::PrintToString(r.out) << ", err: " << testing::PrintToString(r.err)
        << ", status: " << r.status << " }";
}

// A program started with its standard streams on pipes. The helper that all
// tests use to run a process: start it, optionally read its output while it
// waits, then feed it the input and collect everything until it exits.
class Process {
public:
    explicit Process(std::vector<std::string> argv, Stdin in = Stdin::pipe,
                     Stdout out = Stdout::pipe)
    {
        // A program may exit without reading all its input; writing the
        // rest must then fail with EPIPE rather than kill the tests.
        if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
            throw std::runtime_error("cannot ignore SIGPIPE");
        }
        std::array<int, 2> to_child{};
        std::array<int, 2> from_child{};
        std::array<int, 2> err_from_child{};
        if (pipe2(to_child.data(), O_CLOEXEC) != 0 || pipe2(from_child.data(), O_CLOEXEC) != 0 ||
            pipe2(err_from_child.data(), O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (in == Stdin::pipe) {
            posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
        } else {
            posix_spawn_file_actions_addclose(&actions, 0);
        }
        if (out == Stdout::pipe) {
            posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
        } else if (out == Stdout::dev_full) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        } else {
            posix_spawn_file_actions_addclose(&actions, 1);
        }
        posix_spawn_file_actions_adddup2(&actions, err_from_child[1], 2);

        // The child gets the default SIGPIPE back.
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
        const int failed =
            posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);

        close(to_child[0]);
        close(from_child[1]);
        close(err_from_child[1]);
        stdin_ = to_child[1];
        stdout_ = from_child[0];
        stderr_ = err_from_child[0];
        fcntl(stdin_, F_SETFL, O_NONBLOCK);
        if (failed != 0) {
            pid_ = -1;
            throw std::runtime_error(argv[0] + ": " + std::strerror(failed));
        }
    }

    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    ~Process()
    {
        for (int* fd : {&stdin_, &stdout_, &stderr_}) {
            close_fd(*fd);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Reads standard output until it holds `size` bytes, the child closes it
    // or the time is up, without writing anything to the child.
    std::string read_output(std::size_t size, std::chrono::milliseconds limit)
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

    // Writes `input` and closes standard input, collects both outputs until
    // the child closes them, and waits for it to exit. A child that has not
    // finished within the limit is killed and reported as a failure.
    Result finish(std::string_view input,
                  std::chrono::milliseconds limit = std::chrono::seconds(60))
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
                throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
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

private:
    static int milliseconds_until(std::chrono::steady_clock::time_point deadline)
    {
        const auto left = deadline - std::chrono::steady_clock::now();
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
    }

    static void close_fd(int& fd)
    {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }

    // Writes as much of the rest of the input as the pipe takes now, and
    // closes it once all is written or the child has closed its end (EPIPE:
    // it ended without reading everything, which it is allowed to do).
    void feed(std::string_view& rest)
    {
        const ssize_t n = write(stdin_, rest.data(), rest.size());
        if (n > 0) {
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        if (rest.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            close_fd(stdin_);
        }
    }

    // Appends what can be read now; closes the descriptor at end of file.
    static void drain(int& fd, std::string& into)
    {
        std::array<char, 65536> buffer{};
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            into.append(buffer.data(), static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close_fd(fd);
        }
    }

    // Waits for the child, first killing it if it is still running.
    Result reap()
    {
        close_fd(stdin_);
        if (stdout_ >= 0 || stderr_ >= 0) {
            kill(pid_, SIGKILL);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return {out_, err_, code};
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string out_;
    std::string err_;
};

Result run(const std::string& input, Stdin in = Stdin::pipe, Stdout out = Stdout::pipe)
{
    return Process({GETTONI_PROGRAM}, in, out).finish(input);
}

// Names each row of a case table in its test's name, as in
// Dialogue/Shares.PrintsQuotaAndRemainder/TwoLines.
template <class Row>
std::string row_name(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// ---------------------------------------------------------------------------
// Inputs that yield two integers and a defined division.

struct Share {
    const char* name;
    std::string input;
    std::string quota;
    std::string avanzo;
};

void PrintTo(const Share& row, std::ostream* os)
{
    *os << testing::PrintToString(row.input);
}

class Shares : public testing::TestWithParam<Share> {};

TEST_P(Shares, PrintsQuotaAndRemainder)
{
    const Share& c = GetParam();
    EXPECT_EQ(run(c.input), (Result{answer(c.quota, c.avanzo), "", 0}))
        << "input: " << testing::PrintToString(c.input);
}

const std::vector<Share> shares = {
    // Truncation toward zero; the remainder takes the sign of the tokens.
    {"Uneven", "17 5\n", "3", "2"},
    {"Exact", "15 5\n", "3", "0"},
    {"QuotaOneStaysPlural", "6 5\n", "1", "1"},
    {"FewerTokensThanBoys", "3 5\n", "0", "3"},
    {"NoTokens", "0 5\n", "0", "0"},
    {"NegativeTokens", "-17 5\n", "-3", "-2"},
    {"NegativeBoys", "17 -5\n", "-3", "2"},
    {"BothNegative", "-17 -5\n", "3", "-2"},
    {"OneBoy", "17 1\n", "17", "0"},
    {"MinusOneBoy", "17 -1\n", "-17", "0"},
    // How the two numbers may be written.
    {"TwoLines", "17\n5\n", "3", "2"},
    {"BlanksAndTabsFirst", " \t 17\t \t5\n", "3", "2"},
    {"EveryWhitespaceKind", "\n\r\v\f 17 \t\n\r\v\f5", "3", "2"},
    {"CarriageReturnLineEnds", "17\r\n5\r\n", "3", "2"},
    {"NoFinalLineEnd", "17 5", "3", "2"},
    {"PlusSigns", "+17 +5\n", "3", "2"},
    {"LeadingZerosAreDecimal", "010 003\n", "3", "1"},
    {"MinusZeroTokens", "-0 5\n", "0", "0"},
    // Reading stops at the first character that cannot continue a number.
    {"DecimalPointEndsSecondNumber", "17 5.9\n", "3", "2"},
    {"LetterEndsSecondNumber", "17 5abc\n", "3", "2"},
    {"ThirdNumberIgnored", "17 5 9\n", "3", "2"},
    {"RestOfInputIgnored", "17 5\nciao, questo non si legge\n", "3", "2"},
    {"HexPrefixIsNotHex", "17 5x1F\n", "3", "2"},
    // The ends of the 32-bit range.
    {"LargestTokens", "2147483647 1\n", "2147483647", "0"},
    {"SmallestTokens", "-2147483648 1\n", "-2147483648", "0"},
    {"SmallestTokensByLargestBoys", "-2147483648 2147483647\n", "-1", "-1"},
    {"LargestTokensBySmallestBoys", "2147483647 -2147483648\n", "0", "2147483647"},
    {"SmallestByMinusTwo", "-2147483648 -2\n", "1073741824", "0"},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, Shares, testing::ValuesIn(shares), row_name<Share>);

// ---------------------------------------------------------------------------
// Inputs the program refuses, and outputs it cannot write. Each ends with one
// line on standard error and exit status 1; standard output holds the prompt
// and nothing more.

struct Refusal {
    const char* name;
    std::string input;
    std::string message;
    Stdin in = Stdin::pipe;
    Stdout out = Stdout::pipe;
};

void PrintTo(const Refusal& row, std::ostream* os)
{
    *os << testing::PrintToString(row.input);
}

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, ExplainOnStandardErrorAndExitOne)
{
    const Refusal& c = GetParam();
    // Output that cannot be written is not captured, so nothing is expected.
    const std::string out = c.out == Stdout::pipe ? prompt : "";
    EXPECT_EQ(run(c.input, c.in, c.out), (Result{out, c.message, 1}))
        << "input: " << testing::PrintToString(c.input);
}

const std::vector<Refusal> refusals = {
    {"EmptyInput", "", not_two_integers},
    {"ClosedInput", "", not_two_integers, Stdin::closed},
    {"OnlyWhitespace", " \t\n\n", not_two_integers},
    {"OneNumberThenEnd", "17\n", not_two_integers},
    {"LetterFirst", "a 5\n", not_two_integers},
    {"LetterSecond", "17 b\n", not_two_integers},
    {"CommaSeparated", "17,5\n", not_two_integers},
    {"DecimalPointEndsFirstNumber", "17.5 3\n", not_two_integers},
    {"LoneSign", "- 5\n", not_two_integers},
    {"DoubledSign", "--17 5\n", not_two_integers},
    {"NulByte", std::string("17 \0 5\n", 7), not_two_integers},
    {"TokensAboveRange", "2147483648 1\n", not_two_integers},
    {"TokensBelowRange", "-2147483649 1\n", not_two_integers},
    {"BoysFarAboveRange", "17 99999999999999999999999\n", not_two_integers},
    {"ZeroBoys", "17 0\n", zero_boys},
    {"ZeroTokensZeroBoys", "0 0\n", zero_boys},
    {"MinusZeroBoys", "17 -000\n", zero_boys},
    {"ShareAboveRange", "-2147483648 -1\n", share_too_large},
    {"OutputOnFullDisk", "17 5\n", cannot_write, Stdin::pipe, Stdout::dev_full},
    {"OutputClosed", "17 5\n", cannot_write, Stdin::pipe, Stdout::closed},
};

INSTANTIATE_TEST_SUITE_P(Dialogue, Refusals, testing::ValuesIn(refusals), row_name<Refusal>);

// ---------------------------------------------------------------------------

// A prompt left in the output buffer would only appear once input arrives,
// so read it while the program is still waiting for its first byte.
TEST(Dialogue, PromptIsShownBeforeAnyInput)
{
    Process gettoni({GETTONI_PROGRAM});
    EXPECT_EQ(gettoni.read_output(prompt.size(), std::chrono::seconds(10)), prompt);
    EXPECT_EQ(gettoni.finish("17 5\n"), (Result{answer("3", "2"), "", 0}));
}

TEST(Dialogue, IgnoresCommandLineArguments)
{
    Process gettoni({GETTONI_PROGRAM, "--help", "0", "x"});
    EXPECT_EQ(gettoni.finish("17 5\n"), (Result{answer("3", "2"), "", 0}));
}

// ---------------------------------------------------------------------------
// Long input: the program reads through it in constant memory, so only the
// answer is checked here; the memory figures belong to the benchmark.

TEST(LongInput, WhitespaceBeforeTheNumbers)
{
    const std::string kinds = " \t\n\v\f\r";
    std::string input;
    for (std::size_t i = 0; i < (4U << 20); ++i) {
        input += kinds[i % kinds.size()];
    }
    EXPECT_EQ(run(input + "17 5\n"), (Result{answer("3", "2"), "", 0}));
}

TEST(LongInput, LeadingZeros)
{
    const std::string zeros(1U << 20, '0');
    EXPECT_EQ(run(zeros + "17 " + zeros + "5\n"), (Result{answer("3", "2"), "", 0}));
}

TEST(LongInput, NumberFarOutOfRange)
{
    EXPECT_EQ(run("1" + std::string(1U << 20, '7') + " 5\n"),
              (Result{prompt, not_two_integers, 1}));
}

// ---------------------------------------------------------------------------
// Random inputs from a small grammar, checked against a model of the reading
// rules that shares nothing with the stream extraction the program uses.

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
        magnitude = std::min(magnitude * 10 + (text[at] - '0'), past_any_int);
        ++at;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (at == digits || value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return value;
}

Result model(const std::string& input)
{
    std::size_t at = 0;
    const auto gettoni = scan_integer(input, at);
    const auto ragazzi = gettoni ? scan_integer(input, at) : std::nullopt;
    if (!ragazzi) {
        return {prompt, not_two_integers, 1};
    }
    if (*ragazzi == 0) {
        return {prompt, zero_boys, 1};
    }
    const std::int64_t quota = *gettoni / *ragazzi;
    if (quota > INT32_MAX) {
        return {prompt, share_too_large, 1};
    }
    return {answer(std::to_string(quota), std::to_string(*gettoni % *ragazzi)), "", 0};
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

// ---------------------------------------------------------------------------
// The manual page: it must render cleanly and quote the program's own texts,
// the same ones the tables above check the program against, so that the two
// cannot drift apart.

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
    for (std::string line : {prompt, not_two_integers, zero_boys, share_too_large, cannot_write}) {
        // A rendered page keeps no blank or line end at the end of a line.
        while (line.back() == ' ' || line.back() == '\n') {
            line.pop_back();
        }
        EXPECT_NE(page.out.find(line), std::string::npos)
            << "the manual page does not quote " << testing::PrintToString(line);
    }
}

// Set GETTONI_SEED to replay a failure and GETTONI_CASES to try more inputs.
TEST(Randomized, MatchesModel)
{
    const std::uint64_t seed = setting("GETTONI_SEED", std::random_device{}());
    const std::uint64_t cases = setting("GETTONI_CASES", 1000);
    SCOPED_TRACE("GETTONI_SEED=" + std::to_string(seed));
    Grammar grammar(seed);
    for (std::uint64_t i = 0; i < cases && !HasFailure(); ++i) {
        const std::string input = grammar.input();
        EXPECT_EQ(run(input), model(input))
            << "case " << i << ", input: " << testing::PrintToString(input);
    }
}

}  // namespace

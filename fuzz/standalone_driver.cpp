// Runs a fuzz target without libFuzzer, so the normal build (gcc, no sanitizers needed) can check
// every target in ./test: it replays the seed corpus, then mutates those inputs for a few seconds
// from a fixed seed. tools/fuzz is the real, coverage-guided run.
//
//   fuzz_scene [--seconds S] [--seed N] [--max-len BYTES] [--runs N] PATH...
//
// PATH is a seed file or a folder of them. When a target crashes or throws, the input it was given
// is written to ./crash-<target>-<seed>.bin first, so the failure can be replayed (pass that file).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// What the target is being given now, for the crash handler.
const Bytes* gCurrent = nullptr;
char gCrashPath[512] = "crash.bin";

void SaveCurrentInput() {
    static bool saved = false;
    if (!gCurrent || saved) return;
    saved = true;
    int fd = ::open(gCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, gCurrent->data(), gCurrent->size());
    (void)ignored;
    ::close(fd);
    const char note[] = "fuzz driver: the failing input was written to ";
    ignored = ::write(2, note, sizeof note - 1);
    ignored = ::write(2, gCrashPath, std::strlen(gCrashPath));
    ignored = ::write(2, "\n", 1);
}

void OnFatalSignal(int sig) {
    SaveCurrentInput();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void OnTerminate() {
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            std::fprintf(stderr, "fuzz driver: uncaught exception: %s\n", x.what());
        } catch (...) {
            std::fprintf(stderr, "fuzz driver: uncaught exception of an unknown type\n");
        }
    }
    SaveCurrentInput();
    std::abort();
}

bool ReadFile(const fs::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Values that break readers: huge, tiny, negative, out of every integer range, wrong types.
const char* const kTokens[] = {
    "1e400", "-1e400", "1e-300", "-0", "0", "-1", "2147483648", "-2147483649", "4294967304",
    "9223372036854775808", "18446744073709551616", "99999999999999999999999", "NaN", "null", "true",
    "false", "\"\"", "\"x\"", "[]", "{}", "[[", "{\"\":", "\"..\"", "\"../../../../etc/hostname\"",
    "\"/etc/hostname\"", "\"\\u0000\"", "\"\\ud800\"", "0.5", "1e38", "3.5e38", "-3.5e38", ",", ":", "\"",
};

class Mutator {
public:
    Mutator(uint32_t seed, size_t maxLen) : rng_(seed), maxLen_(maxLen) {}

    Bytes Mutate(const std::vector<Bytes>& corpus) {
        Bytes b = corpus[pick(corpus.size())];
        int rounds = 1 + static_cast<int>(pick(4));
        for (int r = 0; r < rounds; ++r) mutateOnce(b, corpus);
        if (b.size() > maxLen_) b.resize(maxLen_);
        return b;
    }

private:
    size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    void insert(Bytes& b, size_t at, const uint8_t* p, size_t n) { b.insert(b.begin() + at, p, p + n); }

    void mutateOnce(Bytes& b, const std::vector<Bytes>& corpus) {
        switch (pick(9)) {
            case 0:  // flip a bit
                if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << pick(8));
                break;
            case 1:  // set a byte
                if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(pick(256));
                break;
            case 2: {  // cut a range
                if (b.empty()) break;
                size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - at, 64));
                b.erase(b.begin() + at, b.begin() + at + n);
                break;
            }
            case 3: {  // repeat a range
                if (b.empty() || b.size() >= maxLen_) break;
                size_t at = pick(b.size()), n = 1 + pick(std::min<size_t>(b.size() - at, 64));
                Bytes piece(b.begin() + at, b.begin() + at + n);
                insert(b, pick(b.size() + 1), piece.data(), piece.size());
                break;
            }
            case 4:
            case 5: {  // a hostile token, in place of a number or a value or anywhere
                const char* t = kTokens[pick(std::size(kTokens))];
                size_t at = pick(b.size() + 1);
                size_t end = at;
                while (end < b.size() && end < at + 24 &&
                       (std::isalnum(b[end]) || b[end] == '.' || b[end] == '-' || b[end] == '+'))
                    ++end;
                if (pick(2)) b.erase(b.begin() + at, b.begin() + end);
                insert(b, at, reinterpret_cast<const uint8_t*>(t), std::strlen(t));
                break;
            }
            case 6: {  // splice in a piece of another input
                const Bytes& other = corpus[pick(corpus.size())];
                if (other.empty()) break;
                size_t from = pick(other.size()), n = 1 + pick(std::min<size_t>(other.size() - from, 256));
                insert(b, pick(b.size() + 1), other.data() + from, n);
                break;
            }
            case 7: {  // nesting, sometimes far deeper than any document needs
                size_t depth = pick(8) == 0 ? 50000 : 1 + pick(300);
                Bytes open(depth, pick(2) ? '[' : '{');
                if (open[0] == '{')
                    for (size_t i = 0; i < depth; ++i) open[i] = i % 2 ? ':' : '{';
                insert(b, pick(b.size() + 1), open.data(), std::min(open.size(), maxLen_));
                break;
            }
            case 8: {  // a byte string that reads as a number of any size
                uint8_t v[8];
                for (uint8_t& x : v) x = static_cast<uint8_t>(pick(2) ? 0xff : pick(256));
                if (b.size() >= 8) {
                    size_t at = pick(b.size() - 7);
                    std::memcpy(b.data() + at, v, 1 + pick(8));
                }
                break;
            }
        }
    }

    std::mt19937 rng_;
    size_t maxLen_;
};

void Run(const Bytes& input) {
    gCurrent = &input;
    // An empty vector's data() may be null; give the target a valid pointer as libFuzzer does.
    static const uint8_t kEmpty = 0;
    LLVMFuzzerTestOneInput(input.empty() ? &kEmpty : input.data(), input.size());
    gCurrent = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    unsigned long seed = 1;
    size_t maxLen = 0;
    long runs = -1;
    std::vector<fs::path> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seconds") seconds = std::atof(value().c_str());
        else if (a == "--seed") seed = std::strtoul(value().c_str(), nullptr, 10);
        else if (a == "--max-len") maxLen = std::strtoul(value().c_str(), nullptr, 10);
        else if (a == "--runs") runs = std::atol(value().c_str());
        else paths.emplace_back(a);
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    std::vector<Bytes> corpus;
    for (const fs::path& p : paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            std::vector<fs::path> files;
            for (const fs::directory_entry& e : fs::directory_iterator(p, ec))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());  // the same order every run
            for (const fs::path& f : files)
                if (ReadFile(f, corpus.emplace_back())) continue;
                else corpus.pop_back();
        } else if (!ReadFile(p, corpus.emplace_back())) {
            std::fprintf(stderr, "fuzz driver: cannot read %s\n", p.string().c_str());
            return 2;
        }
    }
    if (corpus.empty()) corpus.emplace_back();
    if (maxLen == 0) {
        for (const Bytes& b : corpus) maxLen = std::max(maxLen, b.size());
        maxLen = std::max<size_t>(maxLen * 2, 4096);
    }

    std::string name = fs::path(argv[0]).filename().string();
    std::snprintf(gCrashPath, sizeof gCrashPath, "crash-%s-%lu.bin", name.c_str(), seed);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) std::signal(sig, OnFatalSignal);
    std::set_terminate(OnTerminate);

    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    for (const Bytes& b : corpus) Run(b);
    size_t replayed = corpus.size();

    Mutator mutator(static_cast<uint32_t>(seed), maxLen);
    long mutated = 0;
    while ((runs < 0 || mutated < runs) && elapsed() < seconds) {
        Run(mutator.Mutate(corpus));
        ++mutated;
    }
    std::printf("%s: %zu seed inputs replayed, %ld mutated inputs run in %.1f s (seed %lu), no failure\n",
                name.c_str(), replayed, mutated, elapsed(), seed);
    return 0;
}

/*
 * Turns the arguments into AppOptions and builds the help and version texts. One table drives
 * parsing and help: a row holds a name, an optional value label, the help line and a function that
 * stores the value. ParseCommandLine finds the row for an argument and calls its function, which
 * writes to the options or fails with a message; UsageText prints the same rows. Rules that span
 * two options are tested after the loop, so the order of the arguments does not matter to them.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <climits>

#ifndef UNSEEN_VERSION
// Lets a build that defines no version compile; --version then prints "Unseen unknown".
#define UNSEEN_VERSION "unknown"
#endif

namespace unseen {

namespace {

// Shorter frame steps than this round to nothing in the game's float clock.
constexpr double kMinFixedDt = 0.0001;
constexpr double kMaxFixedDt = 1.0;

// The whole text as a number; false for anything else (signs, spaces, fractions, out of range).
bool ParseWhole(const std::string& s, long& out, bool& tooLarge) {
    tooLarge = false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    if (ec == std::errc::result_out_of_range) tooLarge = true;
    // Both tests are needed: 12x parses as 12 but stops short of the end, while empty text gives
    // an error code. On an error from_chars leaves the number as it was.
    return ec == std::errc() && ptr == end;
}

// Assigns and returns true, so a table row for plain text can be a single expression; the content
// is not checked here.
bool Store(std::string& field, const std::string& value) {
    field = value;
    return true;
}

bool ApplyFrames(const std::string& v, AppOptions& o, std::string& error) {
    long n = 0;
    bool tooLarge = false;
    // A leading minus gets through from_chars, so the lower bound is tested here. A negative count
    // would mean no limit to the run loop.
    if (!ParseWhole(v, n, tooLarge) || n < 0) {
        error = tooLarge ? "--frames " + v + " is too large (at most " + std::to_string(LONG_MAX) + ")"
                         : "--frames needs a whole number 0 or more, not '" + v + "'";
        return false;
    }
    o.config.frames = n;
    return true;
}

bool ApplyFixedDt(const std::string& v, AppOptions& o, std::string& error) {
    double d = 0;
    const char* end = v.data() + v.size();
    // from_chars also accepts nan. The range test below is written as a negation so that nan fails
    // it too, since comparing nan with either bound is false.
    auto [ptr, ec] = std::from_chars(v.data(), end, d);
    // 1e-300 would become 0 as a float and quietly turn into wall-clock time: refused instead.
    if (ec != std::errc() || ptr != end || !(d >= kMinFixedDt && d <= kMaxFixedDt)) {
        error = "--fixed-dt needs seconds from 0.0001 to 1, not '" + v + "'";
        return false;
    }
    o.config.fixedDt = static_cast<float>(d);
    return true;
}

bool ApplyResolution(const std::string& v, AppOptions& o, std::string& error) {
    // Splits at the first x, so 1280x720 gives 1280 and 720. In 1280x720x2 the second part is
    // 720x2, which ParseWhole refuses, as it does the empty text of a missing side.
    size_t x = v.find('x');
    long w = 0, h = 0;
    bool tooLarge = false;
    if (x == std::string::npos || !ParseWhole(v.substr(0, x), w, tooLarge) || !ParseWhole(v.substr(x + 1), h, tooLarge) ||
        w < 320 || h < 200 || w > 16384 || h > 16384) {
        error = "--resolution needs WIDTHxHEIGHT from 320x200 to 16384x16384, e.g. 1280x720";
        return false;
    }
    // Nothing is stored until both sides have passed, and the upper limit keeps the casts to int
    // exact.
    o.config.width = static_cast<int>(w);
    o.config.height = static_cast<int>(h);
    o.config.resolutionRequested = true;
    return true;
}

bool ApplyRandomInput(const std::string& v, AppOptions& o, std::string& error) {
    long seed = 0;
    bool tooLarge = false;
    // The upper bound is the largest 32-bit unsigned value, as the seed is later cast to unsigned.
    // Negative seeds are refused because -1 stands for no random input.
    if (!ParseWhole(v, seed, tooLarge) || seed < 0 || seed > 0xffffffffL) {
        error = "--random-input needs a seed, a whole number from 0 to 4294967295, not '" + v + "'";
        return false;
    }
    o.randomInputSeed = seed;
    return true;
}

bool ApplyRandomScenes(const std::string& v, AppOptions& o, std::string& error) {
    // A repeated option replaces the earlier list instead of adding to it.
    o.randomScenes.clear();
    for (size_t start = 0; start <= v.size();) {
        // The min turns a missing comma into the end of the text. With A,,B the cuts fall at 1, 2
        // and 4: A is kept, the empty piece is skipped and B is kept. The start then becomes 5,
        // past the size of 4, which ends the loop.
        size_t comma = std::min(v.find(',', start), v.size());
        if (comma > start) o.randomScenes.push_back(v.substr(start, comma - start));
        start = comma + 1;
    }
    if (!o.randomScenes.empty()) return true;
    error = "--random-scenes needs scene names separated by commas, not '" + v + "'";
    return false;
}

bool ApplyLogLevel(const std::string& v, AppOptions& o, std::string& error) {
    if (ParseLogLevel(v, o.logLevel)) return true;
    error = "--log-level is info, warning or error, not '" + v + "'";
    return false;
}

}  // namespace

const std::vector<CommandLineOption>& CommandLineOptions() {
    using S = const std::string&;
    using O = AppOptions&;
    using E = std::string&;
    // Built on the first call and shared after that. The lambdas capture nothing, so they convert
    // to the plain function pointer in apply; for a switch, the assigned true is also the success
    // result.
    static const std::vector<CommandLineOption> options = {
        {"--scene", "NAME|INDEX", "start in this scene of the scene list (default: the first)",
         [](S v, O o, E) { return Store(o.scene, v); }},
        {"--headless", nullptr, "no window and no sound device; frames run as fast as they can",
         [](S, O o, E) { return o.config.headless = true; }},
        {"--frames", "N", "quit after N frames", &ApplyFrames},
        {"--fixed-dt", "S", "every frame advances exactly S seconds (0.0001 to 1; deterministic runs)", &ApplyFixedDt},
        {"--data-dir", "DIR", "folder for the save file and the preferences",
         [](S v, O o, E) { return Store(o.config.dataDir, v); }},
        {"--input", "FILE", "play scripted input from a JSON file", [](S v, O o, E) { return Store(o.inputFile, v); }},
        {"--dump", "FILE", "when the run ends, write every object with its fields as JSON",
         [](S v, O o, E) { return Store(o.dumpFile, v); }},
        {"--record", "FILE", "write what was played (keys, mouse, buttons, pad, touch) as an --input file",
         [](S v, O o, E) { return Store(o.recordFile, v); }},
        {"--bot", "ROUTE", "play a route (content/routes/NAME.route.json, or a path); exit 0 when done, 3 when a step cannot be done",
         [](S v, O o, E) { return Store(o.botRoute, v); }},
        {"--windowed", nullptr, "run in a window", [](S, O o, E) { return o.config.windowedRequested = true; }},
        {"--fullscreen", nullptr, "run full screen", [](S, O o, E) { return o.config.fullscreenRequested = true; }},
        {"--resolution", "WxH", "window or screen size, e.g. 1280x720", &ApplyResolution},
        {"--screenshot", "FILE.png", "save the last frame as a PNG (needs a window: not with --headless)",
         [](S v, O o, E) { return Store(o.config.screenshotPath, v); }},
        {"--mobile", nullptr, "behave as on a phone: touch controls, phone settings",
         [](S, O o, E) { return o.config.mobile = true; }},
        {"--language", "NAME", "the device language to report (German, Japanese, ChineseSimplified...); else the locale",
         [](S v, O o, E) { return Store(o.config.systemLanguage, v); }},
        {"--log-level", "LEVEL", "how much goes to stderr: info, warning or error", &ApplyLogLevel},
        {"--random-input", "SEED", "play seeded random input from every device (a soak); scenes reload now and then",
         &ApplyRandomInput},
        {"--random-scenes", "A,B", "the scenes --random-input reloads (default: the one being played)", &ApplyRandomScenes},
        {"--list-scenes", nullptr, "print the scene list (build index and name) and exit",
         [](S, O o, E) { return o.listScenes = true; }},
        {"--version", nullptr, "print the game's version and exit", [](S, O o, E) { return o.version = true; }},
        {"--help", nullptr, "print this text and exit (also -h)", [](S, O o, E) { return o.help = true; }},
    };
    return options;
}

std::string UsageText() {
    std::string text = "Usage: unseen [options]\n";
    for (const CommandLineOption& option : CommandLineOptions()) {
        std::string left = std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
        // Pads the left part to 26 characters, or by two spaces if it is longer than 24: "
        // --frames N" has 12 characters and gets 14 spaces.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        text += left + option.help + "\n";
    }
    text +=
        "Exit status: 0 played, 1 bad arguments or content, 2 the window or OpenGL 3.3 cannot start, "
        "3 a --bot step cannot be done.\n";
    return text;
}

std::string VersionText() { return std::string("Unseen ") + UNSEEN_VERSION + "\n"; }

bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    const auto& options = CommandLineOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i] == "-h" ? std::string("--help") : args[i];
        const CommandLineOption* option = nullptr;
        for (const CommandLineOption& o : options)
            if (name == o.name) option = &o;
        if (!option) {
            error = "unknown option " + args[i] + " (see --help)";
            return false;
        }
        std::string value;
        if (option->value) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                // An empty --data-dir would otherwise mean "the default folder" without a word.
                error = name + " needs a value (" + option->value + ")";
                return false;
            }
            // Steps over the value so that the loop does not read it as an option. It is taken
            // whatever it starts with: --scene --headless asks for a scene called --headless.
            value = args[++i];
        }
        // Options apply in the order given, so the last of a repeated option wins. After a
        // failure, those already applied stay in the result.
        if (!option->apply(value, out, error)) return false;
    }
    if (out.config.windowedRequested && out.config.fullscreenRequested) {
        error = "--windowed and --fullscreen exclude each other";
        return false;
    }
    if (out.config.headless && !out.config.screenshotPath.empty()) {
        error = "--screenshot needs a window, so it cannot be used with --headless (run the game under Xvfb instead)";
        return false;
    }
    return true;
}

}  // namespace unseen

#include "app/command_line.h"

#include <cstdlib>

namespace unseen {

const char* UsageText() {
    return "Usage: unseen [options]\n"
           "  --scene NAME|INDEX     start in this scene (default: the first of the scene list)\n"
           "  --headless             no window and no audio device; frames run as fast as they can\n"
           "  --frames N             quit after N frames\n"
           "  --fixed-dt SECONDS     every frame advances exactly this much time\n"
           "  --data-dir DIR         folder for the save file and the preferences\n"
           "  --log-level LEVEL      info, warning or error\n"
           "  --input FILE           play scripted input from a JSON file\n"
           "  --dump FILE            write every object and its fields as JSON when the run ends\n"
           "  --record FILE          write what was played (keys, mouse, pad, touch) as an --input file\n"
           "  --bot ROUTE            play a route file (content/routes/NAME.route.json) through the input\n"
           "                         devices; exits 0 when it is done, 3 when a step cannot be done\n"
           "  --windowed             run in a window\n"
           "  --fullscreen           run full screen\n"
           "  --resolution WxH       window or screen size, e.g. 1280x720\n"
           "  --screenshot FILE.png  save the last frame as a PNG (with --frames)\n"
           "  --random-input SEED    play random input from every device (a soak); scenes reload now and then\n"
           "  --random-scenes A,B    the scenes --random-input reloads (default: the one being played)\n"
           "  --mobile               behave as on a phone (touch controls, phone settings)\n"
           "  --language NAME        the device language to report (e.g. Japanese)\n"
           "  --help                 show this text\n";
}

static bool ParseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = v;
    return true;
}

bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.config.headless = true;
        } else if (a == "--mobile") {
            out.config.mobile = true;
        } else if (a == "--windowed") {
            out.config.windowedRequested = true;
        } else if (a == "--fullscreen") {
            out.config.fullscreenRequested = true;
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !ParseLong(v, n) || n < 0) {
                error = "--frames needs a whole number 0 or more";
                return false;
            }
            out.config.frames = n;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return false;
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            if (*end != '\0' || !(d > 0 && d <= 1)) {
                error = "--fixed-dt needs seconds above 0 and at most 1";
                return false;
            }
            out.config.fixedDt = static_cast<float>(d);
        } else if (a == "--data-dir") {
            if (!value(out.config.dataDir)) return false;
        } else if (a == "--log-level") {
            if (!value(v) || !ParseLogLevel(v, out.logLevel)) {
                error = "--log-level is info, warning or error";
                return false;
            }
        } else if (a == "--input") {
            if (!value(out.inputFile)) return false;
        } else if (a == "--dump") {
            if (!value(out.dumpFile)) return false;
        } else if (a == "--record") {
            if (!value(out.recordFile)) return false;
        } else if (a == "--bot") {
            if (!value(out.botRoute)) return false;
        } else if (a == "--random-input") {
            long seed = 0;
            if (!value(v) || !ParseLong(v, seed) || seed < 0 || seed > 0xffffffffL) {
                error = "--random-input needs a seed, a whole number 0 or more";
                return false;
            }
            out.randomInputSeed = seed;
        } else if (a == "--random-scenes") {
            if (!value(v)) return false;
            out.randomScenes.clear();
            for (size_t start = 0; start <= v.size();) {
                size_t comma = v.find(',', start);
                if (comma == std::string::npos) comma = v.size();
                if (comma > start) out.randomScenes.push_back(v.substr(start, comma - start));
                start = comma + 1;
            }
            if (out.randomScenes.empty()) {
                error = "--random-scenes needs scene names separated by commas";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(out.config.screenshotPath)) return false;
        } else if (a == "--language") {
            if (!value(out.config.systemLanguage)) return false;
        } else if (a == "--resolution") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 320 ||
                h < 200 || w > 16384 || h > 16384) {
                error = "--resolution needs WIDTHxHEIGHT, e.g. 1280x720";
                return false;
            }
            out.config.width = static_cast<int>(w);
            out.config.height = static_cast<int>(h);
            out.config.resolutionRequested = true;
        } else {
            error = "unknown option " + a + " (see --help)";
            return false;
        }
    }
    if (out.config.windowedRequested && out.config.fullscreenRequested) {
        error = "--windowed and --fullscreen exclude each other";
        return false;
    }
    return true;
}

}  // namespace unseen

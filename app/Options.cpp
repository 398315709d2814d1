/*
 * Turns the command-line arguments into an Options, or into an error text for the first bad
 * argument. Flags holds a table of rows, each with a name, an optional value name, help text and
 * an apply function. ParseOptions looks arguments up in that table and OptionsHelp prints the same
 * rows, so a flag added there is parsed and documented together. Rules that involve two flags are
 * checked after the loop, when the order of the flags no longer matters. CheckOutputFiles is a
 * separate step on the finished Options.
 */
#include "Options.h"

#include <charconv>
#include <functional>
#include <sstream>
#include <utility>

#include "platform/base/RegularFile.h"

namespace brawl {
namespace {

// One row of the flag table. ParseOptions tests value to decide whether the flag takes an
// argument, and OptionsHelp prints it after the name. For a switch, apply is handed an empty
// string and ignores it.
struct FlagSpec {
    const char* name;
    const char* value;  // name of the value, or nullptr for a switch
    const char* help;
    std::function<std::string(Options&, const std::string&)> apply;  // returns an error or ""
};

// Parses a whole decimal number and changes out only on success. T comes from the caller, so the
// range of that type is the upper limit: a number too large for it sets ec and is refused as not a
// whole number.
template <typename T>
std::string ParseNumber(const std::string& flag, const std::string& text, T& out, T minValue) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use without calling that an error, so end
    // must be compared as well: "30x" parses as 30 but leaves the x over. Leading spaces and a
    // plus sign are refused too.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return flag + " expects a whole number, got '" + text + "'";
    }
    // Reached by negative numbers when T is signed: "--frames -5" parses as -5 and fails here
    // against the minimum of 0.
    if (value < minValue) {
        std::ostringstream os;
        os << flag << " expects a number of at least " << minValue << ", got " << text;
        return os.str();
    }
    out = value;
    return {};
}

// A file, folder or template name. One starting with "--" is the next flag taken as the value when the
// name was left out (`--assets --frames 30`), so it is refused rather than swallowing that flag; a file
// that really starts so is reached as ./--name.
std::string ParseName(const std::string& flag, const char* what, const std::string& text, std::string& out) {
    if (text.empty()) return flag + " expects " + what;
    if (text.rfind("--", 0) == 0) return flag + " expects " + what + ", got '" + text + "'";
    out = text;
    return {};
}

// "WxH": two whole numbers within what a window can be, so a typo never opens a one-pixel window.
std::string ParseWindowSize(const std::string& text, Options& o) {
    constexpr int kMin = 64, kMax = 16384;
    const std::string expected = "--window expects WxH with W and H from " + std::to_string(kMin) + " to " +
                                 std::to_string(kMax) + " (e.g. 1280x720), got '" + text + "'";
    // Splits at the first x of either case. "1280x720" gives 1280 and 720; "1280x720x2" leaves
    // "720x2" as the second part, which fails below because characters remain after the number.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return expected;
    int size[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        const std::string& part = parts[i];
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), size[i]);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || size[i] < kMin ||
            size[i] > kMax)
            return expected;
    }
    // Both sides are stored only after both have passed, so width and height are set together.
    // ParseOptions relies on that when it tests the width alone.
    o.windowWidth = size[0];
    o.windowHeight = size[1];
    return {};
}

// The table is built on the first call and kept for the life of the program, so ParseOptions may
// hold a pointer to a row. The rows are printed by --help in this order.
const std::vector<FlagSpec>& Flags() {
    static const std::vector<FlagSpec> flags = {
        {"--help", nullptr, "print this help and exit",
         [](Options& o, const std::string&) {
             o.help = true;
             return std::string();
         }},
        {"--version", nullptr, "print the version and exit",
         [](Options& o, const std::string&) {
             o.version = true;
             return std::string();
         }},
        {"--headless", nullptr, "run with no window and no GL (fixed 1/50 s frames)",
         [](Options& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--frames", "N", "stop after N frames",
         [](Options& o, const std::string& v) {
             int n = 0;
             auto e = ParseNumber<int>("--frames", v, n, 0);
             // The optional is set only for a good number, so an explicit 0 stays distinct from a
             // flag that was not given.
             if (e.empty()) o.frames = n;
             return e;
         }},
        {"--seed", "N", "seed the run's random source (default: the clock)",
         [](Options& o, const std::string& v) {
             std::uint64_t n = 0;
             // Parsed as unsigned 64 bits, so the full range up to 18446744073709551615 is
             // accepted, while a minus sign is not a number at all for this type.
             auto e = ParseNumber<std::uint64_t>("--seed", v, n, 0);
             if (e.empty()) o.seed = n;
             return e;
         }},
        {"--data-dir", "DIR", "where saves and logs live (default: $XDG_DATA_HOME/brawl)",
         [](Options& o, const std::string& v) { return ParseName("--data-dir", "a folder", v, o.dataDir); }},
        {"--cache-dir", "DIR", "where compiled shaders are kept (default: $XDG_CACHE_HOME/brawl)",
         [](Options& o, const std::string& v) {
             return ParseName("--cache-dir", "a folder", v, o.cacheDir);
         }},
        {"--level", "N", "start this level number",
         [](Options& o, const std::string& v) {
             int n = 0;
             auto e = ParseNumber<int>("--level", v, n, 0);
             if (e.empty()) o.level = n;
             return e;
         }},
        {"--levels", "K",
         "a bot or reported run goes on through K levels (the map between them) before it ends",
         [](Options& o, const std::string& v) {
             int n = 0;
             // The minimum is 1 here, unlike the 0 of --frames and --level: a run has to cover at
             // least one level.
             auto e = ParseNumber<int>("--levels", v, n, 1);
             if (e.empty()) o.levels = n;
             return e;
         }},
        {"--autoplay", nullptr, "let the bot play",
         [](Options& o, const std::string&) {
             o.autoplay = true;
             return std::string();
         }},
        {"--bot", "SKILL",
         "how the bot plays: expert (the default) or casual, like a new player; the bot plays",
         [](Options& o, const std::string& v) {
             if (v == "expert") {
                 o.bot = BotSkill::Expert;
             } else if (v == "casual") {
                 o.bot = BotSkill::Casual;
             } else {
                 return "--bot expects expert or casual, got '" + v + "'";
             }
             // Choosing a skill also turns the bot on, so --autoplay is not needed beside it. A
             // bad skill name has returned above and leaves both settings alone.
             o.autoplay = true;
             return std::string();
         }},
        {"--screenshot", "FILE", "write a PNG of the last frame to FILE",
         [](Options& o, const std::string& v) {
             return ParseName("--screenshot", "a file name", v, o.screenshot);
         }},
        {"--report", "FILE", "write a report of the run to FILE",
         [](Options& o, const std::string& v) { return ParseName("--report", "a file name", v, o.report); }},
        {"--check-assets", nullptr,
         "load and validate every asset, build it and let the bot play every level, then exit (non-zero on "
         "the first bad one)",
         [](Options& o, const std::string&) {
             o.checkAssets = true;
             return std::string();
         }},
        {"--assets", "DIR",
         "read designer data from DIR (default: assets/ beside the binary or in the source tree)",
         [](Options& o, const std::string& v) { return ParseName("--assets", "a folder", v, o.assetsDir); }},
        {"--dev", nullptr, "developer keys and tools",
         [](Options& o, const std::string&) {
             o.dev = true;
             return std::string();
         }},
        {"--msaa", "N",
         "multisample the 3D scene with N samples: 0, 2 or 4 (default: 0 on software GL, else 4)",
         [](Options& o, const std::string& v) {
             int n = 0;
             auto e = ParseNumber<int>("--msaa", v, n, 0);
             if (!e.empty()) return e;
             // ParseNumber only knows a minimum, so values such as 1, 3 or 8 get through it and
             // are refused here. A stored 0 asks for no multisampling, while an unset msaa leaves
             // the choice to the default.
             if (n != 0 && n != 2 && n != 4) return std::string("--msaa expects 0, 2 or 4");
             o.msaa = n;
             return std::string();
         }},
        {"--fullscreen", nullptr, "open the window full screen",
         [](Options& o, const std::string&) {
             o.fullscreen = true;
             return std::string();
         }},
        {"--window", "WxH",
         "open a W x H window, e.g. 1280x720 (default 540x960; headless: the screen laid out for)",
         [](Options& o, const std::string& v) { return ParseWindowSize(v, o); }},
        {"--generate-arena", "NAME", "(with --dev) lay out the boss points of arena template NAME and exit",
         [](Options& o, const std::string& v) {
             return ParseName("--generate-arena", "a template name", v, o.generateArena);
         }},
    };
    return flags;
}

}  // namespace

const char* BotSkillName(BotSkill skill) {
    // Gives the same words that --bot accepts, so the text can be passed back on a command line.
    return skill == BotSkill::Casual ? "casual" : "expert";
}

// Reads the arguments from left to right. On an error the options applied so far stay in the
// result, so callers must check ok() before using them. When a flag is repeated, the later value
// replaces the earlier one.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    // Joined before any parsing, so commandLine is complete even when a flag is refused below. No
    // quoting is added: an argument with a space in it reads like two.
    for (const std::string& arg : args) {
        if (!result.options.commandLine.empty()) result.options.commandLine += ' ';
        result.options.commandLine += arg;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Accepts --flag=value as well as --flag value. Only the first '=' splits, so
        // "--report=a=b.json" gives the flag --report and the value "a=b.json". An argument that
        // does not start with "--" is left whole and ends up as an unknown flag.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        const FlagSpec* spec = nullptr;
        for (const auto& f : Flags()) {
            // The whole name must match; a shortened flag such as --frame is unknown.
            if (arg == f.name) spec = &f;
        }
        if (!spec) {
            result.error = "unknown flag '" + args[i] + "' (see --help)";
            return result;
        }
        if (spec->value) {
            // An inline value counts even when empty: "--frames=" hands "" to apply, which refuses
            // it, and does not take the next argument instead.
            if (!hasInlineValue) {
                if (i + 1 >= args.size()) {
                    result.error = std::string(spec->name) + " expects " + spec->value;
                    return result;
                }
                // Moving i on keeps the loop from reading the value as a flag of its own. The
                // value is taken whatever it looks like, and apply decides: in "--frames --dev"
                // the number parser refuses "--dev".
                value = args[++i];
            }
        } else if (hasInlineValue) {
            result.error = std::string(spec->name) + " takes no value";
            return result;
        }
        if (std::string e = spec->apply(result.options, value); !e.empty()) {
            result.error = e;
            return result;
        }
    }
    // Checked after the loop so that --dev may come before or after --generate-arena. These last
    // checks do not return early; if several fail, the message of the last one is kept.
    if (!result.options.generateArena.empty() && !result.options.dev) {
        result.error = "--generate-arena is an authoring tool and needs --dev";
    }
    // A full-screen window takes the monitor's size, so a size asked for as well could only be ignored.
    if (result.options.fullscreen && result.options.windowWidth) {
        result.error = "--window and --fullscreen both choose the window's size; give one of them";
    }
    // A headless run draws nothing, so it has no frame to write: refusing beats exiting 0 with no file.
    if (result.options.headless && !result.options.screenshot.empty()) {
        result.error = "--screenshot needs a window; it cannot be combined with --headless";
    }
    return result;
}

// Returns the reason for the first refused file, with --report looked at before --screenshot. A
// flag that was not given has an empty name and is skipped.
std::string CheckOutputFiles(const Options& options) {
    const std::pair<const char*, const std::string*> outputs[] = {{"--report", &options.report},
                                                                  {"--screenshot", &options.screenshot}};
    for (const auto& [flag, file] : outputs) {
        if (file->empty()) continue;
        if (const std::string why = eng::regular_file::NotRegularReason(*file); !why.empty())
            return std::string(flag) + " " + *file + " " + why +
                   "; it would be replaced, so give another file";
    }
    return {};
}

std::string OptionsHelp() {
    std::ostringstream os;
    os << "Usage: brawl [flags]\n\nFlags:\n";
    for (const auto& f : Flags()) {
        std::string left =
            std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : std::string());
        os << left;
        // Pads the left column to 26 characters and adds one space, so the help texts line up: "
        // --seed N" is 10 long and gets 16 spaces. A longer left part would still be parted from
        // its help by that one space.
        for (std::size_t pad = left.size(); pad < 26; ++pad) os << ' ';
        os << ' ' << f.help << '\n';
    }
    return os.str();
}

}  // namespace brawl

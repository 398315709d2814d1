#pragma once
// The command line of the `brawl` binary.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brawl {

// How well the bot plays: "expert" dodges and steers at once and exactly (the default, and what every
// check that uses the bot relies on); "casual" plays like a new player (see Autoplay.h).
enum class BotSkill { Expert, Casual };
const char* BotSkillName(BotSkill skill);

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;              // no window and no GL at all
    std::optional<int> frames;          // stop after this many frames
    std::optional<std::uint64_t> seed;  // seed of the run's random source (default: the clock)
    std::string dataDir;                // saves and logs (default: the per-user data folder)
    std::string cacheDir;               // compiled shaders (default: the per-user cache folder)
    std::optional<int> level;           // level number to start (developer and test runs)
    int levels = 1;                     // a bot or reported run ends after this many levels
    bool autoplay = false;              // the bot plays
    BotSkill bot = BotSkill::Expert;    // and how well
    std::string screenshot;             // write a PNG of the last frame here
    std::string report;                 // write a run report here
    bool checkAssets = false;           // load and validate every asset, then exit
    std::string assetsDir;              // designer data (default: assets/ beside the binary or in the tree)
    bool dev = false;                   // developer keys and tools
    bool fullscreen = false;
    // Window size in screen units (--window WxH; default the window's own 540 x 960). Headless runs lay
    // their UI out for it too.
    std::optional<int> windowWidth;
    std::optional<int> windowHeight;
    std::optional<int> msaa;    // samples of the 3D scene's framebuffer, 0/2/4 (default: the renderer's)
    std::string generateArena;  // authoring: lay out the boss points of this arena template (--dev)
    std::string commandLine;    // the flags as given, space-separated (for the log's first line)
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

ParseResult ParseOptions(const std::vector<std::string>& args);

// "" when the files the run will write (--report, --screenshot) are missing or regular files; otherwise
// why one is refused (a device node, a FIFO, a directory or a symbolic link there would be replaced or
// block the end of the run). Checked before the run starts.
std::string CheckOutputFiles(const Options& options);

// The text of --help.
std::string OptionsHelp();

}  // namespace brawl

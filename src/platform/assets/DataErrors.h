#pragma once
// Bad designer data met while the game runs (a level that cannot be built, a template that cannot be
// copied, a settings file that falls back to defaults). Each report is also an error line in the log. The
// app shows them on screen, and a headless run stops with a non-zero exit at the first one, so bad data is
// never a silent hang. Safe to call from the scene-loading thread.

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class DataErrors {
public:
    // `message` names the file and the field, as AssetError messages do.
    static void Report(const std::string& message);
    static std::size_t Count();
    // Every report so far, oldest first.
    static std::vector<std::string> All();
    // Forgets the reports (tests, or a fresh run in the same process).
    static void Clear();
};

}  // namespace eng

#pragma once
// A plain window drawn over everything, for what the player must be told even when the game's own
// screens cannot run: bad game data that stopped a level, or a save that cannot be written. It lives in
// the persistent scene, so no scene change hides it; showing it again replaces its text.

#include <string>
#include <vector>

namespace eng {

class Engine;
class GameObject;

class ErrorWindow {
public:
    enum class Kind {
        Blocking,  // a dark panel over the whole screen: the game cannot go on
        Banner,    // a strip across the top: the game goes on
    };
    // Builds or refreshes the window of that kind; returns its root object.
    static GameObject* Show(Engine& engine, Kind kind, const std::string& title,
                            const std::vector<std::string>& lines);
    // The text the window of that kind shows now ("" when none is shown), title first.
    static std::string ShownText(Engine& engine, Kind kind);
};

}  // namespace eng

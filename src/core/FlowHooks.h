#pragma once
// The game's one table of per-run hooks: the calls a folder makes to a folder that builds on it (and so
// cannot be named from below), and the gameplay flow's calls out to the services, windows, camera and HUD
// that tests stand in for so the flow runs on its own. It sits on the bottom game floor so that every
// folder can reach it. Every hook is installed in one place, the app's InstallGameHooks
// (app/GameTypes.cpp), at the start of each run; a run starts with all of them empty, and each call
// below says what an empty hook does (the least harmful thing).
//
//   hook               caller -> provider                        empty
//   isConsentDecided   flow -> Ads.IsDecided (answered either way) answered
//   showRevivePopup    flow -> the scene's RevivePopup            (the flow shows its own RevivePopup;
//                                                                 with none: refused at once)
//   levelStart         flow, power meter -> LvlEvents            a log line
//   levelFinished      flow, power meter -> LvlEvents            a log line (the level counters ride along)
//   followPlayer       flow -> CinemaController.FollowPlayer     nothing
//   attachMarker       flow -> the marker's TransformUI          nothing (the marker stays where it was made)
//   levelFacts         analytics -> the level list (LevelBuilder) the number itself, unnamed, loop 1
//   applyBoost         a dresser (skins) -> GameRoot.ApplyBoosters nothing (no level is being played)
//   isFightUnderWay    the pause window -> GameRoot's state        no fight (nothing to pause)

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "core/IBoost.h"
#include "platform/base/RunContext.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace brawl {

// What the level list says of a level number: its 0-based entry, its name and its loop.
struct LevelFacts {
    int normalizedId = 0;
    std::string name;
    int loop = 1;
};

class FlowHooks {
public:
    using Callback = std::function<void()>;

    static inline eng::PerRun<std::function<bool()>, struct IsConsentDecidedTag> isConsentDecided;
    static inline eng::PerRun<std::function<void(Callback revive, Callback cancel)>,
                              struct ShowRevivePopupTag>
        showRevivePopup;
    static inline eng::PerRun<
        std::function<void(int levelNumber, int levelCount, int levelLoop, const std::string& levelName)>,
        struct LevelStartTag>
        levelStart;
    static inline eng::PerRun<std::function<void(bool isWin, int place, int levelNumber, int levelCount,
                                                 int levelLoop, const std::string& levelName)>,
                              struct LevelFinishedTag>
        levelFinished;
    static inline eng::PerRun<std::function<void(eng::Transform* player, eng::Transform* lookAt)>,
                              struct FollowPlayerTag>
        followPlayer;
    static inline eng::PerRun<
        std::function<void(eng::GameObject& marker, eng::Transform& target, glm::vec3 offset)>,
        struct AttachMarkerTag>
        attachMarker;
    static inline eng::PerRun<std::function<LevelFacts(int level)>, struct LevelFactsTag> levelFacts;

    static inline eng::PerRun<std::function<void(const IBoost& boost)>, struct ApplyBoostTag> applyBoost;
    static inline eng::PerRun<std::function<bool()>, struct IsFightUnderWayTag> isFightUnderWay;

    // Ads.Instance.IsDecided: the consent card was answered (the level waits for the answer, not for a yes).
    static bool IsConsentDecided() { return isConsentDecided ? isConsentDecided() : true; }
    // Shows the revive popup; exactly one of the callbacks runs when it closes.
    static void ShowRevivePopup(Callback revive, Callback cancel);
    // LvlEvents.Instance.LevelStart / LevelFinished.
    static void LevelStart(int levelNumber, int levelCount, int levelLoop, const std::string& levelName);
    static void LevelFinished(bool isWin, int place, int levelNumber, int levelCount, int levelLoop,
                              const std::string& levelName);
    static void FollowPlayer(eng::Transform* player, eng::Transform* lookAt) {
        if (followPlayer) followPlayer(player, lookAt);
    }
    static void AttachMarker(eng::GameObject& marker, eng::Transform& target, glm::vec3 offset) {
        if (attachMarker) attachMarker(marker, target, offset);
    }
    static LevelFacts LevelFactsOf(int level) {
        return levelFacts ? levelFacts(level) : LevelFacts{level, std::string(), 1};
    }
    // A level's fight is running (its Game or tutorial state): the pause window may stop it.
    static bool IsFightUnderWay() { return isFightUnderWay && isFightUnderWay(); }
    // GameRoot.ApplyBoosters with one boost: only a level's gameplay root grants boosts.
    static void ApplyBoost(const IBoost& boost) {
        if (applyBoost) applyBoost(boost);
    }

    // Back to the defaults (tests; a new run starts with them anyway).
    static void Reset();
};

}  // namespace brawl

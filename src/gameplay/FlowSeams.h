#pragma once
// The calls the gameplay flow makes into folders that build on it and so cannot be named from here. Each
// is one narrow per-run hook with the least harmful default; whoever provides it installs it, and tests
// install stand-ins. By provider:
//   Ads (services)             consent wait           InstallServiceHooks; default: accepted
//   RevivePopup (popups)       the revive offer       the scene's RevivePopup when no hook is set; with
//                                                     neither: refused at once (as an offer with no ad)
//   LvlEvents (services)       level start / finish   InstallServiceHooks; default: a log line
//   ScoreCounter (hud)         coin total on the HUD  the HUD's ScoreCounter when it is made
//   CinemaController (camera)  camera framing         the app's InstallFlowHooks; default: nothing
//   TransformUI (hud)          marker over a node     the app's InstallFlowHooks; default: nothing (the
//                                                     marker stays where it was made)
//   HatKeepWindow              developer H key        seam: the window is not built yet; default: a log line
//   Boost (player)             skin boosts            the player's Boost derives from BoostSeam below

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/base/RunContext.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace brawl {

// A boost granted by a worn skin, as the flow applies it (the player's Boost assets derive from this:
// the flow cannot name the player's folder).
class BoostSeam {
public:
    virtual ~BoostSeam() = default;
    virtual void Apply() = 0;
};

// The flow's hooks into the folders above it (see the top of this file).
class FlowSeams {
public:
    using Callback = std::function<void()>;

    static inline eng::PerRun<std::function<bool()>, struct IsConsentAcceptedTag> isConsentAccepted;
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
    static inline eng::PerRun<std::function<void(int coins)>, struct SetScoreTag> setScore;
    static inline eng::PerRun<std::function<void(eng::Transform* player, eng::Transform* lookAt)>,
                              struct FollowPlayerTag>
        followPlayer;
    static inline eng::PerRun<
        std::function<void(eng::GameObject& marker, eng::Transform& target, glm::vec3 offset)>,
        struct AttachMarkerTag>
        attachMarker;
    static inline eng::PerRun<std::function<void(eng::GameObject* window, int skin)>,
                              struct ShowHatKeepWindowTag>
        showHatKeepWindow;

    // Ads.Instance.IsAccepted.
    static bool IsConsentAccepted() { return isConsentAccepted ? isConsentAccepted() : true; }
    // Shows the revive popup; exactly one of the callbacks runs when it closes.
    static void ShowRevivePopup(Callback revive, Callback cancel);
    // LvlEvents.Instance.LevelStart / LevelFinished.
    static void LevelStart(int levelNumber, int levelCount, int levelLoop, const std::string& levelName);
    static void LevelFinished(bool isWin, int place, int levelNumber, int levelCount, int levelLoop,
                              const std::string& levelName);
    static void SetScore(int coins) {
        if (setScore) setScore(coins);
    }
    static void FollowPlayer(eng::Transform* player, eng::Transform* lookAt) {
        if (followPlayer) followPlayer(player, lookAt);
    }
    static void AttachMarker(eng::GameObject& marker, eng::Transform& target, glm::vec3 offset) {
        if (attachMarker) attachMarker(marker, target, offset);
    }
    static void ShowHatKeepWindow(eng::GameObject* window, int skin);

    // Back to the defaults (tests; a new run starts with them anyway).
    static void Reset();
};

}  // namespace brawl

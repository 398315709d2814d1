#pragma once
// The calls the gameplay flow makes into parts of the game that are not built yet. Each is one narrow
// hook with the least harmful default; the part that arrives installs its hook (or replaces the call),
// and tests install stand-ins. Listed by the missing type:
//   Ads                consent wait            installed by services (InstallServiceHooks); default: accepted
//   RevivePopup        the revive offer        default: refused at once (as an offer with no ad ready)
//   LvlEvents          level start / finish    installed by services (InstallServiceHooks); default: a log
//   line ScoreCounter       coin total on the HUD   installed by the HUD's ScoreCounter when it is made
//   CinemaController   camera framing          default: nothing
//   TransformUI        marker over a node      default: nothing (the marker stays where it was made)
//   HatKeepWindow      developer H key         default: a log line
//   Boost              skin boosts             the player's Boost derives from BoostSeam below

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

// Hooks into the parts not built yet (see the top of this file).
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

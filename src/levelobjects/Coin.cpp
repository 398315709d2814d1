/*
 * Turns the coin each frame and pays it out on pick-up: PickUpAction saves the reward plus bonus,
 * then passes the bare reward to the counter's AddScore, which adds the same bonus itself. Without
 * a counter the reward is saved with no bonus.
 */
#include "levelobjects/Coin.h"

#include <algorithm>
#include <climits>

#include "core/Sfx.h"
#include "gameplay/LevelStats.h"
#include "hud/ScoreCounter.h"
#include "persistence/PlayerData.h"
#include "platform/base/MathUtil.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace brawl {

namespace {
constexpr float kSpinDegreesPerSecond = 45.0f;
}  // namespace

void Coin::Update() {
    const float dt = useUnscaled ? eng::Time::UnscaledDeltaTime() : eng::Time::DeltaTime();
    const glm::quat turn =
        glm::angleAxis(glm::radians(kSpinDegreesPerSecond * dt), glm::vec3(0.0f, 1.0f, 0.0f));
    // Multiplying from the left turns the coin about the world axis, however it is tilted.
    transform().SetRotation(turn * transform().Rotation());
}

void Coin::PickUpAction() {
    const int reward = CoinSettings::Get().Reward;
    ++LevelStats::CoinPickups;
    ScoreCounter* counter = ScoreCounter::TryInstance();
    // The counter adds the coin boost's share to what it shows; the save gets the same share.
    const int bonus = counter != nullptr ? counter->BonusFor(reward) : 0;
    PlayerData& save = PlayerData::Instance();
    // Summed in long long so that a nearly full purse cannot overflow int before the clamp holds
    // it at INT_MAX.
    const long long total = static_cast<long long>(save.Coins()) + reward + bonus;
    save.SetCoins(static_cast<int>(std::clamp<long long>(total, 0, INT_MAX)));
    if (counter != nullptr) counter->AddScore(reward, transform().Position(), false);
    Sfx::Play("coin", 0.7f);
}

}  // namespace brawl

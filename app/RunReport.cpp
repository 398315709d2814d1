#include "RunReport.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "JsonWriter.h"
#include "boss/Boss.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelStats.h"
#include "persistence/PlayerData.h"
#include "platform/base/EnumNames.h"
#include "platform/base/Log.h"
#include "platform/time/Time.h"

namespace brawl {
namespace {

// Seam: Boss (the boss with its hit points) is not built yet; BossSeam tells nothing of them, so the
// report says null rather than a made-up number.
std::optional<int> BossHitPointsLeft(const GameRoot& root) {
    const auto* boss = dynamic_cast<const Boss*>(root.Boss());
    if (boss == nullptr) return std::nullopt;
    return boss->Health();
}

}  // namespace

void RunReport::Observe(int framesRun) {
    if (over_) return;
    frames_ = framesRun;
    seconds_ = eng::Time::TimeSinceStart();
    const GameRoot* root = GameRoot::TryInstance();
    if (root == nullptr) return;
    if (!level_) level_ = root->CurrentLevel();
    const int coins = PlayerData::Instance().Coins();
    if (!coinsAtStart_) coinsAtStart_ = coins;
    coinsNow_ = coins;
    throws_ = LevelStats::PlayerShootCount;
    hitsTaken_ = LevelStats::HpLoseCount;
    bossHp_ = BossHitPointsLeft(*root);
    states_.clear();
    for (const GameRoot::States state : root->StatesVisited()) states_.emplace_back(eng::EnumName(state));
    // The outcome is settled when the flow enters EndGame (the coins are paid there too); the windows
    // after it are not part of the level.
    if (root->CurrentState() == GameRoot::States::EndGame ||
        root->CurrentState() == GameRoot::States::RestartState) {
        over_ = true;
        won_ = root->IsWin();
    }
}

std::string RunReport::Outcome() const {
    if (!over_) return "unfinished";
    return won_ ? "win" : "loss";
}

std::string RunReport::ToJson(std::uint64_t hash) const {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    JsonWriter json;
    json.BeginObject();
    json.Key("level");
    if (level_) {
        json.Int(*level_);
    } else {
        json.Null();
    }
    // A string: a seed is 64 bits, more than a JSON number keeps exactly in most readers.
    json.Key("seed").String(std::to_string(seed_));
    json.Key("outcome").String(Outcome());
    json.Key("frames").Int(frames_);
    json.Key("seconds").Number(seconds_);
    json.Key("throws").Int(throws_);
    json.Key("hitsTaken").Int(hitsTaken_);
    json.Key("bossHp");
    if (bossHp_) {
        json.Int(*bossHp_);
    } else {
        json.Null();
    }
    json.Key("coinsGained").Int(coinsAtStart_ ? coinsNow_ - *coinsAtStart_ : 0);
    json.Key("states").BeginArray();
    for (const std::string& state : states_) json.String(state);
    json.EndArray();
    json.Key("hash").String(hex);
    json.EndObject();
    return json.Text() + "\n";
}

bool RunReport::Write(const std::filesystem::path& file, std::uint64_t hash) const {
    std::filesystem::path temporary = file;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToJson(hash);
        out.flush();
        if (!out) {
            eng::Debug::LogError("run report: could not write '" + temporary.string() + "'");
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        eng::Debug::LogError("run report: could not move '" + temporary.string() + "' to '" + file.string() +
                             "': " + ec.message());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    eng::Debug::Log("run report written to " + file.string() + " (" + Outcome() + ")");
    return true;
}

}  // namespace brawl

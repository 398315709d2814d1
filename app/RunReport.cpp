/*
 * Follows a run frame by frame and turns what it saw into a JSON report. Observe looks for the
 * map, a bonus stop and a fight scene in that order, and keeps one Level record per stop or fight,
 * the last being the one in progress. A record belongs to the scene root whose id it holds, so a
 * new id starts a new record, and a record marked over is no longer updated. ToJson writes either
 * one flat object for a single planned level or totals with a list, and Write puts that text into
 * a file.
 */
#include "RunReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "JsonWriter.h"
#include "boss/Boss.h"
#include "gameplay/GameRoot.h"
#include "gameplay/LevelBuilder.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelStats.h"
#include "map/ZaborRoot.h"
#include "persistence/PlayerData.h"
#include "platform/base/EnumNames.h"
#include "platform/base/Log.h"
#include "platform/base/RegularFile.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "powermeter/PowerMeterController.h"

namespace brawl {
namespace {

// The flow knows its boss only as a IBoss; a level whose boss is not a Boss reports null rather than a
// made-up number.
std::optional<int> BossHitPointsLeft(const GameRoot& root) {
    // The cast also gives null when the root has no boss, so both cases end as a null bossHp.
    const auto* boss = dynamic_cast<const Boss*>(root.Boss());
    if (boss == nullptr) return std::nullopt;
    return boss->Health();
}

}  // namespace

RunReport::Level* RunReport::Current() {
    return levels_.empty() ? nullptr : &levels_.back();
}

void RunReport::Observe(int framesRun) {
    // Freezes the report: frames and seconds keep the values of the frame in which the last
    // planned level ended.
    if (LevelOver()) return;
    frames_ = framesRun;
    // Must be worked out before seconds_ is overwritten. It is the game time since the previous
    // call, and on the first call the whole time since the start.
    const double frameSeconds = eng::Time::TimeSinceStart() - seconds_;
    seconds_ = eng::Time::TimeSinceStart();
    const double now = seconds_;
    Level* current = Current();

    // The map between levels: each visit is a scene of its own.
    if (const ZaborRoot* map = map_.Get([] { return ZaborRoot::TryInstance(); })) {
        // Staying on one map keeps the same id and counts as one visit; coming back brings a new
        // root and so a new visit. With ids 5, 5, 9 over three frames, mapVisits_ ends at 2.
        if (map->Id() != lastMap_) {
            lastMap_ = map->Id();
            ++mapVisits_;
        }
        mapSeconds_ += frameSeconds;
    }

    // A bonus stop is played by its own scene; it is over once the game has left that scene.
    const PowerMeterController* bonus =
        bonus_.Get([] { return eng::FindObjectOfType<PowerMeterController>(); });
    // Only while it plays: a search would not find it disabled or deactivated either.
    if (bonus != nullptr && eng::Engine::IsFindable(*bonus)) {
        if (current == nullptr || current->owner != bonus->Id()) {
            if (current != nullptr && !current->over) levels_.pop_back();  // the fight scene that handed over
            Level level;
            level.owner = bonus->Id();
            level.bonus = true;
            level.startSeconds = now;
            // Both start equal, so the gain is 0 until the save's coin count changes.
            level.coinsAtStart = level.coinsNow = PlayerData::Instance().Coins();
            levels_.push_back(std::move(level));
        }
        // Fetched again and not through current, which the pop_back or push_back above may have
        // left dangling.
        Level& level = levels_.back();
        if (!level.level) level.level = bonus->OpenedLevel();
        level.coinsNow = PlayerData::Instance().Coins();
        level.seconds = now - level.startSeconds;
        // While a bonus stop plays, the fight scene is not looked at, so it cannot open a record
        // beside it.
        return;
    }
    // The bonus record gets no result from its scene; the scene's absence is what ends it. The won
    // flag set here does not count as a win, because OutcomeText and ToJson test bonus first.
    if (current != nullptr && current->bonus && !current->over) {
        current->over = true;
        current->won = true;
    }

    const GameRoot* root = root_.Get([] { return GameRoot::TryInstance(); });
    if (root == nullptr) return;
    // A retry after a loss comes with a new root, so it gets its own record even though the level
    // number is the same.
    if (current == nullptr || current->owner != root->Id()) {
        if (current != nullptr && !current->over && !current->bonus) levels_.pop_back();  // never got going
        // A fight scene given a bonus record only hands over to the bonus scene: not a level of its own.
        const LevelData* record = LevelBuilder::GetLevelData(root->CurrentLevel());
        // Returns in each frame such a scene is up, before a record is made, so it adds nothing to
        // the list or the totals.
        if (record != nullptr && record->IsPowerMeter) return;
        Level level;
        level.owner = root->Id();
        // The first record takes the level number asked for when the report was created, if there
        // was one; later records take the number the scene gives.
        level.level = levels_.empty() && firstLevel_ ? firstLevel_ : std::optional<int>(root->CurrentLevel());
        level.startSeconds = now;
        level.coinsAtStart = PlayerData::Instance().Coins();
        levels_.push_back(std::move(level));
    }
    Level& level = levels_.back();
    // Once over, the record stays as it was, although the same root may remain up for many frames.
    if (!level.over) ObserveFight(level, now);
}

// Copies the current totals over the record in each frame and adds nothing up, so the last call
// before the end leaves the final values. Needs a live GameRoot, which Observe has just found.
void RunReport::ObserveFight(Level& level, double now) {
    const GameRoot& root = GameRoot::Instance();
    level.seconds = now - level.startSeconds;
    level.coinsNow = PlayerData::Instance().Coins();
    level.throws = LevelStats::PlayerShootCount;
    level.throwsLanded = LevelStats::PlayerHitCount;
    level.coinsPicked = LevelStats::CoinPickups;
    level.hitsTaken = LevelStats::HpLoseCount;
    level.bossHp = BossHitPointsLeft(root);
    // The whole list is rebuilt from the root's history; without the clear, the states would be
    // repeated with each frame.
    level.states.clear();
    for (const GameRoot::States state : root.StatesVisited()) level.states.emplace_back(eng::EnumName(state));
    // The outcome is settled when the flow enters EndGame (the coins are paid there too); the windows
    // after it are not part of the level.
    if (root.CurrentState() == GameRoot::States::EndGame ||
        root.CurrentState() == GameRoot::States::RestartState) {
        level.over = true;
        level.won = root.IsWin();
    }
}

int RunReport::LevelsEnded() const {
    return static_cast<int>(
        std::count_if(levels_.begin(), levels_.end(), [](const Level& l) { return l.over; }));
}

std::string RunReport::Level::OutcomeText() const {
    // Tested first, because won is false by default and an unfinished level would otherwise read
    // as a loss.
    if (!over) return "unfinished";
    if (bonus) return "done";
    return won ? "win" : "loss";
}

std::string RunReport::Outcome() const {
    return levels_.empty() ? std::string("unfinished") : levels_.front().OutcomeText();
}

const std::vector<std::string>& RunReport::States() const {
    static const std::vector<std::string> none;
    return levels_.empty() ? none : levels_.front().states;
}

int RunReport::CoinsGained() const {
    // Counts the change in the save, spending included: 100 at the start and 85 now gives -15. It
    // is a different figure from coinsPicked.
    return levels_.empty() ? 0 : levels_.front().coinsNow - levels_.front().coinsAtStart;
}

void RunReport::WriteBot(JsonWriter& json) const {
    json.Key("bot");
    if (bot_) {
        json.String(*bot_);
    } else {
        json.Null();
    }
}

// Writes one level but leaves its object open: ToJson adds the hash to a single report and closes
// it, or closes each list entry itself. With single set, the run's seed, bot and frames are
// included and seconds is that of the run, not of the level.
void RunReport::WriteLevel(JsonWriter& json, const Level& level, bool single) const {
    json.BeginObject();
    json.Key("level");
    if (level.level) {
        json.Int(*level.level);
    } else {
        json.Null();
    }
    if (single) {
        // A string: a seed is 64 bits, more than a JSON number keeps exactly in most readers.
        json.Key("seed").String(std::to_string(seed_));
        WriteBot(json);
    }
    if (level.bonus) json.Key("bonus").Bool(true);
    json.Key("outcome").String(level.OutcomeText());
    if (single) json.Key("frames").Int(frames_);
    json.Key("seconds").Number(single ? seconds_ : level.seconds);
    json.Key("throws").Int(level.throws);
    json.Key("throwsLanded").Int(level.throwsLanded);
    json.Key("hitsTaken").Int(level.hitsTaken);
    json.Key("bossHp");
    if (level.bossHp) {
        json.Int(*level.bossHp);
    } else {
        json.Null();
    }
    json.Key("coinsGained").Int(level.coinsNow - level.coinsAtStart);
    json.Key("coinsPicked").Int(level.coinsPicked);
    json.Key("states").BeginArray();
    for (const std::string& state : level.states) json.String(state);
    json.EndArray();
}

std::string RunReport::ToJson(std::uint64_t hash) const {
    // Sixteen digits and the terminating zero. The format pads with zeros, so a hash of 0x1f is
    // written as 000000000000001f.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    JsonWriter json;
    if (planned_ == 1) {
        static const Level none;
        // With no record yet, the report still has its full shape: the level asked for, zero
        // counts and the outcome "unfinished".
        Level first = levels_.empty() ? none : levels_.front();
        if (levels_.empty()) first.level = firstLevel_;
        WriteLevel(json, first, true);
        json.Key("hash").String(hex);
        json.EndObject();
        return json.Text() + "\n";
    }
    int wins = 0;
    int losses = 0;
    int bonusStops = 0;
    for (const Level& level : levels_) {
        // A level still in progress is left out of the totals but is listed under levels. The
        // three counts therefore add up to levelsPlayed: 8 wins, 1 loss and 1 bonus stop make 10.
        if (!level.over) continue;
        if (level.bonus) {
            ++bonusStops;
        } else if (level.won) {
            ++wins;
        } else {
            ++losses;
        }
    }
    json.BeginObject();
    json.Key("seed").String(std::to_string(seed_));
    WriteBot(json);
    json.Key("levelsPlanned").Int(planned_);
    json.Key("levelsPlayed").Int(LevelsEnded());
    json.Key("wins").Int(wins);
    json.Key("losses").Int(losses);
    json.Key("bonusStops").Int(bonusStops);
    json.Key("mapVisits").Int(mapVisits_);
    json.Key("mapSeconds").Number(mapSeconds_);
    json.Key("outcome").String(LevelOver() ? "done" : "unfinished");
    json.Key("frames").Int(frames_);
    json.Key("seconds").Number(seconds_);
    json.Key("levels").BeginArray();
    for (const Level& level : levels_) {
        WriteLevel(json, level, false);
        json.EndObject();
    }
    json.EndArray();
    json.Key("hash").String(hex);
    json.EndObject();
    return json.Text() + "\n";
}

bool RunReport::Write(const std::filesystem::path& file, std::uint64_t hash) const {
    // The rename below would replace whatever is there, a device node included.
    if (const std::string why = eng::regular_file::NotRegularReason(file); !why.empty()) {
        eng::Debug::LogError("run report: '" + file.string() + "' " + why + "; not replaced");
        return false;
    }
    std::filesystem::path temporary = file;
    // The temporary file sits beside the target, as run.json.part for run.json, so the rename
    // stays within one folder and replaces the report in one step.
    temporary += ".part";
    {
        // Never through a link or into a FIFO or device left under the temporary name.
        std::string why;
        // Declared in an inner block so that the handle is gone before the rename below.
        const eng::FileHandle out = eng::regular_file::OpenForReplacing(temporary, &why);
        const std::string text = ToJson(hash);
        if (!out.IsOpen() || !eng::regular_file::WriteAll(out.Fd(), text.data(), text.size())) {
            eng::Debug::LogError("run report: could not write '" + temporary.string() + "'" +
                                 (why.empty() ? std::string() : ": it " + why));
            return false;
        }
    }
    std::error_code ec;
    // The error_code form reports failure through ec and does not throw.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        eng::Debug::LogError("run report: could not move '" + temporary.string() + "' to '" + file.string() +
                             "': " + ec.message());
        // Reuses ec, which is fine only because its message has been logged already. Whether the
        // removal works does not change the result.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    eng::Debug::Log("run report written to " + file.string() + " (" +
                    (planned_ == 1 ? Outcome() : std::to_string(LevelsEnded()) + " levels") + ")");
    return true;
}

}  // namespace brawl

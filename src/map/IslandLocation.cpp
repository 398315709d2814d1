/*
 * Fills an island from level records and turns its path nodes into world positions. Spawn checks
 * the counts, then hands the points to SpawnPowerMeter or SpawnBoss, and SpawnBoss stores the new
 * figure's animator on its point. Spawn then collects those animators and starts a
 * StartBossAnimation routine for each, so the figures must be placed before the collecting loop
 * runs.
 */
#include "map/IslandLocation.h"

#include "core/ListExtensions.h"
#include "gameplay/LevelData.h"
#include "map/Boat.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

namespace brawl {

void IslandLocation::DeclareFields(eng::Fields<IslandLocation>& f) {
    f.Add("bossTemplate", &IslandLocation::bossTemplate)
        .Add("bossTemplates", &IslandLocation::bossTemplates)
        .Add("powerMeterTemplate", &IslandLocation::powerMeterTemplate)
        .Add("Boat", &IslandLocation::Boat)
        .Add("points", &IslandLocation::points)
        .Add("MoveInPoints", &IslandLocation::MoveInPoints)
        .Add("MoveOutPoints", &IslandLocation::MoveOutPoints)
        .Add("BoatWaypoints", &IslandLocation::BoatWaypoints)
        .Add("BoatInWaypoints", &IslandLocation::BoatInWaypoints);
}

// Figures from an earlier call are not removed, so call it once per built island.
bool IslandLocation::Spawn(const std::vector<const LevelData*>& levels, int bossIndex) {
    if (levels.size() != static_cast<std::size_t>(kPointCount)) {
        eng::Debug::LogError(std::string(kNeedFiveLevels) + " (island '" + gameObject().Name() + "' got " +
                             std::to_string(levels.size()) + " level records)");
        return false;
    }
    // More than five points pass this check, but the loop below dresses just the first five.
    if (points.size() < static_cast<std::size_t>(kPointCount)) {
        eng::Debug::LogError("IslandLocation '" + gameObject().Name() + "': points has " +
                             std::to_string(points.size()) + " entries, 5 needed; the island stays bare");
        return false;
    }
    for (int i = 0; i < kPointCount; ++i) {
        ZaborPoint& point = points[static_cast<std::size_t>(i)];
        const LevelData* record = levels[static_cast<std::size_t>(i)];
        // A null record counts as a boss point, and SpawnBoss uses the default figure for it.
        const bool powerMeter = record != nullptr && record->IsPowerMeter;
        if (powerMeter) {
            SpawnPowerMeter(record, point);
        } else if (i == bossIndex) {
            // The power meter wins: with bossIndex 2 and a meter on record 2, no boss is placed at
            // all. The same holds for an index outside 0 to 4.
            SpawnBoss(record, point);
        }
        if (point.BossSpot) point.BossSpot->gameObject().SetActive(!powerMeter);
        if (point.PowerMeterSpot) point.PowerMeterSpot->gameObject().SetActive(powerMeter);
    }
    std::vector<eng::Ref<eng::Animator>> bosses;
    for (const ZaborPoint& point : points) {
        if (point.Boss() != nullptr) bosses.emplace_back(point.Boss());
    }
    ListExtensions::Shuffle(bosses);
    // The shuffle decides which boss gets which delay; three animators would wait 0, 0.3 and 0.6
    // seconds.
    for (std::size_t i = 0; i < bosses.size(); ++i)
        StartRoutine(StartBossAnimation(bosses[i], static_cast<float>(i) * 0.3f));
    return true;
}

void IslandLocation::SpawnBoss(const LevelData* level, ZaborPoint& point) {
    const eng::TemplateRef<>* figure = &bossTemplate;
    if (level != nullptr) {
        const int id = level->BossSettings.TemplateId;
        // The id must be in range and its entry set. With three entries, ids -1 and 3 both keep
        // bossTemplate.
        if (id >= 0 && id < static_cast<int>(bossTemplates.size()) &&
            bossTemplates[static_cast<std::size_t>(id)])
            figure = &bossTemplates[static_cast<std::size_t>(id)];
    }
    if (!*figure || !point.BossPosition) {
        eng::Debug::LogError("IslandLocation '" + gameObject().Name() +
                             "': no boss figure or BossPosition for a boss point; none placed");
        return;
    }
    eng::Transform& at = *point.BossPosition;
    // Takes the marker's world pose but becomes a child of the island root, not of the marker.
    eng::GameObject* boss = eng::Instantiate(*figure, at.Position(), at.Rotation(), &transform());
    if (boss == nullptr) return;
    point.SetBoss(boss->GetComponentInChildren<eng::Animator>(true));
}

void IslandLocation::SpawnPowerMeter(const LevelData*, ZaborPoint& point) {
    if (!powerMeterTemplate || !point.PowerMeterPosition) {
        eng::Debug::LogError("IslandLocation '" + gameObject().Name() +
                             "': no power-meter figure or PowerMeterPosition; none placed");
        return;
    }
    eng::Transform& at = *point.PowerMeterPosition;
    // Unlike a boss, this figure is not stored on the point, so it gets no staggered start.
    eng::Instantiate(powerMeterTemplate, at.Position(), at.Rotation(), &transform());
}

eng::Co IslandLocation::StartBossAnimation(eng::Ref<eng::Animator> boss, float delay) {
    // Switched off before the wait, so the figure stands still until its turn.
    if (boss) boss->SetEnabled(false);
    if (delay > 0.0f) {
        co_await eng::Wait::Seconds(delay);
    } else {
        co_await eng::Wait::NextFrame();
    }
    // Checked again because the figure may have been destroyed during the wait.
    if (boss) boss->SetEnabled(true);
}

std::vector<glm::vec3> IslandLocation::PositionsOf(const std::vector<eng::Ref<eng::Transform>>& nodes) {
    std::vector<glm::vec3> out;
    out.reserve(nodes.size());
    for (const auto& node : nodes) {
        // Skipping shortens the result, so its indices need not match those of the node list.
        if (node) out.push_back(node->Position());
    }
    return out;
}

}  // namespace brawl

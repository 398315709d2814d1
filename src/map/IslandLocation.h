#pragma once
// An island of the map: five level points, the figures standing on them, the landing and leaving paths
// and the boat that sails on to the next island. The map builds one from its template for each visit and
// dresses it for the five level records of its location.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "map/ZaborPoint.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace brawl {

class Boat;
class LevelData;

// The root component of an island template (see the top of this file).
class IslandLocation : public eng::Component {
public:
    static constexpr int kPointCount = 5;
    static constexpr const char* kNeedFiveLevels = "NEED 5 LEVELS!";

    eng::TemplateRef<> bossTemplate;  // the boss figure (a tree holding an Animator)
    // Boss figures by the level record's boss (BossSettings.TemplateId), so a point shows the boss its
    // level is fought against; an id without an entry falls back to bossTemplate. Default none.
    std::vector<eng::TemplateRef<>> bossTemplates;
    eng::TemplateRef<> powerMeterTemplate;  // the strength-tester figure
    eng::Ref<::brawl::Boat> Boat;           // the island's boat
    std::vector<ZaborPoint> points;         // exactly 5, in level order
    // The landing path: the first is where the hero steps off the boat, the rest lead to the first point.
    std::vector<eng::Ref<eng::Transform>> MoveInPoints;
    std::vector<eng::Ref<eng::Transform>> MoveOutPoints;    // from the last point to the boat
    std::vector<eng::Ref<eng::Transform>> BoatWaypoints;    // the boat's way out from this island
    std::vector<eng::Ref<eng::Transform>> BoatInWaypoints;  // the boat's way in when this is the goal

    // Dresses the island for its five records: a strength tester on each power-meter record, the boss on
    // point `bossIndex` when that is a boss point, the matching ground markers, and the bosses' idle
    // animations started at staggered moments. Any other count than 5 places nothing and answers false
    // with "NEED 5 LEVELS!" in the log.
    bool Spawn(const std::vector<const LevelData*>& levels, int bossIndex);
    void SpawnBoss(const LevelData* level, ZaborPoint& point);
    void SpawnPowerMeter(const LevelData* level, ZaborPoint& point);
    // Holds the boss's animation for `delay` seconds of game time (at least one frame), then lets it play.
    eng::Co StartBossAnimation(eng::Ref<eng::Animator> boss, float delay);

    // World positions of a list of nodes (missing nodes are skipped).
    static std::vector<glm::vec3> PositionsOf(const std::vector<eng::Ref<eng::Transform>>& nodes);

    static void DeclareFields(eng::Fields<IslandLocation>& f);
};

}  // namespace brawl

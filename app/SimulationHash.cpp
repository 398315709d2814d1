/*
 * Folds the active scene's object tree, then the game's state and counters, into one running
 * 64-bit hash. HashTree feeds names, quantised poses and child counts into a HashStream, whose
 * Bytes and Int both update the same value. Since each step depends on the one before, changing
 * the order of the calls changes the result.
 */
#include "SimulationHash.h"

#include <cmath>

#include "gameplay/GameRoot.h"
#include "gameplay/LevelStats.h"
#include "persistence/PlayerData.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Player.h"

namespace brawl {
namespace {

constexpr double kPositionGrid = 1024.0;  // steps per scene unit
constexpr double kRotationGrid = 65536.0;

// Rounds to the nearest grid step: on the position grid 1.5 becomes 1536, while 0.0004 scales to
// about 0.41 and becomes 0.
std::int64_t Quantise(float value, double grid) {
    const double scaled = static_cast<double>(value) * grid;
    if (!std::isfinite(scaled)) return INT64_MIN;  // a broken pose still hashes, and differently
    return static_cast<std::int64_t>(std::llround(scaled));
}

void HashTree(HashStream& h, const eng::Transform& node) {
    const eng::GameObject& object = node.gameObject();
    // A skipped object takes its whole subtree with it.
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return;
    h.Bytes(object.Name());
    const glm::vec3 p = node.Position();
    h.Int(Quantise(p.x, kPositionGrid));
    h.Int(Quantise(p.y, kPositionGrid));
    h.Int(Quantise(p.z, kPositionGrid));
    glm::quat q = node.Rotation();
    if (q.w < 0.0f) q = -q;  // q and -q are the same turn
    h.Int(Quantise(q.w, kRotationGrid));
    h.Int(Quantise(q.x, kRotationGrid));
    h.Int(Quantise(q.y, kRotationGrid));
    h.Int(Quantise(q.z, kRotationGrid));
    h.Int(node.ChildCount());
    for (const eng::Transform* child : node.Children()) HashTree(h, *child);
}

}  // namespace

void HashStream::Bytes(std::string_view bytes) {
    // The length goes in first so that neighbouring names can't run together: "ab" then "c" hashes
    // differently from "a" then "bc".
    Int(static_cast<std::int64_t>(bytes.size()));
    for (const char c : bytes) {
        hash_ ^= static_cast<unsigned char>(c);
        hash_ *= 1099511628211ull;  // the FNV-1a 64 prime
    }
}

void HashStream::Int(std::int64_t value) {
    auto bits = static_cast<std::uint64_t>(value);
    // Shifting takes the lowest byte first whatever the machine's own byte order, so 258 always
    // goes in as 2, 1 and then six zeros.
    for (int i = 0; i < 8; ++i) {
        hash_ ^= bits & 0xFFu;
        hash_ *= 1099511628211ull;
        bits >>= 8;
    }
}

std::uint64_t SimulationHash(const eng::Engine& engine) {
    HashStream h;
    if (const eng::Scene* scene = engine.ActiveScene()) {
        for (const eng::Transform* root : scene->Roots()) HashTree(h, *root);
    }
    const GameRoot* root = GameRoot::TryInstance();
    h.Int(root != nullptr ? static_cast<std::int64_t>(root->CurrentState()) : -1);
    // The cast also gives null when the root's player is not a Player, which then hashes as -1.
    const auto* hero = root != nullptr ? dynamic_cast<const Player*>(root->Player()) : nullptr;
    h.Int(hero != nullptr ? hero->HitPoints() : -1);
    h.Int(LevelStats::PlayerShootCount);
    h.Int(LevelStats::HpLoseCount);
    h.Int(LevelStats::BossShootCount);
    h.Int(PlayerData::Instance().Coins());
    return h.Value();
}

}  // namespace brawl

/*
 * Makes a worn set copy another skeleton's pose and keeps the body under it hidden. SetPlayerHips
 * drops the old bone pairs, hides the body and poses the set at once; LateUpdate then hides and
 * poses again each frame. The list of hidden renderers ties this together: SetPlayerHips adds to
 * it, LateUpdate enforces it and ReleaseBody empties it.
 */
#include "skins/SkinSetController.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace brawl {
namespace {

// Parent-first walk of a hierarchy.
template <class F>
void Walk(eng::Transform& node, const F& visit) {
    // Parents come first because moving a parent carries its children along; each child's world
    // pose is written afterwards and holds.
    visit(node);
    for (eng::Transform* child : node.Children()) Walk(*child, visit);
}

// A node counts as below itself, so a renderer sitting directly on a kept node is kept too.
bool Below(const eng::Transform& node, std::span<eng::Transform* const> roots) {
    for (const eng::Transform* at = &node; at != nullptr; at = at->Parent()) {
        if (std::find(roots.begin(), roots.end(), at) != roots.end()) return true;
    }
    return false;
}

}  // namespace

void SkinSetController::SetPlayerHips(eng::Transform* playerHips, eng::GameObject* body,
                                      std::span<eng::Transform* const> keep) {
    PlayerHips = eng::Ref<eng::Transform>(playerHips);
    CanUpdate = true;
    pairs_.clear();
    pairedWith_ = 0;
    if (HidesBody && body != nullptr) {
        eng::Transform* self = &transform();
        for (eng::MeshRenderer* r : body->GetComponentsInChildren<eng::MeshRenderer>(true)) {
            // Renderers already off are not recorded, so they are not turned on later, and a
            // second call adds no duplicates. The set's own renderers are skipped in case it hangs
            // under the body.
            if (!r->Enabled() || Below(r->transform(), keep) || Below(r->transform(), {&self, 1})) continue;
            r->SetEnabled(false);
            hidden_.emplace_back(r);
        }
    }
    Follow();
}

void SkinSetController::ReleaseBody() {
    for (const eng::Ref<eng::MeshRenderer>& ref : hidden_) {
        if (eng::MeshRenderer* r = ref.Get()) r->SetEnabled(true);
    }
    // Emptied so that the later OnDestroy does nothing; otherwise it would show renderers the next
    // set has hidden since.
    hidden_.clear();
}

void SkinSetController::PairBones() {
    pairs_.clear();
    pairedWith_ = PlayerHips.Id();
    if (!CurrentHips || !PlayerHips) return;
    // Bone names are unique in a skeleton; should one repeat, the first in the walk (the nearer the root)
    // is the bone.
    std::unordered_map<std::string, eng::Transform*> byName;
    Walk(*PlayerHips, [&](eng::Transform& node) { byName.try_emplace(node.gameObject().Name(), &node); });
    Walk(*CurrentHips, [&](eng::Transform& node) {
        auto found = byName.find(node.gameObject().Name());
        if (found != byName.end())
            pairs_.push_back({eng::Ref<eng::Transform>(&node), eng::Ref<eng::Transform>(found->second)});
    });
}

void SkinSetController::Follow() {
    if (!CanUpdate) return;
    // Pairs again when the followed root changes, and on each call while no pair has been found.
    if (pairedWith_ != PlayerHips.Id() || pairs_.empty()) PairBones();
    for (const BonePair& pair : pairs_) {
        eng::Transform* set = pair.set.Get();
        eng::Transform* followed = pair.followed.Get();
        if (set == nullptr || followed == nullptr) continue;
        // Scale is not copied; the set's nodes keep their own.
        set->SetPositionAndRotation(followed->Position(), followed->Rotation());
    }
}

void SkinSetController::LateUpdate() {
    if (!CanUpdate) return;
    // The body stays hidden under the set even when something shows it again (the hero's own
    // show-body on a revive).
    for (const eng::Ref<eng::MeshRenderer>& ref : hidden_) {
        if (eng::MeshRenderer* r = ref.Get(); r != nullptr && r->Enabled()) r->SetEnabled(false);
    }
    Follow();
}

void SkinSetController::OnDestroy() {
    ReleaseBody();
}

}  // namespace brawl

/*
 * Keeps a per-run list of broken pieces and fades resting ones from the front once there are more
 * than the cap. Add appends at the back and then calls KeepTo, so list order is age order. Count
 * and KeepTo both go through Pruned first, so the sizes they use leave out destroyed and fading
 * pieces. With no list for the run, adding does nothing and the count is 0.
 */
#include "levelobjects/LoosePieces.h"

#include <algorithm>

#include "gameplay/LevelSettings.h"
#include "levelobjects/InteractableObject.h"
#include "platform/base/RunContext.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace brawl {
namespace {

// Slower than this (units a second) a piece is lying still, not flying or rolling.
constexpr float kAtRest = 0.5f;

eng::PerRun<std::vector<eng::Ref<InteractableObject>>, struct LoosePiecesTag> pieces;

bool AtRest(const InteractableObject& piece) {
    if (piece.transform().Parent() != nullptr) return false;  // in the hero's hand or a boss's grip
    const eng::Rigidbody* body = piece.rigidbody.Get();
    // A piece with no body or a kinematic one never counts as resting, so KeepTo passes over it
    // while it still fills a place under the cap.
    return body != nullptr && !body->IsKinematic() && glm::length(body->Velocity()) < kAtRest;
}

// This run's list, without the pieces gone or fading meanwhile; null with no run.
std::vector<eng::Ref<InteractableObject>>* Pruned() {
    std::vector<eng::Ref<InteractableObject>>* list = pieces.Find();
    if (list == nullptr) return nullptr;
    std::erase_if(*list, [](const eng::Ref<InteractableObject>& ref) {
        const InteractableObject* piece = ref.Get();
        return piece == nullptr || piece->IsFading();
    });
    return list;
}

}  // namespace

void LoosePieces::Add(const std::vector<eng::Ref<InteractableObject>>& added) {
    std::vector<eng::Ref<InteractableObject>>* list = pieces.Find();
    if (list == nullptr) return;
    for (const eng::Ref<InteractableObject>& piece : added) {
        if (piece.Get() != nullptr) list->push_back(piece);
    }
    KeepTo(LevelSettings::Get().MaxLoosePieces);
}

int LoosePieces::Count() {
    const std::vector<eng::Ref<InteractableObject>>* list = Pruned();
    return list != nullptr ? static_cast<int>(list->size()) : 0;
}

void LoosePieces::KeepTo(int cap) {
    std::vector<eng::Ref<InteractableObject>>* found = Pruned();
    if (found == nullptr) return;
    std::vector<eng::Ref<InteractableObject>>& list = *found;
    const float fadeTime = LevelSettings::Get().LoosePieceFadeTime;
    // The index moves on only past a piece that stays, since an erase slides the next one into
    // slot i. With cap 2 and A flying, B, C and D at rest, A is skipped, B and C fade, and A and D
    // remain. The cast to int keeps a negative cap from turning into a huge unsigned number.
    for (std::size_t i = 0; i < list.size() && static_cast<int>(list.size()) > cap;) {
        InteractableObject* piece = list[i].Get();
        if (piece != nullptr && AtRest(*piece)) {
            // With a fade time of zero this destroys the piece at once, so `piece` is not used
            // afterwards.
            piece->FadeAway(fadeTime);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace brawl

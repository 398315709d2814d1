/*
 * Turns a list of weighted node references into what cameras ask for: a centre, a bounding sphere
 * and the separate member spheres. These queries and IsEmpty skip a member whose weight is 0 or
 * less or whose node is gone, so their answers agree with one another.
 */
#include "platform/camera/TargetGroup.h"

#include <algorithm>

namespace eng {

void TargetGroup::AddMember(Transform& node, float weight, float radius) {
    std::erase_if(members, [](const Member& m) { return !m.target; });
    for (Member& m : members) {
        // If the list holds a node twice, only its first entry is updated, while RemoveMember
        // drops them all.
        if (m.target.Get() == &node) {
            m.weight = weight;
            m.radius = radius;
            return;
        }
    }
    members.push_back(Member{Ref<Transform>(&node), weight, radius});
}

bool TargetGroup::RemoveMember(const Transform& node) {
    const auto before = members.size();
    std::erase_if(members, [&](const Member& m) { return m.target.Get() == &node; });
    return members.size() != before;
}

bool TargetGroup::HasMember(const Transform& node) const {
    return std::any_of(members.begin(), members.end(),
                       [&](const Member& m) { return m.target.Get() == &node; });
}

bool TargetGroup::IsEmpty() const {
    return std::none_of(members.begin(), members.end(),
                        [](const Member& m) { return m.weight > 0.0f && m.target; });
}

glm::vec3 TargetGroup::Centre() const {
    glm::vec3 sum(0.0f);
    float total = 0.0f;
    for (const Member& m : members) {
        if (m.weight <= 0.0f) continue;
        const Transform* t = m.target.Get();
        if (t == nullptr) continue;
        sum += t->Position() * m.weight;
        total += m.weight;
    }
    // Weights need not sum to 1: x = 0 at weight 1 and x = 4 at weight 3 give 12 / 4 = 3.
    return total > 0.0f ? sum / total : transform().Position();
}

BoundingSphere TargetGroup::Bounds() const {
    BoundingSphere bounds{Centre(), 0.0f};
    for (const Member& m : members) {
        if (m.weight <= 0.0f) continue;
        const Transform* t = m.target.Get();
        if (t == nullptr) continue;
        // Distance plus radius reaches the member's far side: 3 units away with radius 1 needs 4.
        bounds.radius =
            std::max(bounds.radius, glm::length(t->Position() - bounds.centre) + std::max(m.radius, 0.0f));
    }
    return bounds;
}

// Appends without clearing, so a caller that reuses a vector must empty it first.
void TargetGroup::MemberSpheres(std::vector<BoundingSphere>& out) const {
    for (const Member& m : members) {
        if (m.weight <= 0.0f) continue;
        const Transform* t = m.target.Get();
        if (t == nullptr) continue;
        out.push_back(BoundingSphere{t->Position(), std::max(m.radius, 0.0f)});
    }
}

}  // namespace eng

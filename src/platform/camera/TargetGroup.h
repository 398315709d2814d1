#pragma once
// A set of weighted scene nodes that cameras treat as one target: a virtual camera that follows or looks at
// the group's node uses the group's weighted centre instead, and its group framing keeps every member's
// sphere in view. Destroyed members simply drop out; a group with no live member reads as no target.

#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/FieldCodec.h"
#include "platform/camera/GroupFraming.h"
#include "platform/scene/GameObject.h"

namespace eng {

class TargetGroup final : public Component {
public:
    // One framed node.
    struct Member {
        Ref<Transform> target;
        float weight = 1.0f;  // share in the centre; 0 or less leaves the node out, default 1
        float radius = 1.0f;  // world units of room the node needs on screen, default 1

        static void DeclareFields(Fields<Member>& f) {
            f.Add("target", &Member::target).Add("weight", &Member::weight).Add("radius", &Member::radius);
        }
    };

    std::vector<Member> members;  // designer-set or filled by AddMember

    // Adds the node, or updates its weight and radius when it is already a member. Forgets destroyed members.
    void AddMember(Transform& node, float weight = 1.0f, float radius = 1.0f);
    // False when the node was not a member.
    bool RemoveMember(const Transform& node);
    bool HasMember(const Transform& node) const;

    // No live member with a positive weight.
    bool IsEmpty() const;
    // Weighted mean of the live members' positions; the group node's own position when empty.
    glm::vec3 Centre() const;
    // Around Centre(), just large enough to hold every live member's sphere (not the smallest enclosing
    // sphere: cameras aim at the weighted centre, so the sphere is centred there). Radius 0 when empty.
    BoundingSphere Bounds() const;
    // The live members' spheres (position and radius), for framing.
    void MemberSpheres(std::vector<BoundingSphere>& out) const;

    static void DeclareFields(Fields<TargetGroup>& f) { f.Add("members", &TargetGroup::members); }
};

}  // namespace eng

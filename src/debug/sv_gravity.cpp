/*
 * Gives the body a velocity kick along the world's forward axis on a developer key press, using
 * the body looked up once in Awake.
 */
#include "debug/sv_gravity.h"

#include "gameplay/DevKeys.h"
#include "gameplay/GameRoot.h"
#include "platform/base/MathUtil.h"
#include "platform/input/InputState.h"

namespace brawl {

void sv_gravity::Awake() {
    rigid = GetComponent<eng::Rigidbody>();
}

void sv_gravity::Update() {
    // Developer keys never act in a normal run.
    if (!GameRoot::DevKeysEnabled() || GameRoot::DevInput() == nullptr) return;
    if (!GameRoot::DevInput()->GetKeyDown(DevKeys::GravityPush)) return;
    // Without a live body the press does nothing.
    if (eng::Rigidbody* body = rigid.Get())
        body->AddForce(eng::Math::Forward * force, eng::Rigidbody::ForceMode::VelocityChange);
}

}  // namespace brawl

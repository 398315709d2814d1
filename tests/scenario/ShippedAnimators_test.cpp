// The shipped animation controllers carry every parameter and state the game addresses by name.

#include <gtest/gtest.h>

#include "../../app/GameTypes.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetDatabase.h"

namespace {

// Loads the hero's and the boss's controllers from the source assets and looks up each listed name
// in them, so a renamed or dropped parameter or state fails here and not silently in play. The
// game's types are registered before the asset database is opened.
TEST(ShippedAnimatorsTest, NamesTheGameUsesExist) {
    brawl::RegisterGameTypes();
    eng::AssetDatabase db(BRAWL_SOURCE_ASSETS);
    struct Case {
        const char* controller;
        std::vector<const char*> parameters;
        std::vector<const char*> states;
    };
    const Case cases[] = {
        {"animators/Hero",
         {"Run", "Jump", "Hit", "GetUp", "Attack", "Favor", "AttackSpeed", "RunSpeed"},
         {"Idle", "Run", "Jump", "Hit", "GetUp", "Attack", "Dance1", "Dance2", "Boat"}},
        {"animators/Boss",
         {"Charge", "Attack", "Impact", "Die", "Landing", "MoveStop", "Rand", "Move"},
         {"Idle", "Walk", "Charge", "Attack", "Impact", "Die"}},
    };
    for (const Case& c : cases) {
        auto controller = eng::AnimatorController::Load(db, c.controller);
        ASSERT_NE(controller, nullptr) << c.controller;
        for (const char* p : c.parameters)
            EXPECT_GE(controller->FindParameter(p), 0) << c.controller << " " << p;
        // Zero is a valid find, so only a negative result means the state is missing; the message
        // says which controller and name.
        for (const char* s : c.states) EXPECT_GE(controller->FindState(0, s), 0) << c.controller << " " << s;
    }
}

}  // namespace

// Icons of models: the hero template drawn off-screen becomes a UI sprite with the model in the middle
// and transparency around it.

#include <gtest/gtest.h>

#include <memory>

#include "../../../app/GameTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/engine/Runtime.h"
#include "platform/render/ModelIcons.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"
#include "support/TestWindow.h"

namespace {

TEST(ModelIconsTest, HeroIconIsOpaqueInTheMiddleAndClearAtTheCorners) {
    brawl::RegisterGameTypes();
    test_support::TestWindow target;
    ASSERT_TRUE(target.Open());
    eng::Renderer* renderer = target.renderer.get();
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::RenderSystem render(*renderer);
    eng::Engine engine;
    eng::AssetDatabase db(BRAWL_SOURCE_ASSETS);
    // Loading and rendering run while this database is the current one. It is a local of the test,
    // so the pointer has to be cleared before the function ends.
    eng::AssetDatabase::SetCurrent(&db);
    auto hero = db.Load<eng::Template>("templates/characters/Hero");

    const eng::UISpriteId sprite = eng::ModelIcons::Render(render, *hero, "icon_hero", 128);
    // Cleared ahead of the first assertion on the result, because a failing ASSERT returns at once
    // and would leave the pointer aimed at a destroyed database.
    eng::AssetDatabase::SetCurrent(nullptr);
    ASSERT_NE(sprite, 0u);
    const auto* s = eng::UITextureRegistry::Instance().GetSprite(sprite);
    ASSERT_NE(s, nullptr);
    const auto* texture = eng::UITextureRegistry::Instance().GetTexture(s->texture);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->width, 128);
    auto alpha = [&](int x, int y) {
        // Pixels are four bytes in rows of 128, with alpha last: (1, 1) reads byte (128 + 1) * 4 +
        // 3 = 519.
        return texture->pixels[(static_cast<std::size_t>(y) * 128 + x) * 4 + 3];
    };
    EXPECT_GT(alpha(64, 64), 200) << "the model fills the middle";
    EXPECT_EQ(alpha(1, 1), 0) << "clear around it";
    // The mirror of (1, 1): one pixel in from the far edge at 127.
    EXPECT_EQ(alpha(126, 126), 0);
}

}  // namespace

#include "platform/ui/UITextureRegistry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/text/Font.h"

namespace eng {
namespace {

// A drawn font's atlas is a megabyte: a run that frees uploaded pictures takes it from the font rather
// than copying it, so once it is on the GPU no CPU copy is left anywhere.
TEST(UITextureRegistry, AFontAtlasIsCopiedByDefaultAndTakenFromTheFontWhenUploadsAreFreed) {
    std::string error;
    const auto font = Font::Load(Font::Settings{}, &error);
    ASSERT_NE(font, nullptr) << error;
    const std::size_t bytes = font->Atlas().size();
    ASSERT_GT(bytes, 0u);
    UITextureRegistry& registry = UITextureRegistry::Instance();
    registry.Clear();

    const UITextureId copied = registry.FontAtlas(*font);
    ASSERT_NE(copied, 0u);
    EXPECT_EQ(registry.GetTexture(copied)->pixels.size(), bytes);
    EXPECT_EQ(font->Atlas().size(), bytes) << "the font keeps its own";

    registry.Clear();
    registry.SetFreesUploadedPixels(true);
    const UITextureId taken = registry.FontAtlas(*font);
    ASSERT_NE(taken, 0u);
    EXPECT_EQ(registry.GetTexture(taken)->pixels.size(), bytes);
    EXPECT_EQ(registry.GetTexture(taken)->format, UITextureRegistry::Format::Alpha8);
    EXPECT_TRUE(font->Atlas().empty());
    EXPECT_EQ(font->AtlasWidth() * font->AtlasHeight(), static_cast<int>(bytes)) << "its size stays";
    EXPECT_EQ(registry.FontAtlas(*font), taken);

    // Taken, and then forgotten by a Clear: listed as freed at its size (the renderer says so and draws
    // plain colour), never as an image of no pixels.
    registry.Clear();
    EXPECT_FALSE(registry.FreesUploadedPixels()) << "Clear turns the policy off";
    const UITextureId again = registry.FontAtlas(*font);
    const UITextureRegistry::Texture* t = registry.GetTexture(again);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->pixelsReleased);
    EXPECT_EQ(t->width, font->AtlasWidth());
    EXPECT_EQ(t->height, font->AtlasHeight());
    EXPECT_EQ(registry.FontAtlas(*font), again);
    registry.Clear();
}

}  // namespace
}  // namespace eng

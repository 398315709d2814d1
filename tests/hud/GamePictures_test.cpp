// The game's pictures: every name is in the picture library once the HUD registers them, each at the size
// asked for, with its shape where it should be and a transparent surround.
#include "hud/GamePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/PictureLibrary.h"

namespace brawl {
namespace {

// Alpha at icon coordinates (-1..1, y up) of a square picture.
int AlphaAtUnit(const eng::PixelImage& img, float u, float v) {
    // Maps -1..1 onto the picture's width. At 128 pixels half is 64, so u = 0.9 gives 121.6 and,
    // after truncation, column 121.
    const float half = 0.5f * static_cast<float>(img.width);
    // u = 1 would give column 128, one past the end, so the clamp brings it back to 127.
    const int x = std::clamp(static_cast<int>(half + u * half), 0, img.width - 1);
    // Rows count downwards while v points up, hence the minus: v = 0.8 lands in row 12, near the
    // top.
    const int y = std::clamp(static_cast<int>(half - v * half), 0, img.height - 1);
    return img.AlphaAt(x, y);
}

TEST(GamePictures, ShapesAreWhereTheyShouldBe) {
    // Both tests register the pictures themselves, so either can run alone.
    RegisterGamePictures();
    struct Probe {
        const char* name;
        float u, v;
        bool inside;
    };
    // Every icon has at least one probe inside and one outside, so neither a blank nor a
    // completely filled picture can pass.
    const std::vector<Probe> probes = {
        {"coin", 0.0f, 0.0f, true},          {"coin", 0.9f, 0.0f, true},
        {"coin", 0.8f, 0.8f, false},         {"heart", 0.0f, 0.1f, true},
        {"heart", 0.0f, 0.80f, false},  // the notch between the lobes
        {"heart", -0.45f, 0.45f, true},      {"heart", 0.0f, -0.97f, false},
        {"star", 0.0f, 0.0f, true},          {"star", 0.0f, 0.8f, true},
        {"star", 0.45f, 0.62f, false},  // between two points
        {"check", -0.18f, -0.36f, true},     {"check", -0.4f, 0.6f, false},
        {"check", 0.3f, -0.5f, false},       {"lock", 0.0f, -0.7f, true},
        {"lock", 0.0f, 0.3f, false},  // inside the shackle loop
        {"lock", 0.0f, 0.6f, true},          {"arrow_right", 0.6f, 0.0f, true},
        {"arrow_right", -0.6f, 0.5f, false}, {"arrow_left", -0.6f, 0.0f, true},
        {"arrow_left", 0.6f, 0.5f, false},   {"arrow_up", 0.0f, 0.6f, true},
        {"arrow_up", 0.5f, -0.6f, false},    {"arrow_down", 0.0f, -0.6f, true},
        {"arrow_down", 0.5f, 0.6f, false},   {"hand", -0.12f, 0.7f, true},  // fingertip
        {"hand", 0.4f, 0.7f, false},         {"hand", 0.1f, -0.4f, true},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(p.u) + "," + std::to_string(p.v));
        const std::optional<eng::PixelImage> img = eng::PictureLibrary::Generate(p.name, 128);
        ASSERT_TRUE(img.has_value());
        // Only full or zero alpha is accepted, so a new probe has to lie clear of the anti-aliased
        // outline, where values fall in between.
        EXPECT_EQ(AlphaAtUnit(*img, p.u, p.v), p.inside ? 255 : 0);
    }
}

TEST(GamePictures, EachComesAtTheSizeAskedForWithSoftEdgesAndItsOwnColours) {
    RegisterGamePictures();
    for (const char* name : {"coin", "heart", "star", "check", "lock", "arrow_left", "arrow_right",
                             "arrow_up", "arrow_down", "hand"}) {
        SCOPED_TRACE(name);
        // With an odd size such as 37 the centre falls inside a pixel, at 18.5, instead of between
        // two as it does at 96.
        for (int size : {37, 96}) {
            const std::optional<eng::PixelImage> img = eng::PictureLibrary::Generate(name, size);
            ASSERT_TRUE(img.has_value());
            ASSERT_EQ(img->width, size);
            ASSERT_EQ(img->height, size);
        }
        // Dereferenced without a check because the loop above has already asserted that size 96
        // yields a picture.
        const eng::PixelImage img = *eng::PictureLibrary::Generate(name, 96);
        // The first three counters split the alpha range without overlap: 250 and up, exactly 0,
        // and 1 to 249. The fourth counts opaque pixels whose strongest and weakest channels
        // differ by more than 40; white or grey has a spread near 0.
        int opaque = 0, clear = 0, partial = 0, tinted = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const int a = img.AlphaAt(x, y);
                opaque += a >= 250;
                clear += a == 0;
                partial += a > 0 && a < 250;
                // Soft edge pixels are left out, so the tint is judged on the icon's solid body
                // alone.
                if (a >= 250)
                    tinted += std::max({img.At(x, y, 0), img.At(x, y, 1), img.At(x, y, 2)}) -
                                  std::min({img.At(x, y, 0), img.At(x, y, 1), img.At(x, y, 2)}) >
                              40;
            }
        }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(clear, 0);
        EXPECT_GT(partial, 0) << "edges are anti-aliased";
        // White arrows excepted, icons carry their own colours.
        if (std::string(name).rfind("arrow", 0) != 0) {
            // Searching backwards from position 0 can match only at the start of the name, so this
            // is reached by names that do not begin with "arrow".
            EXPECT_GT(tinted, 0);
        }
    }
}

}  // namespace
}  // namespace brawl

// The quads an image puts in the draw list: fill amounts for every method, nine-slicing, preserved
// aspect and the material floats the game sets.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/UIDrawList.h"
#include "platform/ui/UITestScene.h"

namespace {

using uitest::UITestScene;
using Fill = eng::Image::FillMethod;
using Origin = eng::Image::FillOrigin;

// Area of a quad drawn as the fan (0, 1, 2) + (0, 2, 3).
float Area(const eng::UIDrawList::Quad& q) {
    // Half the absolute cross product of two edges. Taking the absolute value makes the result
    // independent of winding, and a triangle with two equal corners adds zero, so quads collapsed
    // to a triangle measure correctly too.
    const auto tri = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    };
    return tri(q.pos[0], q.pos[1], q.pos[2]) + tri(q.pos[0], q.pos[2], q.pos[3]);
}

// Smallest rectangle around all quads, as (min x, min y, max x, max y) in screen units with y
// down. It starts from the first quad's bounds, so the list must not be empty.
glm::vec4 Union(const eng::UIDrawList& list) {
    glm::vec4 u = list.Quads().front().Bounds();
    for (const auto& q : list.Quads()) {
        const glm::vec4 b = q.Bounds();
        u = {std::min(u.x, b.x), std::min(u.y, b.y), std::max(u.z, b.z), std::max(u.w, b.w)};
    }
    return u;
}

// Fixture with one 200 x 100 image and a square 30 x 30 sprite with borders of 10. The sprite is
// registered but not assigned; tests that need it call SetSprite, and the others draw plain
// colour.
class ImageTest : public UITestScene {
protected:
    void SetUp() override {
        UITestScene::SetUp();
        eng::UITextureRegistry& reg = eng::UITextureRegistry::Instance();
        // 30 x 30 pixels of four bytes each, all 255: opaque white.
        texture = reg.AddTexture("image_test_white", 30, 30, eng::UITextureRegistry::Format::RGBA8,
                                 std::vector<std::uint8_t>(30 * 30 * 4, 255));
        sprite = reg.AddSprite("image_test_panel", texture, {0, 0, 30, 30}, {10, 10, 10, 10});
        // 200 x 100 at the canvas centre: screen rect (440, 910) - (640, 1010).
        image = Node("Image", nullptr, {0, 0}, {200, 100})->gameObject().AddComponent<eng::Image>();
    }
    // Rebuilds the shared list and returns a reference to it, so the next call replaces what an
    // earlier result showed. Quad references taken from one draw must be read before drawing
    // again.
    const eng::UIDrawList& Draw() {
        eng::Canvas::BuildAll(list);
        return list;
    }
    eng::UITextureId texture = 0;
    eng::UISpriteId sprite = 0;
    eng::Image* image = nullptr;
    eng::UIDrawList list;
};

// Each case checks quad count, covered area and outer bounds together, because no one of them is
// enough. A radial fill of 0.125 has the same bounds as 0.25, the whole lower-left quadrant, but
// half its area: the triangle (540, 960), (540, 1010), (440, 1010) covers 2500 of 20000 units.
// Likewise three quadrants already span the full rectangle, and only the area shows that one is
// absent.
TEST_F(ImageTest, FillAmountsCutTheRightPart) {
    struct Case {
        Fill method;
        Origin origin;
        bool clockwise;
        float amount;
        std::size_t quads;
        float areaFraction;
        glm::vec4 bounds;  // screen units
    };
    // Linear cuts are measured from the origin side: 0.25 of the width is 50, so Left ends at 440
    // + 50 = 490 and Right starts at 640 - 50 = 590. With y down, a quarter from the bottom starts
    // at 1010 - 25 = 985. Radial fills use one quad for each quadrant they touch, so 0.125 still
    // needs one and 0.5 needs two.
    const Case cases[] = {
        {Fill::Horizontal, Origin::Left, true, 0.0f, 0, 0.0f, {}},
        {Fill::Horizontal, Origin::Left, true, 0.25f, 1, 0.25f, {440, 910, 490, 1010}},
        {Fill::Horizontal, Origin::Left, true, 0.5f, 1, 0.5f, {440, 910, 540, 1010}},
        {Fill::Horizontal, Origin::Left, true, 1.0f, 1, 1.0f, {440, 910, 640, 1010}},
        {Fill::Horizontal, Origin::Right, true, 0.25f, 1, 0.25f, {590, 910, 640, 1010}},
        {Fill::Vertical, Origin::Bottom, true, 0.25f, 1, 0.25f, {440, 985, 640, 1010}},
        {Fill::Vertical, Origin::Top, true, 0.5f, 1, 0.5f, {440, 910, 640, 960}},
        {Fill::Radial360, Origin::Bottom, true, 0.0f, 0, 0.0f, {}},
        // Clockwise from the bottom: the first quarter is the lower-left quadrant (as seen on screen).
        {Fill::Radial360, Origin::Bottom, true, 0.25f, 1, 0.25f, {440, 960, 540, 1010}},
        {Fill::Radial360, Origin::Bottom, true, 0.5f, 2, 0.5f, {440, 910, 540, 1010}},
        {Fill::Radial360, Origin::Bottom, true, 1.0f, 4, 1.0f, {440, 910, 640, 1010}},
        {Fill::Radial360, Origin::Bottom, true, 0.125f, 1, 0.125f, {440, 960, 540, 1010}},
        {Fill::Radial360, Origin::Top, false, 0.25f, 1, 0.25f, {440, 910, 540, 960}},
        {Fill::Radial360, Origin::Right, true, 0.75f, 3, 0.75f, {440, 910, 640, 1010}},
    };
    image->imageType = eng::Image::Type::Filled;
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        const std::string what = std::string(eng::EnumName(c.method)) + " " +
                                 std::string(eng::EnumName(c.origin)) + " " + std::to_string(c.amount);
        const eng::UIDrawList& l = Draw();
        ASSERT_EQ(l.Size(), c.quads) << what;
        // An empty fill has no bounds to compare, and Union would read the front of an empty list.
        if (c.quads == 0) continue;
        float area = 0.0f;
        for (const auto& q : l.Quads()) area += Area(q);
        EXPECT_NEAR(area / (200.0f * 100.0f), c.areaFraction, 1e-4f) << what;
        const glm::vec4 b = Union(l);
        EXPECT_NEAR(b.x, c.bounds.x, 1e-3f) << what;
        EXPECT_NEAR(b.y, c.bounds.y, 1e-3f) << what;
        EXPECT_NEAR(b.z, c.bounds.z, 1e-3f) << what;
        EXPECT_NEAR(b.w, c.bounds.w, 1e-3f) << what;
    }
}

// Cutting the fill must crop the texture instead of squeezing the whole sprite into the smaller
// quad. The sprite covers the full texture, so half the width ends at u = 0.5.
TEST_F(ImageTest, FilledSpriteUVsFollowTheCut) {
    image->SetSprite(sprite);
    image->imageType = eng::Image::Type::Filled;
    image->fillMethod = Fill::Horizontal;
    image->SetFillAmount(0.5f);
    const auto& q = Draw().Quads().at(0);
    EXPECT_EQ(q.texture, texture);
    EXPECT_NEAR(q.uv[0].x, 0.0f, 1e-6f);  // top-left
    EXPECT_NEAR(q.uv[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.uv[2].x, 0.5f, 1e-6f);  // bottom-right: half the texture across, full height
    EXPECT_NEAR(q.uv[2].y, 1.0f, 1e-6f);
    // Amounts above 1 are stored as 1, so the getter returns the clamped value and not what was
    // passed.
    image->SetFillAmount(3.0f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
}

// Slices keep their border size on screen while the middle stretches. The 10-unit corner spans 440
// to 450 and samples 10 / 30 = 1/3 of the texture in each direction.
TEST_F(ImageTest, SlicedSpriteKeepsItsBorders) {
    image->SetSprite(sprite);
    image->imageType = eng::Image::Type::Sliced;
    const eng::UIDrawList& l = Draw();
    ASSERT_EQ(l.Size(), 9u);
    const auto& corner = l.Quads()[0];  // top-left slice
    const glm::vec4 b = corner.Bounds();
    EXPECT_NEAR(b.x, 440.0f, 1e-3f);
    EXPECT_NEAR(b.y, 910.0f, 1e-3f);
    EXPECT_NEAR(b.z, 450.0f, 1e-3f);
    EXPECT_NEAR(b.w, 920.0f, 1e-3f);
    EXPECT_NEAR(corner.uv[2].x, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(corner.uv[2].y, 1.0f / 3.0f, 1e-5f);
    // Index 4 is the centre of the nine quads: 200 - 2 * 10 = 180 wide and 100 - 2 * 10 = 80 high.
    const glm::vec4 middle = l.Quads()[4].Bounds();
    EXPECT_NEAR(middle.z - middle.x, 180.0f, 1e-3f);
    EXPECT_NEAR(middle.w - middle.y, 80.0f, 1e-3f);

    // Without the centre only the eight border slices are left.
    image->fillCenter = false;
    EXPECT_EQ(Draw().Size(), 8u);
    image->Rect()->SetSizeDelta({10, 10});  // smaller than both borders: they shrink to fit
    const glm::vec4 all = Union(Draw());
    // Two borders of 10 would need 20 units in a width of 10; the union proves that no slice
    // sticks out of the rectangle.
    EXPECT_NEAR(all.z - all.x, 10.0f, 1e-3f);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInside) {
    image->SetSprite(sprite);
    image->preserveAspect = true;
    const glm::vec4 b = Draw().Quads().at(0).Bounds();
    EXPECT_NEAR(b.x, 490.0f, 1e-3f);  // a 100 x 100 square centred in 200 x 100
    EXPECT_NEAR(b.z, 590.0f, 1e-3f);
    EXPECT_NEAR(b.w - b.y, 100.0f, 1e-3f);
}

// A quad refers to its material by index into the list's materials, with -1 for none.
TEST_F(ImageTest, MaterialFloatsReachTheDrawList) {
    image->SetMaterialFloat("_GrayscaleAmount", 1.0f);
    const eng::UIDrawList& l = Draw();
    ASSERT_EQ(l.Size(), 1u);
    // Stops the test before the cast below, which would turn -1 into a huge index.
    ASSERT_GE(l.Quads()[0].material, 0);
    EXPECT_FLOAT_EQ(l.Materials()[static_cast<std::size_t>(l.Quads()[0].material)].Get("_GrayscaleAmount"),
                    1.0f);

    image->SetMaterialFloat("_GrayscaleAmount", 0.0f);  // the same parameter is updated, not added
    // Setting a value back to 0 keeps its entry; only ClearMaterial takes the quad back to having
    // no material.
    EXPECT_EQ(image->materialFloats.size(), 1u);
    image->ClearMaterial();
    EXPECT_EQ(Draw().Quads()[0].material, -1);
}

TEST_F(ImageTest, UnknownSpriteNameDrawsPlainColourAndKeepsRunning) {
    image->SetSprite(std::string("no_such_sprite"));
    image->SetColor({1, 0, 0, 1});
    const auto& q = Draw().Quads().at(0);
    // Texture 0 marks a quad drawn in plain colour, so a wrong name still gives a visible
    // rectangle.
    EXPECT_EQ(q.texture, 0u);
    EXPECT_EQ(q.color, glm::vec4(1, 0, 0, 1));
    // Registered later (generated art), the name is picked up on the next draw.
    eng::UITextureRegistry::Instance().AddSprite("no_such_sprite", texture);
    // SetSprite is not called again: the image has kept the name and looks it up while drawing.
    EXPECT_EQ(Draw().Quads().at(0).texture, texture);
}

}  // namespace

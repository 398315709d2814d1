// Curve assets as designers write them: the curve evaluates as keyed, timing comes with it, a bad key
// names the file and field.

#include <gtest/gtest.h>

#include "core/AnimationCurveAsset.h"
#include "support/AssetFolder.h"

namespace {

TEST(AnimationCurveAssetTest, LoadsCurveAndTimingAndRejectsBadKeys) {
    const test_support::AssetFolder folder;
    folder.Write(
        "curves/Press.json",
        R"({"_curve": [{"time": 0, "value": 0}, {"time": 1, "value": 2, "inTangent": 2}], "_duration": 0.5, "_delay": 0.1})");
    folder.Write("curves/Bad.json", R"({"_curve": [{"time": 0, "valu": 1}]})");
    brawl::AnimationCurveAsset::RegisterAssetKind();
    eng::AssetDatabase db(folder.root);
    auto press = db.Load<brawl::AnimationCurveAsset>("curves/Press");
    EXPECT_FLOAT_EQ(press->Duration(), 0.5f);
    EXPECT_FLOAT_EQ(press->Delay(), 0.1f);
    EXPECT_FLOAT_EQ(press->Curve().Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(press->Curve().Evaluate(1.0f), 2.0f);
    try {
        db.Load<brawl::AnimationCurveAsset>("curves/Bad");
        FAIL() << "a misspelt key must not load";
    } catch (const eng::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("curves/Bad.json: at /_curve/0/valu"), std::string::npos)
            << e.what();
    }
}

}  // namespace

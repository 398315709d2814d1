// Curves in designer data: keys as objects, steps through "Infinity" tangents, null as no curve, and
// errors that name the file and the place of the bad value.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/JsonReader.h"
#include "platform/tween/AnimationCurveCodec.h"

namespace {

// The file name and the "/curve" path given here are what the error test looks for in messages.
// The text is parsed before the codec runs, so malformed JSON would raise the parser's own
// exception.
eng::AnimationCurve Read(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text);
    eng::LoadContext context("settings/Test.json");
    eng::JsonReader reader(doc, "/curve", context);
    eng::AnimationCurve curve;
    eng::FieldCodec<eng::AnimationCurve>::Read(curve, reader);
    return curve;
}

TEST(AnimationCurveCodec, ReadsKeysInAnyOrderWithTheirTangents) {
    // The keys are given last one first and must come out sorted by time. They describe value = 2
    // - 2 * time, so 0.25 gives 1.5.
    const eng::AnimationCurve curve = Read(R"([
        {"time": 1, "value": 0, "inTangent": -2, "outTangent": -2},
        {"time": 0, "value": 2, "inTangent": -2, "outTangent": -2}])");
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Keys()[0].value, 2.0f);
    EXPECT_FLOAT_EQ(curve.Keys()[1].inTangent, -2.0f);
    EXPECT_NEAR(curve.Evaluate(0.25f), 1.5f, 1e-5f) << "line tangents give a straight line";
}

TEST(AnimationCurveCodec, MissingMembersAreZeroAndInfinityIsAStep) {
    // The first key has no time and gets 0. Its infinite out tangent holds 3 until the second key,
    // where the value jumps to 7.
    const eng::AnimationCurve curve =
        Read(R"([{"value": 3, "outTangent": "Infinity"}, {"time": 1, "value": 7}])");
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.9f), 3.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 7.0f);
    EXPECT_TRUE(Read("null").Empty());
    EXPECT_TRUE(Read("[]").Empty());
}

TEST(AnimationCurveCodec, BadDataNamesTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // The misspelt "valu" must be rejected rather than ignored, which would leave the value at 0.
    // For "Infinite", the message has to name the accepted word.
    for (const Case& c :
         {Case{R"({"time": 0})", "a list of curve keys"}, Case{R"([{"time": 0, "valu": 1}])", "valu"},
          Case{R"([{"time": "soon"}])", "a number"}, Case{R"([{"inTangent": "Infinite"}])", "Infinity"},
          Case{R"([3])", "a key"}}) {
        try {
            Read(c.json);
            // Reached only if the bad data was read without an exception; an exception of another
            // type fails the test as well.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const eng::AssetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("settings/Test.json"), std::string::npos) << what;
            EXPECT_NE(what.find("/curve"), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
}

}  // namespace

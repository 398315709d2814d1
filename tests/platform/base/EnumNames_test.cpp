/*
 * Checks that, for enums declared through the macros, the member count, the member names and the
 * lookups in both directions agree. The static_asserts settle part of this at compile time, so a
 * break there stops the build. The rest runs through one templated helper, which compares an enum
 * with a handwritten list of names in declaration order.
 */
#include "platform/base/EnumNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enumnames_test {

BRAWL_ENUM(Fruit, Apple, Pear, Plum);

class Owner {
public:
    BRAWL_NESTED_ENUM(States, Init, Game, Win, Lose);
};

// Forty-two members: the largest machines of the game stay well below this.
BRAWL_ENUM(Wide, M00, M01, M02, M03, M04, M05, M06, M07, M08, M09, M10, M11, M12, M13, M14, M15, M16, M17,
           M18, M19, M20, M21, M22, M23, M24, M25, M26, M27, M28, M29, M30, M31, M32, M33, M34, M35, M36, M37,
           M38, M39, M40, M41);

// Declared without the macro, as the counterexample for NamedEnum.
enum class Plain { A, B };

static_assert(eng::NamedEnum<Fruit>);
static_assert(eng::NamedEnum<Owner::States>);
static_assert(!eng::NamedEnum<Plain>);
static_assert(!eng::NamedEnum<int>);
static_assert(eng::EnumCount<Owner::States>() == 4);
static_assert(eng::EnumCount<Wide>() == 42);
static_assert(eng::EnumFromName<Fruit>("Pear") == Fruit::Pear);

template <typename E>
void ExpectRoundTrip(const std::vector<std::string>& expectedNames) {
    // A count mismatch returns here, before the loop indexes `names` by the expected length.
    ASSERT_EQ(eng::EnumCount<E>(), expectedNames.size());
    auto names = eng::EnumMemberNames<E>();
    for (std::size_t i = 0; i < expectedNames.size(); ++i) {
        // The index serves as the value because no member has an initializer: 1 is Fruit::Pear.
        E value = static_cast<E>(i);
        EXPECT_EQ(names[i], expectedNames[i]);
        EXPECT_EQ(eng::EnumName(value), expectedNames[i]);
        EXPECT_EQ(eng::EnumFromName<E>(expectedNames[i]), value);
    }
}

TEST(EnumNames, NamespaceScopeNestedAndWideEnumsRoundTrip) {
    ExpectRoundTrip<Fruit>({"Apple", "Pear", "Plum"});
    ExpectRoundTrip<Owner::States>({"Init", "Game", "Win", "Lose"});
    std::vector<std::string> wide;
    for (int i = 0; i < 42; ++i) wide.push_back((i < 10 ? "M0" : "M") + std::to_string(i));
    ExpectRoundTrip<Wide>(wide);
}

TEST(EnumNames, UnknownNamesAreNotFound) {
    EXPECT_EQ(eng::EnumFromName<Fruit>("pear"), std::nullopt);  // spelling is exact
    EXPECT_EQ(eng::EnumFromName<Fruit>(""), std::nullopt);
    EXPECT_EQ(eng::EnumFromName<Fruit>("Pear "), std::nullopt);
    // Apple belongs to Fruit, so names must not leak between enums.
    EXPECT_EQ(eng::EnumFromName<Owner::States>("Apple"), std::nullopt);
}

TEST(EnumNames, ValuesOutsideTheMembersPrintAsTheirNumber) {
    EXPECT_EQ(eng::EnumName(static_cast<Fruit>(3)), "3");
    EXPECT_EQ(eng::EnumName(static_cast<Owner::States>(-2)), "-2");
    EXPECT_EQ(eng::EnumName(static_cast<Wide>(1000000)), "1000000");
    // The text stays valid after other unnamed values were printed.
    std::string_view three = eng::EnumName(static_cast<Fruit>(3));
    // `three` owns no characters: with one buffer reused by each call, its single character would
    // end up as the "1" of "199".
    for (int i = 100; i < 200; ++i) eng::EnumName(static_cast<Fruit>(i));
    EXPECT_EQ(three, "3");
}

}  // namespace enumnames_test

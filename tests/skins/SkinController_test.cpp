// The dresser and the set follower on the game's own figure template, with a small catalogue of the
// test's own: what is worn, what the save says afterwards, what the body shows, and which boosts are
// granted how often.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/FlowHooks.h"
#include "persistence/PlayerData.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/engine/EngineTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/RegisterPlayerTypes.h"
#include "skins/ItemRenderer.h"
#include "skins/SkinController.h"
#include "skins/SkinRenderer.h"
#include "skins/SkinsData.h"
#include "support/RuntimeFixture.h"

namespace {

using brawl::PlayerData;
using brawl::SkinController;

// A hat of two parts, a set covering body and head (with a part of no bone name), gloves that leave the
// body in view, and a boost on the hat and on the set.
const char* kCatalogue = R"({"Skins": [
    {"Slot": "Head", "Model": "templates/test/Cap", "Boost": "boosts/Hp"},
    {"Slot": "Head", "Model": "templates/test/Crown", "OffsetPosition": [0, 0.2, 0]},
    {"Slot": "Set", "Model": "templates/test/Suit", "Boost": "boosts/Coins"},
    {"Slot": "Hands", "Model": "templates/test/Gloves"}],
    "UnlockPrice": [100]})";

// The root has no mesh and the two children have one each, so a worn Cap adds two visible
// renderers. Its height of 0.05 is what remains when the catalogue gives no offset.
const char* kCap = R"({"name": "Cap", "position": [0, 0.05, 0], "children": [
    {"name": "Crown part", "components": [{"type": "MeshRenderer", "mesh": {"kind": "Sphere", "radius": 0.3}}]},
    {"name": "Brim", "components": [{"type": "MeshRenderer", "mesh": {"kind": "Box", "size": [0.5, 0.05, 0.5]}}]}]})";
// One mesh on the root and no position of its own; the height of 0.2 comes from the catalogue
// entry.
const char* kCrown =
    R"({"name": "Crown", "components": [{"type": "MeshRenderer", "mesh": {"kind": "Cone"}}]})";
// Body and Head repeat the figure's bone names and nesting, and each carries its mesh on a child.
// Tail matches no bone, which lets a test see that the follower leaves such a node alone.
const char* kSuit = R"({"name": "Suit", "position": [0, 0.5, 0],
    "components": [{"type": "SkinSetController", "CurrentHips": "Model"}],
    "children": [{"name": "Model", "children": [
        {"name": "Body", "children": [
            {"name": "Suit body", "components": [{"type": "MeshRenderer", "mesh": {"kind": "Capsule"}}]},
            {"name": "Head", "children": [
                {"name": "Suit head", "components": [{"type": "MeshRenderer", "mesh": {"kind": "Sphere"}}]}]}]},
        {"name": "Tail", "position": [0, 1, -0.5]}]}]})";
// The meshless nodes from Body to Hand L are there only to give the glove its chain of bones.
// HidesBody is false here, which is the difference the body tests depend on.
const char* kGloves = R"({"name": "Gloves",
    "components": [{"type": "SkinSetController", "CurrentHips": "Model", "HidesBody": false}],
    "children": [{"name": "Model", "children": [{"name": "Body", "children": [
        {"name": "Arm L", "children": [{"name": "Hand L", "children": [
            {"name": "Glove L", "components": [{"type": "MeshRenderer", "mesh": {"kind": "Sphere"}}]}]}]}]}]}]})";

// Depth first, a node before its children, null when nothing matches. A search that starts at the
// set finds the set's Head, and one that starts at the body finds the figure's, though the names
// are equal.
eng::Transform* FindNamed(eng::Transform& root, const std::string& name) {
    if (root.gameObject().Name() == name) return &root;
    for (eng::Transform* child : root.Children()) {
        if (eng::Transform* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

// A renderer counts only if it is enabled and its object is active up the whole hierarchy, so a
// part hidden in either way is left out.
int Visible(const eng::GameObject& object) {
    int n = 0;
    for (const eng::MeshRenderer* r : object.GetComponentsInChildren<eng::MeshRenderer>(true))
        n += r->Enabled() && r->gameObject().ActiveInHierarchy() ? 1 : 0;
    return n;
}

// How far apart two turns are: 0 for the same turn.
float TurnApart(glm::quat a, glm::quat b) {
    // The absolute value makes a quaternion and its negative count as equal. For scale, turns 90
    // degrees apart give 1 - cos(45 degrees), about 0.29, while the tests accept 0.0001 or less.
    return 1.0f - std::abs(glm::dot(a, b));
}

// Leaves out children that are destroyed or switched off but still listed under the slot. That
// allows a check right after a swap, with no frame run in between, where ChildCount could still
// include the old item.
int LiveChildren(const eng::Transform& slot) {
    int n = 0;
    for (const eng::Transform* child : slot.Children())
        n += child->gameObject().IsAlive() && child->gameObject().ActiveSelf() ? 1 : 0;
    return n;
}

// Gives the tests a private catalogue, its templates and boosts, and a record of granted boosts. A
// test usually sets the save, calls Figure() for a started character, and then dresses it.
class SkinControllerTest : public test_support::RuntimeFixture {
protected:
    void SetUp() override {
        // A function-local static is initialised once per process, so the types are registered for
        // the first test and not again for the later ones.
        static bool registered = [] {
            eng::RegisterEngineTypes();
            brawl::RegisterPlayerTypes();  // the boosts' kinds and the dresser
            return true;
        }();
        (void)registered;
        eng::Debug::SetEchoToStderr(false);
        // The time scale is static and outlives a test, and one test below sets it to 0, so each
        // test starts by putting it back.
        eng::Time::SetTimeScale(1.0f);
        for (const char* dir : {"templates", "animators", "animations", "materials"}) assets.CopyShipped(dir);
        Write("templates/test/Cap.json", kCap);
        Write("templates/test/Crown.json", kCrown);
        Write("templates/test/Suit.json", kSuit);
        Write("templates/test/Gloves.json", kGloves);
        // The numbers show up in the texts the tests compare: 2 becomes "+2 HP", and the
        // multiplier 0.25 is shown as a percentage, "+25% coins".
        Write("boosts/Hp.json", R"({"Type": "Hp", "Description": "+{0} HP", "AdditionalHp": 2})");
        Write("boosts/Coins.json", R"({"Type": "Coins", "Description": "+{0}% coins", "Multiplier": 0.25})");
        Write("settings/SkinsData.json", kCatalogue);
        // Comes after the catalogue is written and before a figure is made, so that no catalogue
        // cached by an earlier test is used.
        brawl::SkinsData::Unload();
        scene = &engine.CreateScene("Menu");
        // Stands in for the game's handling of a boost and notes its text instead. The lambda
        // holds this fixture's pointer, so it must not outlive the fixture; TearDown resets the
        // hooks for that reason.
        brawl::FlowHooks::applyBoost = [this](const brawl::IBoost& boost) {
            granted.push_back(boost.ToString());
        };
    }
    void TearDown() override {
        brawl::FlowHooks::Reset();
        brawl::SkinsData::Unload();
    }

    // The game's figure (the map's hero), started.
    SkinController& Figure(bool grantsBoosts = false) {
        auto figure = db->Load<eng::Template>("templates/characters/HeroFigure");
        eng::GameObject* object = eng::Instantiate(*figure, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        auto* skins = object->GetComponent<SkinController>();
        EXPECT_NE(skins, nullptr);
        // Set before the first frame, so the figure already has its answer about boosts when it
        // starts running.
        skins->ApplyBoosters = grantsBoosts;
        Frames(1);
        return *skins;
    }
    // Despite the field's name this is the game object at the root of the figure's body, not a
    // renderer.
    eng::GameObject& Body(SkinController& skins) { return *skins.PlayerSkinMeshRenderer; }

    // Each frame advances by the fixed step, so results do not depend on how fast the machine runs
    // the test.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(eng::Time::FixedDeltaTime);
    }

    eng::Scene* scene = nullptr;
    // Texts of the granted boosts in the order they arrived, repeats included.
    std::vector<std::string> granted;
};

TEST_F(SkinControllerTest, DressingRepairsWhatTheSaveNames) {
    struct Case {
        const char* hat;
        const char* skin;
        const char* wornHat;   // worn, and saved afterwards
        const char* wornSkin;  // worn, and saved afterwards
    };
    // The repair is not symmetrical. A hat found in the skin field moves over to the hat field, as
    // in the third row, but a set found in the hat field is dropped and not worn, as in the sixth.
    const Case cases[] = {
        {"", "", "", ""},
        {"Cap", "Suit", "Cap", "Suit"},
        {"", "Cap", "Cap", ""},          // an old save kept the hat as the worn skin
        {"Crown", "Gone", "Crown", ""},  // a removed set: nothing worn, cleared
        {"Gone", "Suit", "", "Suit"},    // a removed hat: nothing worn, cleared
        {"Suit", "", "", ""},            // a set saved as the hat
        {"", "Gloves", "", "Gloves"},    // hands are worn like a set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hat) + " / " + c.skin);
        PlayerData::Instance().SetCurrentHat(c.hat);
        PlayerData::Instance().SetCurrentSkin(c.skin);
        SkinController& skins = Figure();
        // Dresses from the two saved names and writes the repaired names back, so the worn items
        // and the save must agree afterwards.
        skins.ImplementSet();
        EXPECT_EQ(skins.WornHat(), c.wornHat);
        EXPECT_EQ(skins.WornSkin(), c.wornSkin);
        EXPECT_EQ(PlayerData::Instance().CurrentHat(), c.wornHat);
        EXPECT_EQ(PlayerData::Instance().CurrentSkin(), c.wornSkin);
        // A non-empty expected name means exactly one live child in the slot, an empty one means
        // none.
        EXPECT_EQ(LiveChildren(*skins.HatSlot), c.wornHat[0] != '\0' ? 1 : 0);
        EXPECT_EQ(LiveChildren(*skins.SkinSlot), c.wornSkin[0] != '\0' ? 1 : 0);
        // Removes the figure and lets a frame pass, so the next row starts without the previous
        // character in the scene.
        eng::Destroy(&skins.gameObject());
        Frames(1);
    }
}

TEST_F(SkinControllerTest, OneHatAtATimeAtItsOffsetOrWhereItsTemplatePutsIt) {
    SkinController& skins = Figure();
    skins.SetHat("Cap");
    skins.SetHat("Crown");
    // No frame has run since the two calls, so the Cap may still be listed under the slot; only
    // live children are counted.
    ASSERT_EQ(LiveChildren(*skins.HatSlot), 1) << "the second hat replaces the first at once";
    eng::Transform* crown = FindNamed(*skins.HatSlot, "Crown");
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->LocalPosition(), glm::vec3(0.0f, 0.2f, 0.0f));
    skins.SetHat("Cap");
    Frames(1);
    // After a frame the plain child count must be 1 as well, which shows that the replaced hats
    // have really left the slot and are not just switched off.
    ASSERT_EQ(skins.HatSlot->ChildCount(), 1);
    EXPECT_EQ(skins.HatSlot->GetChild(0)->LocalPosition(), glm::vec3(0.0f, 0.05f, 0.0f))
        << "a zero offset keeps the template's position";
    skins.SetHat("");
    Frames(1);
    EXPECT_EQ(skins.HatSlot->ChildCount(), 0);
    EXPECT_EQ(skins.WornHat(), "");
}

TEST_F(SkinControllerTest, ASetHidesTheBodyButNotTheHatAndGivesBackExactlyWhatItHid) {
    SkinController& skins = Figure();
    eng::GameObject& body = Body(skins);
    // A part the figure had turned off itself stays off after the set comes off.
    eng::MeshRenderer* nose =
        FindNamed(body.transform(), "Nose")->gameObject().GetComponent<eng::MeshRenderer>();
    // Switched off before a set is worn. A set that gave back the body by enabling every renderer
    // under it would turn this one on again.
    nose->SetEnabled(false);
    skins.SetHat("Cap");
    const int hat = Visible(skins.HatSlot->gameObject());
    ASSERT_EQ(hat, 2);
    // Taken with the Cap on and the nose off, this is the count that must return once the body is
    // shown again.
    const int dressed = Visible(body);

    skins.SetSkin("Suit");
    EXPECT_EQ(Visible(body), hat) << "only the hat shows of the body";
    // The body has to stay hidden while the figure runs, not only at the moment the set goes on.
    Frames(3);
    EXPECT_EQ(Visible(body), hat);
    EXPECT_EQ(Visible(skins.SkinSlot->gameObject()), 2) << "the set's own parts show";

    // Goes from Suit to Gloves directly, so the body must come back as part of the swap, without
    // an undressed state in between.
    skins.SetSkin("Gloves");  // gloves keep the body in view
    EXPECT_EQ(Visible(body), dressed);
    skins.SetSkin("");
    Frames(1);
    EXPECT_EQ(Visible(body), dressed);
    EXPECT_FALSE(nose->Enabled());
}

TEST_F(SkinControllerTest, TheSetFollowsTheFiguresBonesAsItMoves) {
    SkinController& skins = Figure();
    skins.SetSkin("Suit");
    brawl::SkinSetController* set = skins.WornSet();
    ASSERT_NE(set, nullptr);
    eng::Transform& body = Body(skins).transform();
    eng::Transform* suitHead = FindNamed(set->transform(), "Head");
    eng::Transform* heroHead = FindNamed(body, "Head");
    eng::Transform* tail = FindNamed(set->transform(), "Tail");
    ASSERT_TRUE(suitHead && heroHead && tail);
    // The local position is compared, since the tail's world position may well change as the
    // character moves and turns.
    const glm::vec3 tailLocal = tail->LocalPosition();

    // Bend the figure by hand, as a pose would, and turn the whole character.
    FindNamed(body, "Body")->SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    skins.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    skins.transform().SetPosition({3.0f, 0.0f, -2.0f});
    Frames(1);
    // The two heads are compared with each other in world space, not with the angles set above, so
    // the check does not depend on the exact pose the figure ends the frame in.
    EXPECT_LT(glm::distance(suitHead->Position(), heroHead->Position()), 1e-4f);
    EXPECT_LT(TurnApart(suitHead->Rotation(), heroHead->Rotation()), 1e-4f);
    EXPECT_EQ(tail->LocalPosition(), tailLocal) << "a node of no bone name keeps its own pose";
}

TEST_F(SkinControllerTest, EachWornBoostIsGrantedOncePerLevelAndOnlyWhereBoostsAreGranted) {
    PlayerData::Instance().SetCurrentHat("Cap");
    PlayerData::Instance().SetCurrentSkin("Suit");
    SkinController& figure = Figure(false);
    figure.ImplementSet();
    EXPECT_TRUE(granted.empty()) << "the map's hero grants nothing";

    // A second figure, dressed from the same save. Only the flag differs, so the grants recorded
    // next come from this one, the hat's before the set's.
    SkinController& hero = Figure(true);
    hero.ImplementSet();
    EXPECT_EQ(granted, (std::vector<std::string>{"+2 HP", "+25% coins"}));
    hero.ImplementSet();  // a revive dresses again
    hero.ImplementSet();
    EXPECT_EQ(granted.size(), 2u) << "nothing twice in one level";
    // The Cap comes off and goes on again. Its boost was granted earlier in the level, so the
    // count must stay at two: taking an item off does not make its boost available again.
    hero.SetHat("Crown");  // no boost
    hero.SetHat("Cap");
    EXPECT_EQ(granted.size(), 2u);
}

TEST_F(SkinControllerTest, TheItemRendererSpinsOnUnscaledTimeAndHides) {
    eng::GameObject* root = scene->CreateObject("Item");
    eng::GameObject* spin = scene->CreateObject("Rotator", &root->transform());
    eng::GameObject* box = scene->CreateObject("Container", &spin->transform());
    // Something is already in the container, so the child count of 1 below holds only if Show
    // clears it out.
    scene->CreateObject("Shown before", &box->transform())->AddComponent<eng::MeshRenderer>();
    auto* item = root->AddComponent<brawl::ItemRenderer>();
    item->rotator = &spin->transform();
    item->container = &box->transform();
    const auto& hat = brawl::SkinsData::Instance().Skins[0].Model;
    item->Show(hat, {0.0f, -1.0f, 0.0f}, 2.0f);
    Frames(1);
    ASSERT_EQ(box->transform().ChildCount(), 1) << "the container holds only the shown model";
    eng::Transform& shown = *box->transform().GetChild(0);
    EXPECT_EQ(shown.gameObject().Name(), "Cap");
    EXPECT_EQ(shown.LocalPosition(), glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(shown.LocalScale(), glm::vec3(2.0f));

    // With the scale at 0, scaled time stands still, so a turn seen over the next ten frames can
    // only come from unscaled time.
    eng::Time::SetTimeScale(0.0f);  // a window pauses the game under it
    const glm::quat before = spin->transform().Rotation();
    Frames(10);
    EXPECT_GT(TurnApart(spin->transform().Rotation(), before), 1e-3f) << "it keeps turning";
    eng::Time::SetTimeScale(1.0f);
    item->StopRotator();
    Frames(3);
    // Stopping also puts the rotator back to no turn at all; merely halting would leave it at the
    // angle it had reached.
    EXPECT_LT(TurnApart(spin->transform().Rotation(), glm::quat(1, 0, 0, 0)), 1e-6f);
    item->Hide();
    EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(SkinControllerTest, TheSetRendererDressesItsCharacterAndDances) {
    eng::GameObject* root = scene->CreateObject("Window character");
    SkinController& character = Figure();
    character.transform().SetParent(&root->transform());
    auto* renderer = root->AddComponent<brawl::SkinRenderer>();
    renderer->skin = &character;
    renderer->rotator = &root->transform();
    // Index 2 in the test's catalogue is the Suit. The offset and scale are applied to the
    // character itself, as its local position and scale under the parent.
    renderer->Show(brawl::SkinsData::Instance().Skins[2].Model, {0.0f, -1.0f, 0.0f}, 1.5f);
    EXPECT_EQ(character.WornSkin(), "Suit");
    EXPECT_EQ(character.transform().LocalPosition(), glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(character.transform().LocalScale(), glm::vec3(1.5f));
    // Unlike ImplementSet, which writes the save, Show must leave it alone: a player who only
    // looks at an item has not put it on.
    EXPECT_EQ(PlayerData::Instance().CurrentSkin(), "") << "showing saves nothing";
    renderer->PlayAnimation("Dance2");
    Frames(2);
    EXPECT_TRUE(character.GetComponent<eng::Animator>()->GetCurrentStateInfo().IsName("Dance2"));
}

}  // namespace

// Templates and scenes from designer data: every kind of field, references by path inside the file and
// to other assets, the errors a designer sees for a bad file, and scenes loaded with held activation.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "platform/base/EnumNames.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "support/RuntimeFixture.h"

namespace {

// The enumerator names double as the strings accepted in JSON, and their order shows in an error
// text the bad-file test matches ("expected one of Calm, Angry"), so a rename or reorder has to be
// carried over to that test.
BRAWL_ENUM(Mood, Calm, Angry);

// A plain value rather than a component: it is read as an element of Walker's stops list, with its
// own declared fields. The member initialisers matter, because a JSON element that leaves a key
// out keeps them.
struct Stop {
    float wait = 1.0f;
    glm::vec3 offset{0.0f};
    static void DeclareFields(eng::Fields<Stop>& f) {
        f.Add("wait", &Stop::wait).Add("offset", &Stop::offset);
    }
};

// The hits number works as a label telling one Target from another: 7 is the bullet's, 3 the one
// on the hero's Body, 1 the scene's Spawn, and 0 one whose JSON gives no value.
class Target : public eng::Component {
public:
    int hits = 0;
    static void DeclareFields(eng::Fields<Target>& f) { f.Add("hits", &Target::hits); }
};

// Holds one member for each kind of value the loader has to fill: number, bool, string, enum,
// vector, list, node reference, component reference and template reference. The strings passed to
// Add are the exact JSON keys, so they must match the test data letter for letter.
class Walker : public eng::Component {
public:
    float MoveSpeed = 5.0f;
    bool Loop = false;
    std::string Title;
    Mood mood = Mood::Calm;
    glm::vec4 Color{1.0f};
    std::vector<Stop> stops;
    eng::Ref<eng::GameObject> head;
    eng::Ref<Target> target;
    eng::TemplateRef<Target> BulletTemplate;
    // Left out of DeclareFields, so JSON cannot set it. -1 means Awake never ran, -2 that it ran
    // with target still unresolved, and anything else is the hits value it read through the
    // reference.
    int awakeHits = -1;  // what Awake saw: fields are filled before any hook runs
    void Awake() override { awakeHits = target ? target->hits : -2; }
    static void DeclareFields(eng::Fields<Walker>& f) {
        f.Add("MoveSpeed", &Walker::MoveSpeed)
            .Add("Loop", &Walker::Loop)
            .Add("Title", &Walker::Title)
            .Add("mood", &Walker::mood)
            .Add("Color", &Walker::Color)
            .Add("stops", &Walker::stops)
            .Add("head", &Walker::head)
            .Add("target", &Walker::target)
            .Add("BulletTemplate", &Walker::BulletTemplate);
    }
};

// Asks for the next scene from its creation hook, as a boot scene does.
class NextSceneAsker : public eng::Component {
public:
    std::string next;
    void Awake() override { eng::Engine::Current().LoadSceneAsync(next); }
    static void DeclareFields(eng::Fields<NextSceneAsker>& f) { f.Add("next", &NextSceneAsker::next); }
};

class AssetsTest : public test_support::RuntimeFixture {
protected:
    AssetsTest() : RuntimeFixture(EngineOnly()) {}

    void SetUp() override {
        // The position in this list is the layer's number, so "Boss" becomes 2, which the
        // instantiate test expects. A name not listed here, such as "Sky", is a load error.
        eng::Layers::SetNames({"Default", "Ground", "Boss"});  // the layers the test data names
        // SetUp runs before each test, but the initialiser of a function-local static runs once
        // per process, so the types are registered a single time.
        static bool registered = [] {
            eng::ComponentRegistry::Register<Walker>("Walker");
            eng::ComponentRegistry::Register<Target>("Target");
            eng::ComponentRegistry::Register<NextSceneAsker>("NextSceneAsker");
            eng::SceneFiles::RegisterAssetKinds();
            return true;
        }();
        (void)registered;
        // Written for each test because the hero data refers to it by path; without it, loading
        // the hero would fail on a missing file.
        Write("templates/Bullet.json",
              R"({"name": "Bullet", "components": [{"type": "Target", "hits": 7}]})");
    }
    // Fixes the asset type to Template and returns the error text. The base class must be named in
    // the call, since this method hides the base one of the same name.
    std::string LoadError(const std::string& path) { return RuntimeFixture::LoadError<eng::Template>(path); }
};

// Reference paths start at the node that carries the component: "Body/Head" is a grandchild of
// Hero. "Body" also names a node, but as the field is a Ref<Target> it resolves to the Target
// component on that node.
const char* kHero = R"({
  "name": "Hero", "tag": "Player", "layer": "Boss", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [{
    "type": "Walker", "MoveSpeed": 7.5, "Loop": true, "Title": "big", "mood": "Angry", "Color": [1, 0, 0, 1],
    "stops": [{"wait": 2}, {"offset": [0, 1, 0]}], "head": "Body/Head", "target": "Body",
    "BulletTemplate": "templates/Bullet"
  }],
  "children": [{"name": "Body", "components": [{"type": "Target", "hits": 3}],
                "children": [{"name": "Head", "active": false}]}]
})";

TEST_F(AssetsTest, ASceneAskedForWhileAnotherActivatesWaitsForTheNextEndOfFrame) {
    Write("scenes/Boot.json", R"({"objects": [{"name": "Asker", "components": [
        {"type": "NextSceneAsker", "next": "Level"}]}]})");
    // Must be on disk before Boot is loaded, because the request for Level goes out from Awake
    // during that call.
    Write("scenes/Level.json", R"({"objects": [{"name": "Ground"}]})");
    engine.SetHeadless(true);
    ASSERT_NE(engine.LoadScene("Boot"), nullptr);
    // Not replaced inside the pass that activated it: the asking scene gets its frame's start and updates
    // (a boot screen whose load is held back, as scene changes are, is drawn on that frame).
    EXPECT_EQ(engine.ActiveScene()->Name(), "Boot");
    // One frame is enough: the switch happens at its end, so Level is active once the call
    // returns.
    engine.Frame(0.02f);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Level");
    EXPECT_NE(engine.ActiveScene()->Find("Ground"), nullptr);
}

TEST_F(AssetsTest, InstantiateCopiesEveryFieldAndResolvesReferences) {
    Write("templates/Hero.json", kHero);
    auto hero = db->Load<eng::Template>("templates/Hero.json");
    engine.CreateScene("Test");
    // The position and rotation given here replace the template's own [1, 2, 3] and 90 degrees;
    // the second copy passes neither and keeps the template's.
    eng::GameObject* a = eng::Instantiate(*hero, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    eng::GameObject* b = eng::Instantiate(*hero);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Name(), "Hero") << "the copy keeps the template's name";
    EXPECT_EQ(a->Tag(), "Player");
    EXPECT_EQ(a->Layer(), 2);
    EXPECT_EQ(a->transform().Position(), glm::vec3(5, 0, 0));
    // Checked on the second copy because the first was given the identity rotation. A 90 degree
    // turn about y takes forward from (0, 0, 1) to (1, 0, 0).
    EXPECT_NEAR(b->transform().Forward().x, 1.0f, 1e-5) << "rotation is Euler degrees";

    auto* w = a->GetComponent<Walker>();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->MoveSpeed, 7.5f);
    EXPECT_TRUE(w->Loop);
    EXPECT_EQ(w->Title, "big");
    EXPECT_EQ(w->mood, Mood::Angry);
    EXPECT_EQ(w->Color, glm::vec4(1, 0, 0, 1));
    ASSERT_EQ(w->stops.size(), 2u);
    EXPECT_FLOAT_EQ(w->stops[0].wait, 2.0f);
    EXPECT_FLOAT_EQ(w->stops[1].wait, 1.0f) << "missing fields keep the C++ default";
    // 3 is the hits value of the Body child, so the children existed and the reference was
    // resolved before Awake ran.
    EXPECT_EQ(w->awakeHits, 3);

    // References point into their own copy, never into the other copy.
    EXPECT_EQ(w->head.Get(), &a->transform().Find("Body/Head")->gameObject());
    EXPECT_EQ(b->GetComponent<Walker>()->target.Get(),
              b->transform().Find("Body")->gameObject().GetComponent<Target>());
    EXPECT_FALSE(w->head->ActiveSelf());

    // Instantiating through a TemplateRef<Target> gives back the Target component of the new copy
    // instead of its game object, and the second argument becomes the parent.
    Target* bullet = eng::Instantiate(w->BulletTemplate, &a->transform());
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->hits, 7);
    EXPECT_EQ(bullet->transform().Parent(), &a->transform());
}

TEST_F(AssetsTest, BadFilesNameTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"name": "X", "components": [{"type": "Walker", "MoveSpeed": "fast"}]})",
         "templates/Bad.json: at /components/0/MoveSpeed: expected a number, found \"fast\""},
        {R"({"name": "X", "components": [{"type": "Flyer"}]})",
         "templates/Bad.json: at /components/0/type: unknown component type 'Flyer'"},
        {R"({"name": "X", "components": [{"type": "Walker", "Speed": 1}]})",
         "templates/Bad.json: at /components/0/Speed: unknown field 'Speed'"},
        {R"({"name": "X", "components": [{"type": "Walker", "mood": "Sad"}]})",
         "expected one of Calm, Angry, not 'Sad'"},
        {R"({"name": "X", "components": [{"type": "Walker", "head": "Nope"}]})",
         "templates/Bad.json: at /components/0/head: no node at path 'Nope'"},
        {R"({"name": "X", "components": [{"type": "Walker", "BulletTemplate": "templates/Missing"}]})",
         "templates/Missing.json: cannot be opened"},
        {R"({"name": "X", "components": [{"type": "Walker", "BulletTemplate": "../../etc/passwd"}]})",
         "must not leave the assets folder"},
        {R"({"name": "X", "layer": "Sky"})", "templates/Bad.json: at /layer: expected a layer name"},
        {R"({"name": "X", "children": [{"nmae": "Y"}]})", "at /children/0/nmae: unknown node field 'nmae'"},
        {R"({"name": "X",)", "templates/Bad.json: not valid JSON"},
        {R"({"name": "X", "stops": 1})", "unknown node field 'stops'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own file name (Bad0, Bad1 and so on), since a database caches the
        // first load of a name.
        const std::string file = "templates/Bad" + std::to_string(n++) + ".json";
        Write(file, c.text);
        std::string expected = c.expected;
        const auto at = expected.find("templates/Bad.json");
        // 18 is the length of "templates/Bad.json". Expected texts without that name are left as
        // they are, such as the one naming the missing template instead of the file that refers to
        // it.
        if (at != std::string::npos) expected.replace(at, 18, file);
        // A substring match, so a case may list just the part of the message that matters to it.
        EXPECT_NE(LoadError(file).find(expected), std::string::npos)
            << LoadError(file) << "\n  wanted: " << expected;
    }
    EXPECT_NE(db->CheckAll(), "") << "--check-assets fails on the first bad file";
}

TEST_F(AssetsTest, NestedTemplatesKeepTheirOwnReferences) {
    Write("templates/Hero.json", kHero);
    // Keys beside "template" override the nested root: the first child is renamed and moved, while
    // the second keeps the name Hero.
    Write("templates/Squad.json", R"({"name": "Squad", "children": [
        {"template": "templates/Hero", "name": "Leader", "position": [0, 0, 9]},
        {"template": "templates/Hero"}]})");
    auto squad = db->Load<eng::Template>("templates/Squad");
    engine.CreateScene("Test");
    eng::GameObject* s = eng::Instantiate(*squad);
    ASSERT_NE(s, nullptr);
    eng::Transform* leader = s->transform().Find("Leader");
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->LocalPosition(), glm::vec3(0, 0, 9));
    EXPECT_EQ(s->transform().GetChild(1)->gameObject().Name(), "Hero");
    // Both heroes contain a Body/Head, and the path is resolved from the nested hero's root rather
    // than from Squad, so the leader must point at its own head.
    EXPECT_EQ(leader->gameObject().GetComponent<Walker>()->head.Get(),
              &leader->Find("Body/Head")->gameObject());
    EXPECT_EQ(db->CheckAll(), "");
}

TEST_F(AssetsTest, SceneLoadsInTheBackgroundAndWaitsForActivation) {
    Write("templates/Hero.json", kHero);
    // In a scene, a path can also name another top-level object: Pointer's target is the Target on
    // Spawn. The second entry adds a Target to the hero's root on top of what the template brings.
    Write("scenes/Arena.json", R"({"objects": [
        {"name": "Spawn", "components": [{"type": "Target", "hits": 1}]},
        {"template": "templates/Hero", "components": [{"type": "Target"}]},
        {"name": "Pointer", "components": [{"type": "Walker", "target": "Spawn"}]}]})");
    Write("scenes/Empty.json", R"({"objects": []})");
    engine.SetHeadless(true);
    ASSERT_NE(engine.LoadScene("Empty"), nullptr);
    eng::GameObject* keeper = engine.ActiveScene()->CreateObject("Keeper");
    engine.DontDestroyOnLoad(*keeper);
    eng::GameObject* doomed = engine.ActiveScene()->CreateObject("Doomed");
    // The reference turns false once its object is destroyed, which lets the test ask about the
    // object after the scene change without touching the raw pointer.
    eng::Ref<eng::GameObject> doomedRef(doomed);

    auto op = engine.LoadSceneAsync("Arena");
    // Set before the first frame, because a frame would otherwise be free to activate the scene.
    // While held, progress stops at 0.9 however many frames pass.
    op->allowSceneActivation = false;
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(engine.ActiveScene()->Name(), "Empty");

    op->allowSceneActivation = true;
    engine.Frame(0.02f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Arena");
    EXPECT_FALSE(doomedRef) << "the old scene's objects are gone";
    EXPECT_TRUE(keeper->IsAlive()) << "objects marked to survive stay";
    auto* pointer = engine.ActiveScene()->Find("Pointer")->GetComponent<Walker>();
    EXPECT_EQ(pointer->target.Get(), engine.ActiveScene()->Find("Spawn")->GetComponent<Target>());
    // The three are Spawn's, the one added to the hero's root and the one on its Body. The bullet
    // is only referenced, never instantiated, so it does not count.
    EXPECT_EQ(eng::FindObjectsOfType<Target>().size(), 3u);

    // A failed background load throws nothing here: the error is kept on the operation and read
    // after a frame has run.
    auto bad = engine.LoadSceneAsync("Nowhere");
    engine.Frame(0.02f);
    EXPECT_TRUE(bad->Failed());
    EXPECT_NE(bad->Error().find("scenes/Nowhere.json: cannot be opened"), std::string::npos);
    EXPECT_EQ(engine.ActiveScene()->Name(), "Arena") << "a failed load leaves the scene alone";
}

}  // namespace

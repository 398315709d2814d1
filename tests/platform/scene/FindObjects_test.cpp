// What FindObjectOfType / FindObjectsOfType return: tree order scene by scene (the persistent scene
// first), components in the order they were added, derived types under a base query, active and enabled
// only unless inactive ones are asked for, nothing destroyed, and the live state at the moment of the
// call (also from inside a hook).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace {

class Tagged : public eng::Component {
public:
    std::string label;
};
class Special : public Tagged {};
class Unrelated : public eng::Component {};

// AllSpecial asks for the derived type only, and Transforms for a type that carries no label.
enum class Query { All, AllWithInactive, First, FirstWithInactive, AllSpecial, Transforms };

// Runs one query and flattens its answer to strings in the order received. The First queries give
// one entry, or an empty vector when the returned pointer is null.
std::vector<std::string> Search(Query query) {
    std::vector<std::string> out;
    const auto labels = [&out](const auto& found) {
        for (const auto* c : found) out.push_back(c->label);
    };
    switch (query) {
        case Query::All:
            labels(eng::FindObjectsOfType<Tagged>());
            break;
        case Query::AllWithInactive:
            labels(eng::FindObjectsOfType<Tagged>(true));
            break;
        case Query::First:
            if (const Tagged* t = eng::FindObjectOfType<Tagged>()) out.push_back(t->label);
            break;
        case Query::FirstWithInactive:
            if (const Tagged* t = eng::FindObjectOfType<Tagged>(true)) out.push_back(t->label);
            break;
        case Query::AllSpecial:
            labels(eng::FindObjectsOfType<Special>());
            break;
        case Query::Transforms:
            // A Transform has no label, so its object's name stands in. World::Make gives an
            // object's first Tagged the same text, which is why both tree-order cases expect the
            // same list.
            for (const eng::Transform* t : eng::FindObjectsOfType<eng::Transform>())
                out.push_back(t->gameObject().Name());
            break;
    }
    return out;
}

// Every kind of search once: the scene then keeps its answers up to date from here on.
void SearchAll() {
    for (Query q : {Query::All, Query::AllWithInactive, Query::First, Query::FirstWithInactive,
                    Query::AllSpecial, Query::Transforms})
        Search(q);
}

// World owns none of the objects. Entries in the map are not removed when an object is destroyed,
// so a build must not look up a name after its object has been freed.
struct World {
    eng::Engine& engine;
    eng::Scene& scene;
    std::map<std::string, eng::GameObject*> objects;
    bool searchAsItGoes = false;  // search after every change, so each one goes through the kept answers

    // A new object under `parent` ("" for a root) with a Tagged labelled by its name.
    eng::GameObject* Make(const std::string& name, const std::string& parent = "", bool place = true) {
        // The parent must already have been made through Make: at() throws for an unknown name.
        // Null makes a root.
        eng::Transform* p = parent.empty() ? nullptr : &objects.at(parent)->transform();
        eng::GameObject* o = scene.CreateObject(name, p, place);
        Tag<Tagged>(*o, name);
        objects[name] = o;
        if (searchAsItGoes) SearchAll();
        return o;
    }
    template <class T>
    T* Tag(eng::GameObject& o, const std::string& label) {
        T* c = o.AddComponent<T>();
        c->label = label;
        if (searchAsItGoes) SearchAll();
        return c;
    }
    // Uses at() because the map's own operator[] would insert a null pointer for a misspelt name,
    // which would then be dereferenced.
    eng::GameObject& operator[](const std::string& name) { return *objects.at(name); }
};

// build changes an empty scene, then query runs and must give exactly expected, order included.
// Both parameterized tests share these cases, so a build has to work with and without searches in
// between.
struct Case {
    const char* name;
    std::function<void(World&)> build;
    Query query;
    std::vector<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// r1 { c1 { g1 }, c2 }, r2, made so that creation order is not tree order.
void Tree(World& w) {
    // r2 exists before c1, so creation order is r1, r2, c1, c2, g1, while a depth-first walk gives
    // r1, c1, g1, c2, r2.
    w.Make("r1");
    w.Make("r2");
    w.Make("c1", "r1");
    w.Make("c2", "r1");
    w.Make("g1", "c1");
}

const std::vector<Case> kCases = {
    {"TreeOrderNotCreationOrder", Tree, Query::All, {"r1", "c1", "g1", "c2", "r2"}},
    {"TransformsInTreeOrder", Tree, Query::Transforms, {"r1", "c1", "g1", "c2", "r2"}},
    {"FirstIsFirstInTreeOrder",
     [](World& w) {
         w.Make("r1");
         w.Make("c1", "r1");
         // Only this component is disabled. The object stays active, so its child c1 still counts
         // and becomes the first hit.
         w["r1"].GetComponent<Tagged>()->SetEnabled(false);
     },
     Query::First,
     {"c1"}},
    {"ComponentsOfOneObjectInAddOrderDerivedIncluded",
     [](World& w) {
         w.Make("a");
         w.Tag<Special>(w["a"], "a2");
         w.Tag<Tagged>(w["a"], "a3");
         w.Make("b");
         // Not a Tagged, so it must leave no trace in the answer. The Special after it is added
         // when b already exists and still comes before b, as its object a does.
         w["a"].AddComponent<Unrelated>();
         w.Tag<Special>(w["a"], "a4");
     },
     Query::All,
     {"a", "a2", "a3", "a4", "b"}},
    {"DerivedQueryOnlyFindsDerived",
     [](World& w) {
         w.Make("a");
         w.Tag<Special>(w["a"], "a2");
         w.Make("b");
         w.Tag<Special>(w["b"], "b2");
     },
     Query::AllSpecial,
     {"a2", "b2"}},
    {"ComponentAddedLaterToAnEarlierObjectKeepsItsTreePlace",
     [](World& w) {
         Tree(w);
         // c1b lands between c1 and g1: an object's own components come before those of its
         // children.
         w.Tag<Tagged>(w["c1"], "c1b");
     },
     Query::All,
     {"r1", "c1", "c1b", "g1", "c2", "r2"}},
    {"InactiveObjectsAndTheirChildrenAreLeftOut",
     [](World& w) {
         Tree(w);
         w["c1"].SetActive(false);
         w["r2"].SetActive(false);
     },
     Query::All,
     {"r1", "c2"}},
    {"InactiveObjectsAreIncludedWhenAsked",
     [](World& w) {
         Tree(w);
         w["c1"].SetActive(false);
         w["r2"].GetComponent<Tagged>()->SetEnabled(false);
     },
     Query::AllWithInactive,
     {"r1", "c1", "g1", "c2", "r2"}},
    {"FirstWithInactiveIgnoresActivity",
     [](World& w) {
         Tree(w);
         w["r1"].SetActive(false);
     },
     Query::FirstWithInactive,
     {"r1"}},
    {"DisabledComponentsAreLeftOut",
     [](World& w) {
         Tree(w);
         w["g1"].GetComponent<Tagged>()->SetEnabled(false);
     },
     Query::All,
     {"r1", "c1", "c2", "r2"}},
    {"DestroyedObjectsAreGoneAtOnceEvenWithInactive",
     [](World& w) {
         Tree(w);
         // No frame runs between these calls and the search, so the answer cannot depend on the
         // objects having been freed. g1 goes with c1; on r2 only the component goes, which is
         // enough since the query returns components.
         eng::Destroy(&w["c1"]);
         eng::Destroy(w["r2"].GetComponent<Tagged>());
     },
     Query::AllWithInactive,
     {"r1", "c2"}},
    {"FreedObjectsStayGone",
     [](World& w) {
         Tree(w);
         eng::Destroy(&w["c1"]);
         // The frame lets the engine finish the destruction; c3 is then added as r1's last child,
         // after c2.
         w.engine.Frame(0.02f);
         w.Make("c3", "r1");
     },
     Query::All,
     {"r1", "c2", "c3", "r2"}},
    {"BuiltButUnplacedObjectsOnlyWithInactive",
     [](World& w) {
         w.Make("r1");
         w.Make("b1", "", false);
         w.Make("b2", "b1", false);
     },
     Query::All,
     {"r1"}},
    {"BuiltButUnplacedObjectsWithInactive",
     [](World& w) {
         w.Make("r1");
         w.Make("b1", "", false);
         w.Make("b2", "b1", false);
     },
     Query::AllWithInactive,
     {"r1", "b1", "b2"}},
    {"PlacingABuiltTreeMakesItFindable",
     [](World& w) {
         w.Make("b1", "", false);
         w.Make("b2", "b1", false);
         w.Make("r1");
         // Only the root is placed, and b2 comes along. b1 was created before r1 and keeps that
         // position among the roots.
         w.scene.Place(w["b1"]);
     },
     Query::All,
     {"b1", "b2", "r1"}},
    {"ReparentingMovesASubtree",
     [](World& w) {
         Tree(w);
         w["c1"].transform().SetParent(&w["r2"].transform());
     },
     Query::All,
     {"r1", "c2", "r2", "c1", "g1"}},
    {"ReparentingToARootMakesItTheLastRoot",
     [](World& w) {
         Tree(w);
         // The list equals that of the previous case, yet here c1 is a root of its own behind r2,
         // not a child of it.
         w["c1"].transform().SetParent(nullptr);
     },
     Query::All,
     {"r1", "c2", "r2", "c1", "g1"}},
    {"SiblingIndexReorders",
     [](World& w) {
         Tree(w);
         // c2 first moves ahead of c1 under r1, then r2 moves ahead of r1 among the roots, giving
         // r2, r1, c2, c1, g1.
         w["c2"].transform().SetAsFirstSibling();
         w["r2"].transform().SetSiblingIndex(0);
     },
     Query::All,
     {"r2", "r1", "c2", "c1", "g1"}},
    {"PersistentSceneComesFirst",
     [](World& w) {
         Tree(w);
         w.engine.DontDestroyOnLoad(w["r2"]);
     },
     Query::All,
     {"r2", "r1", "c1", "g1", "c2"}},
    {"DontDestroyOnLoadOfAChildTakesItsRoot",
     [](World& w) {
         Tree(w);
         w.Make("p");
         w.engine.DontDestroyOnLoad(w["p"]);
         // g1 sits under c1 under r1, so the whole of r1 moves behind p in the persistent scene,
         // and r2 alone stays in the test scene.
         w.engine.DontDestroyOnLoad(w["g1"]);
     },
     Query::All,
     {"p", "r1", "c1", "g1", "c2", "r2"}},
    {"ObjectsAfterALaterSceneComeAfterIt",
     [](World& w) {
         Tree(w);
         eng::Scene& second = w.engine.CreateScene("Second");
         w.Tag<Tagged>(*second.CreateObject("s1"), "s1");
         // Created last but in the first scene, so it precedes s1: the answer goes scene by scene,
         // whatever the creation order.
         w.Make("r3");
     },
     Query::All,
     {"r1", "c1", "g1", "c2", "r2", "r3", "s1"}},
    {"ObjectsOfAnUnloadedSceneAreGone",
     [](World& w) {
         Tree(w);
         eng::Scene& second = w.engine.CreateScene("Second");
         w.Tag<Tagged>(*second.CreateObject("s1"), "s1");
         // From here on w.scene and the pointers in w.objects must not be used; the search that
         // follows needs neither.
         w.engine.UnloadScene(w.scene);
     },
     Query::All,
     {"s1"}},
};

class FindObjectsTest : public ::testing::TestWithParam<Case> {
protected:
    // Declared before the engine, so it is constructed first and destroyed last.
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
};

TEST_P(FindObjectsTest, ReturnsTheLiveComponentsInOrder) {
    World world{engine, engine.CreateScene("Test"), {}};
    GetParam().build(world);
    EXPECT_EQ(Search(GetParam().query), GetParam().expected);
}

// The same answers when the scene was searched before and during the changes.
TEST_P(FindObjectsTest, GivesTheSameAnswersWhenSearchedAllAlong) {
    World world{engine, engine.CreateScene("Test"), {}};
    world.searchAsItGoes = true;
    // Asked on the empty scene, so the searches have been made once before the first change
    // arrives.
    SearchAll();
    GetParam().build(world);
    EXPECT_EQ(Search(GetParam().query), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindObjectsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

// Searches from inside hooks see the scene as it is at that moment: an object made in an update is
// found at once, one destroyed in it is not, and one made in a creation hook is found by the next.
class Spawner : public Tagged {
public:
    std::vector<std::vector<std::string>> seen;
    void Update() override {
        if (!seen.empty()) return;
        eng::GameObject* made = gameObject().scene().CreateObject("made");
        made->AddComponent<Tagged>()->label = "made";
        seen.push_back(Search(Query::All));
        eng::Destroy(made);
        seen.push_back(Search(Query::All));
    }
};

class Seeker : public Tagged {
public:
    std::vector<std::string> seenAtAwake;
    // Runs while the tree is being placed. Inactive components are included, so the leaf counts
    // even if it has not been activated yet.
    void Awake() override { seenAtAwake = Search(Query::AllWithInactive); }
};

TEST(FindObjectsInHooksTest, SeeTheSceneAsItIsDuringDispatch) {
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::Engine engine;
    eng::Scene& scene = engine.CreateScene("Test");
    eng::GameObject* a = scene.CreateObject("a");
    auto* spawner = a->AddComponent<Spawner>();
    spawner->label = "spawner";
    engine.Frame(0.02f);
    const std::vector<std::vector<std::string>> expected{{"spawner", "made"}, {"spawner"}};
    EXPECT_EQ(spawner->seen, expected);

    // A tree being placed: the first creation hook already finds the later objects of the tree.
    eng::GameObject* root = scene.CreateObject("root", nullptr, false);
    // Nothing is placed yet, so Awake waits while the label and the leaf are set up. An Awake run
    // at this point would record neither.
    auto* seeker = root->AddComponent<Seeker>();
    seeker->label = "seeker";
    scene.CreateObject("leaf", &root->transform(), false)->AddComponent<Tagged>()->label = "leaf";
    scene.Place(*root);
    const std::vector<std::string> atAwake{"spawner", "seeker", "leaf"};
    EXPECT_EQ(seeker->seenAtAwake, atAwake);
}

}  // namespace

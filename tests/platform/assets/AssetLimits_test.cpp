// Data files of any shape are refused with an error that names the file, never a crash or a hang:
// nesting, sizes, numbers that do not fit, and the declared sense of fields (ranges, required fields).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/AssetLimits.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/RecordFile.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "platform/assets/TemplateNode.h"
#include "platform/scene/Engine.h"
#include "support/RuntimeFixture.h"

namespace {

// A component with one field that has a range and one that has none, so the tests can tell a
// declared limit from the general ones.
class LimitProbe : public eng::Component {
public:
    float speed = 1.0f;
    glm::vec3 offset{0.0f};
    static void DeclareFields(eng::Fields<LimitProbe>& f) {
        // Range applies to the field added just before it, so it limits offset and leaves speed
        // free. It holds for each part of the vector: [0, 11, 0] is refused at /offset/1.
        f.Add("speed", &LimitProbe::speed).Add("offset", &LimitProbe::offset).Range(-10, 10);
    }
};

// Stands for a collider: a component that makes a physics body.
class BodyProbe : public eng::Component {
public:
    // There is nothing to declare: what makes it count as a physics body is its registration with
    // RegisterBody.
    static void DeclareFields(eng::Fields<BodyProbe>&) {}
};

// A plain record, read with ReadRecordFile and not part of any node. Its members' initial values
// stand where a file leaves a field out.
struct Tuning {
    float radius = 1.0f;
    int segments = 8;
    std::vector<std::string> names;
    static void DeclareFields(eng::Fields<Tuning>& f) {
        // Each rule belongs to the last field added. The checker asks for radius because of
        // Required and for names because of MinCount, while segments may be missing, since Min
        // only limits a value that is given.
        f.Add("radius", &Tuning::radius)
            .Range(0, 100)
            .Required()
            .Add("segments", &Tuning::segments)
            .Min(3)
            .Add("names", &Tuning::names)
            .MinCount(1);
    }
};

std::string Repeat(const std::string& piece, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += piece;
    return s;
}

// A node with `levels` levels of children below it.
std::string DeepChildren(int levels) {
    // With levels = 2 the leaf sits in the second of two nested "children" lists, so the text
    // holds three nodes: levels counts steps below the root, not nodes.
    return Repeat(R"({"name": "N", "children": [)", levels) + R"({"name": "Leaf"})" + Repeat("]}", levels);
}

class AssetLimitsTest : public test_support::RuntimeFixture {
protected:
    AssetLimitsTest() : RuntimeFixture(EngineOnly()) {}

    void SetUp() override {
        // SetUp runs before every test, but the static initialiser runs once in the process, so
        // the two probes are not registered under the same names again.
        static bool registered = [] {
            eng::ComponentRegistry::Register<LimitProbe>("LimitProbe");
            eng::ComponentRegistry::RegisterBody<BodyProbe>("BodyProbe");
            eng::SceneFiles::RegisterAssetKinds();
            return true;
        }();
        (void)registered;
    }
    // Returns the message of the refusal, or "" when the file is accepted. Templates are loaded
    // through the database and other types are read as records, as their type decides at compile
    // time.
    template <class T = eng::Template>
    std::string LoadError(const std::string& path) {
        try {
            if constexpr (std::is_same_v<T, eng::Template>) {
                db->Load<eng::Template>(path);
            } else {
                eng::ReadRecordFile<T>(*db, path);
            }
        } catch (const eng::AssetError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(AssetLimitsTest, ShapesBeyondTheLimitsAreRefusedNamingTheFile) {
    struct Case {
        std::string name;
        std::string text;
        std::string expected;
    };
    // Left open on purpose: a case adds the field it is about and then closes the component, the
    // list and the node with "}]}".
    const std::string probe = R"({"name": "X", "components": [{"type": "LimitProbe", )";
    // The two large numbers fail at different stages. 1e309 does not fit a double, so the file is
    // already refused as JSON; 1e300 fits a double but not a float, so the refusal comes from the
    // field and names its place.
    const Case cases[] = {
        {"deep json", probe + R"("speed": )" + Repeat("[", 20000) + Repeat("]", 20000) + "}]}",
         "templates/deep json.json: arrays and objects nested deeper than 256 levels"},
        {"huge number", probe + R"("speed": 1e309}]})", "templates/huge number.json: not valid JSON"},
        {"float overflow", probe + R"("speed": 1e300}]})",
         "at /components/0/speed: expected a finite number"},
        {"deep children", DeepChildren(eng::AssetLimits::MaxNodeDepth + 1),
         "templates/deep children.json: at /children/0"},
        {"many components",
         R"({"name": "X", "components": [)" + Repeat(R"({"type": "LimitProbe"},)", 20000) +
             R"({"type": "LimitProbe"}]})",
         "templates/many components.json: at /components: expected at most 256 components"},
        {"far away", R"({"name": "X", "position": [0, 1e7, 0]})",
         "templates/far away.json: at /position/1: expected a coordinate within"},
        {"out of range", probe + R"("offset": [0, 11, 0]}]})",
         "at /components/0/offset/1: expected a number from -10 to 10, found 11"},
    };
    for (const Case& c : cases) {
        Write("templates/" + c.name + ".json", c.text);
        const std::string error = LoadError("templates/" + c.name + ".json");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        // Short apart from the path itself (65 levels of children spell a long one).
        EXPECT_LT(error.size(), 1200u) << c.name << ": the message stays short";
    }
    // The table checks only the start of this message. The reason comes after the path, in which
    // 65 times "/children/0" takes 715 characters.
    EXPECT_NE(LoadError("templates/deep children.json").find("nodes nested deeper than 64 levels"),
              std::string::npos);
    // One level less than the refused case, so the two together pin the limit exactly.
    Write("templates/Ok.json", DeepChildren(eng::AssetLimits::MaxNodeDepth));
    EXPECT_EQ(LoadError("templates/Ok.json"), "") << "the limit itself is still allowed";
}

// What a build makes is counted with every instanced template in full, so a small file of copies of
// copies cannot multiply into millions of objects; bodies piled at one spot are refused.
TEST_F(AssetLimitsTest, TemplatesThatBuildTooMuchAreRefused) {
    // The child is passed as an object that is still open, so a position can be added before it is
    // closed. With spread the children stand 1 apart along x, which keeps the limit on piles from
    // answering for the limits on totals; without it they all stand at the origin.
    auto children = [](const std::string& child, int count, bool spread) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string x = spread ? std::to_string(i) : "0";
            list += (i == 0 ? "" : ",") + child + R"(, "position": [)" + x + ", 0, 0]}";
        }
        return R"({"name": "R", "children": [)" + list + "]}";
    };
    const std::string body = R"({"name": "B", "components": [{"type": "BodyProbe"}])";
    Write("templates/Body.json", R"({"name": "B", "components": [{"type": "BodyProbe"}]})");
    // An instance of it costs 101 nodes, its root and 100 children.
    Write("templates/Hundred.json", children(R"({"name": "N")", 100, true));
    struct Case {
        std::string name;
        std::string text;
        std::string expected;  // "" when it loads
    };
    // Position 128 is the 129th child, the first body too many. In "nodes 1e4" the root and 20
    // instances make 1 + 20 * 101 = 2021 nodes, and the instance at position 20 brings 2122, past
    // 2048. The last three cases load: 4 bodies at one spot and 128 in all are still allowed, and
    // nodes without a body may share a spot in any number that fits the node limit.
    const Case cases[] = {
        {"bodies 1e3", children(body, 1000, true),
         "templates/bodies 1e3.json: at /children/128: the template makes more than 128 physics bodies"},
        {"instanced bodies 1e3", children(R"({"template": "templates/Body")", 1000, true),
         "at /children/128: the template makes more than 128 physics bodies"},
        {"nodes 1e4", children(R"({"template": "templates/Hundred")", 100, true),
         "at /children/20: the template makes more than 2048 nodes"},
        {"pile", children(body, 5, false), "at /children/0: more than 4 physics bodies start at one spot"},
        {"instanced pile", children(R"({"template": "templates/Body")", 5, false),
         "more than 4 physics bodies start at one spot"},
        {"a few stacked", children(body, 4, false), ""},
        {"full", children(body, 128, true), ""},
        {"empty nodes at one spot", children(R"({"name": "N")", 1000, false), ""},
    };
    for (const Case& c : cases) {
        Write("templates/" + c.name + ".json", c.text);
        const std::string error = LoadError("templates/" + c.name + ".json");
        if (c.expected.empty()) {
            EXPECT_EQ(error, "") << c.name;
        } else {
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        }
    }
}

// A scene file is built like a template and then simulated all the time it is up: its root objects
// together are held to a template's limits on nodes and bodies, instanced templates counted in full.
TEST_F(AssetLimitsTest, ScenesThatBuildTooMuchAreRefused) {
    // The objects stand 1 apart along x, so bodies do not pile up and only the totals can be at
    // fault.
    auto objects = [](const std::string& node, int count) {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += (i == 0 ? "" : ",") + node + R"(, "position": [)" + std::to_string(i) + ", 0, 0]}";
        return R"({"objects": [)" + list + "]}";
    };
    // Gives the entries without the brackets around them, so that each caller can place them in a
    // list of its own.
    auto leaves = [](int count) {
        std::string list;
        for (int i = 0; i < count; ++i) list += std::string(i == 0 ? "" : ",") + R"({"name": "L"})";
        return list;
    };
    // The root and 99 leaves make exactly 100 nodes.
    Write("templates/Hundred.json", R"({"name": "H", "children": [)" + leaves(99) + "]}");
    const std::string body = R"({"name": "B", "components": [{"type": "BodyProbe"}])";
    struct Case {
        std::string name;
        std::string text;
        std::string expected;  // "" when it loads
    };
    // Twenty instances make 2000 nodes and the one at position 20 would make 2100. Below a single
    // root the count includes the root: the child at position 2047 is node 2049. The scene itself
    // is not a node, so 2048 root objects still pass.
    const Case cases[] = {
        {"nodes 1e4", objects(R"({"template": "templates/Hundred")", 100),
         "scenes/nodes 1e4.json: at /objects/20: the scene makes more than 2048 nodes"},
        {"bodies 1e3", objects(body, 1000),
         "scenes/bodies 1e3.json: at /objects/128: the scene makes more than 128 physics bodies"},
        {"deep below one root", R"({"objects": [{"name": "R", "children": [)" + leaves(2048) + "]}]}",
         "at /objects/0/children/2047: the scene makes more than 2048 nodes"},
        {"full", objects(body, 128), ""},
        {"full of nodes", objects(R"({"name": "N")", 2048), ""},
    };
    for (const Case& c : cases) {
        const std::string file = "scenes/" + c.name + ".json";
        Write(file, c.text);
        std::string error;
        try {
            // Checks the scene without putting it up in the engine; the refusal arrives as the
            // same AssetError as for templates.
            eng::SceneFiles::Check(*db, file);
        } catch (const eng::AssetError& e) {
            error = e.what();
        }
        if (c.expected.empty()) {
            EXPECT_EQ(error, "") << c.name;
        } else {
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error.substr(0, 300);
        }
    }
}

TEST_F(AssetLimitsTest, ABadValueDeepInsideIsQuotedShort) {
    // Under the depth limit, but far too deep to print whole into a message.
    const int depth = eng::AssetLimits::MaxJsonDepth - 8;
    // Each piece opens an object and an array, so depth / 2 pieces make 248 levels. The node, its
    // component list and the component add 3, and 251 stays under 256: the file is good JSON, and
    // it is the field that refuses the value.
    Write("templates/Deep.json", R"({"name": "X", "components": [{"type": "LimitProbe", "speed": )" +
                                     Repeat(R"({"a": [1, 2, )", depth / 2) + "3" + Repeat("]}", depth / 2) +
                                     "}]}");
    const std::string error = LoadError("templates/Deep.json");
    EXPECT_NE(error.find("templates/Deep.json: at /components/0/speed: expected a number, found {"),
              std::string::npos)
        << error;
    // The value alone is over 1,800 characters long, so the message can only stay this short if
    // the quote is cut.
    EXPECT_LT(error.size(), 200u) << error;
}

TEST_F(AssetLimitsTest, ALongChainOfTemplatesIsRefusedNotOverflowed) {
    const int length = 400;
    for (int i = 0; i < length; ++i) {
        // Every file names the next one and the last names none, so the chain has no loop and only
        // its length can be refused.
        Write("templates/T" + std::to_string(i) + ".json",
              i + 1 < length ? R"({"name": "T", "children": [{"template": "templates/T)" +
                                   std::to_string(i + 1) + R"("}]})"
                             : R"({"name": "End"})");
    }
    const std::string error = LoadError("templates/T0.json");
    EXPECT_NE(error.find("more than 32 deep"), std::string::npos) << error.substr(0, 300);
    // Starts at T380, which leaves T380 to T399, twenty templates, below it. The same files that
    // are refused from T0 are accepted from here, so the depth counts from the file being loaded.
    Write("templates/Short.json", R"({"name": "S", "children": [{"template": "templates/T)" +
                                      std::to_string(length - 20) + R"("}]})");
    EXPECT_EQ(LoadError("templates/Short.json"), "") << "20 nested templates are fine";
}

TEST_F(AssetLimitsTest, AFileLargerThanTheLimitIsNotRead) {
    // The tag alone is as long as the limit, and the text around it takes the file over. It is
    // well-formed JSON, so its size is the only reason to refuse it.
    Write("templates/Big.json",
          R"({"name": "X", "tag": ")" + std::string(eng::AssetLimits::MaxFileBytes, 'a') + "\"}");
    EXPECT_NE(LoadError("templates/Big.json").find("templates/Big.json: larger than"), std::string::npos);
}

TEST_F(AssetLimitsTest, FilesUpToTheLimitAreReadWhole) {
    // A file is read in pieces: sizes around a piece and around the limit, each byte of them counted.
    const std::string head = R"({"name": "X", "tag": ")", tail = "\"}";
    const std::size_t limit = eng::AssetLimits::MaxFileBytes;
    struct Case {
        std::size_t bytes;  // of the whole file
        bool read;
    };
    // The smallest file has an empty tag. The limit itself is still read and one byte more is not.
    const Case cases[] = {{head.size() + tail.size(), true},
                          {64 * 1024 - 1, true},
                          {64 * 1024, true},
                          {64 * 1024 + 1, true},
                          {200 * 1000, true},
                          {limit, true},
                          {limit + 1, false}};
    for (const Case& c : cases) {
        // The text around the tag takes 24 bytes, so a file of 65,536 bytes has a tag of 65,512.
        // The sizes are unsigned: a case below 24 bytes would wrap round to a huge length.
        const std::string tag(c.bytes - head.size() - tail.size(), 'a');
        const std::string name = "templates/Size" + std::to_string(c.bytes) + ".json";
        Write(name, head + tag + tail);
        // Makes sure the file has exactly the intended size, since one byte more or less would
        // move a case across the boundary it tests.
        ASSERT_EQ(std::filesystem::file_size(root / name), c.bytes);
        const std::string error = LoadError(name);
        EXPECT_EQ(error.empty(), c.read) << c.bytes << " bytes: " << error.substr(0, 200);
        if (!c.read) continue;
        // The last byte of the text arrived: the tag is whole, not cut at a piece boundary.
        const auto tmpl = db->Load<eng::Template>(name);
        ASSERT_NE(tmpl, nullptr);
        EXPECT_EQ(tmpl->Root().tag.size(), tag.size()) << c.bytes << " bytes";
    }
}

TEST_F(AssetLimitsTest, DeclaredRangesAndRequiredFieldsHoldForRecords) {
    struct Case {
        const char* text;
        const char* expected;  // "" when the record is good
    };
    // The good record leaves out segments, which has a lower limit but is not required.
    const Case cases[] = {
        {R"({"radius": 2, "names": ["a"]})", ""},
        {R"({})", "Tuning.json: at /: the field 'radius' is required"},
        {R"({"radius": -1, "names": ["a"]})", "at /radius: expected a number from 0 to 100, found -1"},
        {R"({"radius": 1, "segments": 2, "names": ["a"]})", "at /segments: expected a number of at least 3"},
        {R"({"radius": 1, "names": []})", "at /names: expected a list of at least 1 entry"},
        {R"({"radius": 1})", "the field 'names' is required"},
    };
    // Ties the folder "tuning" to the record type, so that CheckAll knows how to read the files in
    // it.
    eng::AssetDatabase::RegisterFolderCheck("tuning", [](eng::AssetDatabase& db, const std::string& path) {
        eng::ReadRecordFile<Tuning>(db, path);
    });
    for (const Case& c : cases) {
        // Every case overwrites the same file, so the check sees one record at a time and no
        // leftovers of earlier cases.
        Write("tuning/Tuning.json", c.text);
        // The checker holds a record to everything declared; a running game only to the ranges.
        const std::string checked = db->CheckAll();
        const std::string loaded = LoadError<Tuning>("tuning/Tuning.json");
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(checked, "") << c.text;
        } else {
            EXPECT_NE(checked.find(c.expected), std::string::npos) << c.text << ": " << checked;
        }
        // Only the messages about a number's range contain these words; those about a missing
        // field or a short list do not.
        const bool rangeCase = std::string(c.expected).find("expected a number") != std::string::npos;
        // The record {} shows the difference: the checker refuses it for its missing radius, while
        // reading it gives no error. A radius of -1 is refused by both.
        EXPECT_EQ(loaded.empty(), !rangeCase) << c.text << ": " << loaded;
    }
}

}  // namespace

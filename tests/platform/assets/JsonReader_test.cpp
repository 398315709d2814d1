// Designer data is read from regular files only: a FIFO or a device dropped into the assets folder is an
// error naming the file, never an open or a read that waits for good.

#include "platform/assets/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "support/RuntimeFixture.h"
#include "support/SpecialFiles.h"

namespace {

using test_support::Special;

class JsonReaderFileTest : public test_support::RuntimeFixture {
protected:
    JsonReaderFileTest() : RuntimeFixture(EngineOnly()) {}
    void SetUp() override {
        static const bool registered = [] {
            eng::SceneFiles::RegisterAssetKinds();
            return true;
        }();
        (void)registered;
        Write("elsewhere/Real.json", R"({"name": "Real", "components": []})");
        Write("templates/Plain.json", R"({"name": "Plain", "components": []})");
    }
    std::string LoadError(const std::string& path) { return RuntimeFixture::LoadError<eng::Template>(path); }
};

TEST_F(JsonReaderFileTest, OnlyARegularFileIsReadAndAnythingElseIsAnErrorNamingIt) {
    struct Case {
        Special kind;
        std::string error;  // "" when it loads
    };
    const Case cases[] = {
        {Special::Fifo, "templates/Odd.json: is a FIFO, not a regular file"},
        {Special::Device, "templates/Odd.json: is a device node, not a regular file"},
        // A link to a designer file is followed: authors link shared data in.
        {Special::Symlink, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test_support::KindWords(c.kind));
        std::filesystem::remove(root / "templates" / "Odd.json");
        if (!test_support::MakeSpecial(root / "templates" / "Odd.json", c.kind,
                                       root / "elsewhere" / "Real.json"))
            continue;
        // A fresh database for each case: the first load of a name is cached.
        eng::AssetDatabase fresh(root);
        try {
            fresh.Load<eng::Template>("templates/Odd");
            EXPECT_EQ(c.error, "");
        } catch (const eng::AssetError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    EXPECT_EQ(LoadError("templates/Plain"), "");
}

TEST_F(JsonReaderFileTest, AFolderOrAMissingFileUnderAnAssetsNameIsAnErrorToo) {
    std::filesystem::create_directories(root / "templates" / "Folder.json");
    EXPECT_EQ(LoadError("templates/Folder"), "templates/Folder.json: is a directory, not a regular file");
    EXPECT_EQ(LoadError("templates/Missing"), "templates/Missing.json: cannot be opened");
}

}  // namespace

#pragma once
// A scratch folder of the running test: named after the test and the process (so shards running at once
// never share one), emptied when it is made and removed when it goes. Tests write designer data or let
// the game write its files into it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace test_support {

class AssetFolder {
public:
    // `label` tells apart two folders of one test.
    explicit AssetFolder(std::string_view label = "") : root(PathFor(label)) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~AssetFolder() {
        std::error_code ignored;  // a file the game still holds open must not fail the test here
        std::filesystem::remove_all(root, ignored);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    // Writes `text` to the file at `relativePath`, making its folders; asserts that all of it landed.
    void Write(const std::string& relativePath, const std::string& text) const {
        const std::filesystem::path file = root / relativePath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        ASSERT_TRUE(out) << "could not write " << file;
    }
    // Copies a folder of the shipped designer data (templates/, materials/...) in, when it exists.
    void CopyShipped(const std::string& folder) const {
        const std::filesystem::path from = std::filesystem::path(BRAWL_SOURCE_ASSETS) / folder;
        if (!std::filesystem::exists(from)) return;
        std::filesystem::create_directories(root / folder);
        std::filesystem::copy(
            from, root / folder,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::path operator/(const std::string& relativePath) const { return root / relativePath; }
    std::string String() const { return root.string(); }

    const std::filesystem::path root;

private:
    static std::filesystem::path PathFor(std::string_view label) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                           : std::string("outside-a-test");
        if (!label.empty()) name += "." + std::string(label);
        name += "-" + std::to_string(::getpid());
        // Parameterised tests are named "Prefix/Suite.Case/3": one folder, not three.
        for (char& c : name) {
            if (c == '/' || c == '\\' || c == ' ') c = '_';
        }
        return std::filesystem::path(BRAWL_TEST_BINARY_DIR) / "test-folders" / name;
    }
};

}  // namespace test_support

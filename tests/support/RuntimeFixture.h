#pragma once
// A test's run, made the way the game makes its own: through eng::Runtime::Options. The fixture owns an
// asset folder of the test (see AssetFolder.h), and the run reads its designer data from there unless the
// options name another folder; the run's save store is an in-memory SQLite store unless the options give
// one. Derived fixtures pass the options they need and write their files in SetUp: the asset database
// reads files only when they are first loaded.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Runtime.h"
#include "platform/scene/Engine.h"
#include "support/AssetFolder.h"

namespace test_support {

class RuntimeFixture : public ::testing::Test {
protected:
    explicit RuntimeFixture(eng::Runtime::Options options = eng::Runtime::Options::Headless())
        : runtime(WithFolder(std::move(options), assets)) {}

    void Write(const std::string& relativePath, const std::string& text) const {
        assets.Write(relativePath, text);
    }

    // The error loading `path` as a T gives, or "" when it loads.
    template <class T>
    std::string LoadError(const std::string& path) {
        try {
            db->Load<T>(path);
        } catch (const eng::AssetError& e) {
            return e.what();
        }
        return "";
    }

    // A run with an engine and the test's designer data and nothing else: for tests that put in only
    // the systems they test.
    static eng::Runtime::Options EngineOnly() {
        eng::Runtime::Options o = eng::Runtime::Options::Bare();
        o.engine = true;
        return o;
    }

    // A headless run over the shipped designer data, for tests of the game's own scenes.
    static eng::Runtime::Options ShippedData() {
        eng::Runtime::Options o = eng::Runtime::Options::Headless();
        o.assets = BRAWL_SOURCE_ASSETS;
        return o;
    }

    AssetFolder assets;  // made before the run, which reads from it
    eng::Runtime runtime;
    eng::Engine& engine = runtime.engine();
    eng::AssetDatabase* db = runtime.assets();
    const std::filesystem::path& root = assets.root;

private:
    static eng::Runtime::Options WithFolder(eng::Runtime::Options options, const AssetFolder& folder) {
        if (options.assets.empty()) options.assets = folder.root;
        return options;
    }
};

}  // namespace test_support

// What a hostile data file costs the loader: a level of copied scenery records and a template of copied
// bodies, each refused by the limits. The refusal should cost about what parsing the same text costs,
// at every size: the parse of the same file, in the same run, is the baseline (a ratio that grows with
// the copies means the loader is no longer linear in the file).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gameplay/LevelData.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/RecordFile.h"
#include "platform/assets/SceneFiles.h"
#include "platform/assets/Template.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/RegisterPhysicsTypes.h"

namespace {
namespace fs = std::filesystem;

// A folder of this process's own, removed when the benchmark ends.
struct Folder {
    Folder() : root(fs::temp_directory_path() / ("brawl_data_bench-" + std::to_string(::getpid()))) {
        fs::create_directories(root / "levels");
        fs::create_directories(root / "templates");
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    const fs::path root;
};

std::string Copies(const std::string& entry, long count) {
    std::string list;
    for (long i = 0; i < count; ++i) list += (i == 0 ? "" : ",") + entry;
    return list;
}

void WriteLevel(const fs::path& file, long copies) {
    std::ofstream(file) << R"({"InteractableObjects": [)"
                        << Copies(R"({"Position": [-4, 0, 0], "Rotation": [0, 0, 0], "IsActivated": true, )"
                                  R"("IsTutorial": false, "Id": 0})",
                                  copies)
                        << "]}";
}

void WriteTemplate(const fs::path& file, long copies) {
    std::ofstream(file) << R"({"name": "Pile", "children": [)"
                        << Copies(R"({"name": "Crate", "position": [0, 0.5, 0], )"
                                  R"("components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})",
                                  copies)
                        << "]}";
}

void Label(benchmark::State& state, const fs::path& file) {
    state.SetLabel(std::to_string(state.range(0)) + " copies, " + std::to_string(fs::file_size(file) / 1024) +
                   " KiB");
}

void BM_RefuseCopiedLevelScenery(benchmark::State& state) {
    const Folder folder;
    WriteLevel(folder.root / "levels/Copies.json", state.range(0));
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::AssetDatabase db(folder.root);
    for (auto _ : state) {
        try {
            eng::ReadRecordFile<brawl::LevelData>(db, "levels/Copies.json");
            state.SkipWithError("the level of copies was read, not refused");
            break;
        } catch (const eng::AssetError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    Label(state, folder.root / "levels/Copies.json");
}
BENCHMARK(BM_RefuseCopiedLevelScenery)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_RefuseCopiedTemplateBodies(benchmark::State& state) {
    const Folder folder;
    WriteTemplate(folder.root / "templates/Pile.json", state.range(0));
    eng::Runtime runtime{eng::Runtime::Options::Bare()};
    eng::RegisterPhysicsTypes();
    eng::SceneFiles::RegisterAssetKinds();
    eng::AssetDatabase db(folder.root);
    for (auto _ : state) {
        try {
            eng::Template::Load(db, "templates/Pile.json");
            state.SkipWithError("the template of copies was read, not refused");
            break;
        } catch (const eng::AssetError& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
    Label(state, folder.root / "templates/Pile.json");
}
BENCHMARK(BM_RefuseCopiedTemplateBodies)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The baseline of both: parsing the same level text, and nothing else.
void BM_BareParseOfTheLevel(benchmark::State& state) {
    const Folder folder;
    const fs::path file = folder.root / "levels/Copies.json";
    WriteLevel(file, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::JsonReader::ParseFile(file.string(), "levels/Copies.json"));
    Label(state, file);
}
BENCHMARK(BM_BareParseOfTheLevel)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

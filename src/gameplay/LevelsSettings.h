#pragma once
// The ordered list of levels in use (assets/levels/Levels.json). The player's level number grows
// without bound and wraps around this list; it must hold at least one level.

#include <memory>
#include <vector>

#include "gameplay/DataAsset.h"
#include "gameplay/LevelData.h"

namespace brawl {

// The level list: entry i is played for level numbers i, i + Count, i + 2 Count, ...
class LevelsSettings {
public:
    // In play order; an entry may be null only when its file is missing (the load then fails first).
    std::vector<std::shared_ptr<const LevelData>> Levels;

    // The entry at `level`, no wrapping; null outside the list.
    const LevelData* operator[](int level) const {
        if (level < 0 || level >= Count()) return nullptr;
        return Levels[static_cast<std::size_t>(level)].get();
    }
    int Count() const { return static_cast<int>(Levels.size()); }

    static void DeclareFields(eng::Fields<LevelsSettings>& f) {
        f.Add("Levels", &LevelsSettings::Levels).MinCount(1);
    }
};

}  // namespace brawl

namespace eng {
// The level list referenced by asset path ("levels/Levels").
template <>
struct FieldCodec<std::shared_ptr<const brawl::LevelsSettings>> {
    static void Read(std::shared_ptr<const brawl::LevelsSettings>& out, const FieldReader& v) {
        out = brawl::DataAsset<brawl::LevelsSettings>::LoadField(v);
    }
};
}  // namespace eng

#pragma once
// The named layers of the run (at most 32): objects carry a layer number, physics masks and queries
// address layers by name. The table starts with "Default" alone; the game names its own layers at
// start-up (SetNames).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Layers {
public:
    static constexpr int MaxLayers = 32;

    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Mask of the named layers; names that are not layers add nothing (and are logged once each).
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static std::uint32_t GetMask(const std::vector<std::string>& names);

    // Layer i gets names[i]; more than 32 names is a configuration error (the rest are dropped, logged).
    static void SetNames(const std::vector<std::string>& names);
    static const std::vector<std::string>& Names();
};

}  // namespace eng

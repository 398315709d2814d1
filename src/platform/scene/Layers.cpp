/*
 * Maps layer names to bit numbers and builds 32-bit masks from them. One process-wide table holds
 * the names, with a name's index as its layer number. SetNames trims the table to 32 entries,
 * which keeps the shift in MaskOf within the width of the mask.
 */
#include "platform/scene/Layers.h"

#include <set>

#include "platform/base/Log.h"

namespace eng {
namespace {

std::vector<std::string>& Table() {
    static std::vector<std::string> names{"Default"};
    return names;
}

std::uint32_t MaskOf(std::string_view name) {
    const int layer = Layers::NameToLayer(name);
    // Layer 0 gives mask 1 and layer 3 gives mask 8.
    if (layer >= 0) return 1u << layer;
    // Kept for the rest of the run, so a missing name is logged once even if the table changes in
    // between.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second)
        Debug::LogError("Layer '" + std::string(name) + "' does not exist");
    return 0;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    const auto& names = Table();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Empty entries are unnamed layers and match nothing; of duplicate names the lowest index
        // wins.
        if (!names[i].empty() && names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    const auto& names = Table();
    if (layer < 0 || layer >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) mask |= MaskOf(name);
    return mask;
}

std::uint32_t Layers::GetMask(const std::vector<std::string>& names) {
    std::uint32_t mask = 0;
    for (const std::string& name : names) mask |= MaskOf(name);
    return mask;
}

void Layers::SetNames(const std::vector<std::string>& names) {
    auto& table = Table();
    // Replaces the whole table, so "Default" remains only if the new names include it.
    table = names;
    if (table.size() > static_cast<std::size_t>(MaxLayers)) {
        Debug::LogError("Layer table has " + std::to_string(table.size()) + " names; only 32 layers exist");
        table.resize(MaxLayers);
    }
}

const std::vector<std::string>& Layers::Names() {
    return Table();
}

}  // namespace eng

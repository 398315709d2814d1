#pragma once
// A bonus granted by a worn cosmetic, as the catalogue holds it and the flow applies it. The kinds (extra
// hit points, a magnet, a favor head start, extra coins) live with the hero that they change, above every
// folder that names a boost; this is the face the catalogue and the flow see. A catalogue field names a
// boost asset by path ("boosts/Hp20"); the kinds register the asset reader at start-up.

#include <memory>
#include <string>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldCodec.h"

namespace brawl {

class IBoost {
public:
    virtual ~IBoost() = default;
    // Grants the bonus to the level being played.
    virtual void Apply() const = 0;
    // The text the shop and the windows show ("+20 HP").
    virtual std::string ToString() const = 0;
};

}  // namespace brawl

namespace eng {
// A boost asset referenced by path, or null.
template <>
struct FieldCodec<std::shared_ptr<const brawl::IBoost>> {
    static void Read(std::shared_ptr<const brawl::IBoost>& out, const FieldReader& v) {
        out = LoadAssetField<brawl::IBoost>(v, "a boost");
    }
};
}  // namespace eng

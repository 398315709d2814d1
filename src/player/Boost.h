#pragma once
// Bonuses a worn cosmetic grants in a level: extra hit points, a coin magnet, a head start towards favor
// mode or extra coins. Each configured boost is one designer asset (assets/boosts/*.json) naming its
// Type; the type decides which of the four kinds it is built as. Boosts are shared settings: applying
// one changes the hero or the HUD, never the asset.

#include <memory>
#include <string>
#include <vector>

#include "core/IBoost.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldCodec.h"
#include "platform/base/EnumNames.h"

namespace brawl {

BRAWL_ENUM(SkinBoostType, None, Hp, Magnet, Favor, Coins);

class Player;

// A boost asset (see the top of this file). The plain base does nothing when applied.
class Boost : public IBoost {
public:
    std::string Description;  // the text shown in the shop, a format string ("+{0} HP"); default ""

    // The text shown for the boost: Description with its placeholders filled in.
    std::string ToString() const override { return Description; }
    virtual SkinBoostType Type() const { return type_; }
    // Applies the boost to the level being played (needs the gameplay root and its hero).
    virtual void ApplyBoost() const {}
    void Apply() const override { ApplyBoost(); }

    // Reads a boost asset: its "Type" picks the kind. Throws eng::AssetError naming the file and field.
    static std::shared_ptr<const Boost> Read(eng::AssetDatabase& db, const std::string& path);
    static void RegisterAssetKind();
    // A field naming a boost asset by path, or null.
    static std::shared_ptr<const Boost> LoadField(const eng::FieldReader& value);

    // "{0}"-style placeholders filled from `args` ("{{" and "}}" are braces); a placeholder without an
    // argument is left as written.
    static std::string Format(const std::string& format, const std::vector<std::string>& args);

    // The gameplay root's hero, or null (with a log line naming the boost) outside a level.
    static Player* Hero(const char* boostName);

protected:
    SkinBoostType type_ = SkinBoostType::None;
};

// More hit points for every life of the level.
class HpBoost : public Boost {
public:
    int AdditionalHp = 0;
    std::string ToString() const override { return Format(Description, {std::to_string(AdditionalHp)}); }
    SkinBoostType Type() const override { return SkinBoostType::Hp; }
    void ApplyBoost() const override;
};

// Coins fly to the hero on their own.
class MagnetBoost : public Boost {
public:
    SkinBoostType Type() const override { return SkinBoostType::Magnet; }
    void ApplyBoost() const override;
};

// A permanent head start towards favor mode.
class FavorBoost : public Boost {
public:
    int StartSteps = 0;
    std::string ToString() const override { return Format(Description, {}); }
    SkinBoostType Type() const override { return SkinBoostType::Favor; }
    void ApplyBoost() const override;
};

// A share of extra coins on every gain.
class CoinsBoost : public Boost {
public:
    float Multiplier = 0.0f;  // extra fraction, 0.25 is 25 % more
    // The percentage shown: Multiplier x 100 to the nearest whole number, a half to the even neighbour.
    int Percent() const;
    std::string ToString() const override { return Format(Description, {std::to_string(Percent())}); }
    SkinBoostType Type() const override { return SkinBoostType::Coins; }
    void ApplyBoost() const override;
};

}  // namespace brawl

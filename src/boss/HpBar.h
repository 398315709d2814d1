#pragma once
// The boss hit-point bar at the top of the fight's screen: it holds the boss's hit points (the boss has
// no counter of its own) and shows them as a fill with a divider between every two points.

#include <vector>

#include "core/ComponentSingleton.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace brawl {

// The boss bar (see the top of this file).
class HpBar : public ComponentSingleton<HpBar> {
public:
    // Width of the bar for a number of hit points.
    struct SizeData {
        int HealthCount = 0;
        float Size = 0.0f;  // canvas units
        static void DeclareFields(eng::Fields<SizeData>& f) {
            f.Add("HealthCount", &SizeData::HealthCount).Add("Size", &SizeData::Size);
        }
    };
    // UISettings.BossHpInfo.
    struct BossHpBar {
        // UISettings.BossHpInfo (read through the settings asset).
        static const BossHpBar& Get();  // defined in settings/SettingsAccess.cpp
        std::vector<SizeData> HpInfo;
        static void DeclareFields(eng::Fields<BossHpBar>& f) { f.Add("HpInfo", &BossHpBar::HpInfo); }
    };

    static constexpr float FillTime = 0.5f;  // seconds of the drain after a hit

    eng::Ref<eng::Image> progress;   // the fill showing the health
    eng::TemplateRef<> delTemplate;  // a divider mark

    int MaxHealth = 0;
    int CurrentHealth = 0;

    // Full bar of `maxHealth` points, sized and divided as UISettings.BossHpInfo says.
    void Init(int maxHealth);
    // The same with the size table given.
    void Init(int maxHealth, const BossHpBar& sizes);
    // One hit point less.
    void Hit();

    static void DeclareFields(eng::Fields<HpBar>& f);

private:
    eng::Tween tween_;
    std::vector<eng::Ref<eng::GameObject>> dividers_;
};

}  // namespace brawl

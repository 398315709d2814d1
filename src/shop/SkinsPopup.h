#pragma once
// The shop of the map scene: a tab for hats and one for full-body sets, each a paged grid of the
// catalogue's records of its slot, and a preview character that wears the saved cosmetics and tries on
// whatever is tapped. Tapping an owned cosmetic wears it (and tapping the worn one takes it off); on the
// hats tab two buttons win a random locked hat of the page shown, one for coins and one for a rewarded
// ad, with a roulette of pulses over the page's locked cells. A small machine keeps tab switches and
// roulettes from overlapping.
//
// What is paid for is saved at the payment: the coin roulette saves the hat as owned (and reports it)
// when it takes the coins, the ad roulette when the ad grants its reward; the roulette plays after that,
// so a game closed during it loses nothing. With nothing left to win on the page, no roulette charges
// or shows an ad.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "platform/assets/FieldCodec.h"
#include "platform/assets/Template.h"
#include "platform/async/Co.h"
#include "platform/base/EnumNames.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SnapPager.h"
#include "platform/ui/UIRect.h"
#include "popups/Popup.h"
#include "services/EventsManager.h"
#include "shop/ISkinsMap.h"
#include "shop/SkinButton.h"
#include "shop/SkinTab.h"
#include "shop/SkinWindowButton.h"
#include "skins/SkinController.h"
#include "skins/SkinsData.h"

namespace brawl {

// The cosmetics shop (see the top of this file).
class SkinsPopup : public Popup {
public:
    BRAWL_NESTED_ENUM(States, Idle, SwitchTab, Roll, RollAds);
    BRAWL_NESTED_ENUM(Triggers, SwitchTabRequest, RollRequest, RollAdsRequest, TabSwitched, RollEnded);

    eng::TemplateRef<SkinButton> skinButtonElement;  // a grid cell
    eng::TemplateRef<SkinButton> skinEmptyButton;    // a placeholder cell
    eng::Ref<eng::Transform> skinsContainer;         // the pager's content; idle pooled objects wait here
    eng::TemplateRef<eng::UIRect> skinPageTemplate;  // one page of the grid
    eng::Ref<eng::GameObject> PlayerSkinRendererGO;  // the preview's stage, shown while the shop is open
    eng::Ref<SkinController> skinPlayerController;   // the preview character
    eng::Ref<eng::GameObject> ParticlesRoot;         // bursts played on every try-on
    eng::Ref<eng::Image> coinsButton;                // the coin roulette's button
    eng::Ref<eng::Label> CoinsLabel;                 // its price
    eng::Ref<eng::Label> CoinsCountLabel;            // the player's coins, shown in the shop
    eng::Ref<SkinWindowButton> btn;                  // the map's shop button, refreshed on close
    std::vector<eng::Ref<SkinTab>> tabs;
    eng::TemplateRef<eng::UIRect> pageIndicatorTemplate;  // a page dot
    eng::Ref<eng::Transform> pagesContainer;              // parent of the dots
    glm::vec4 pageDotColor{1.0f, 1.0f, 1.0f, 0.4f};       // a dot of another page
    glm::vec4 pageDotCurrentColor{1.0f};                  // the dot of the page shown
    eng::Ref<eng::CanvasGroup> shopGroup;                 // blocks taps while a roulette runs
    eng::Ref<eng::Label> tooltipLabel;
    eng::Ref<eng::GameObject> buttonsContainer;  // holds both roulette buttons
    eng::Ref<Popup> menuWindow;                  // the map's menu window, shown again on close
    eng::Ref<eng::CanvasGroup> BoostGroup;       // the boost of what the preview wears
    eng::Ref<eng::Label> BoostLabel;
    eng::Ref<eng::SnapPager> snap;
    eng::Ref<eng::HorizontalLayoutGroup> layoutGroup;  // lines the pages up
    eng::Ref<ISkinsMap> map;                           // the map controller; found in the scene when not set
    int PageSize = 9;                                  // cells per page, default 9
    int Columns = 3;                                   // cells per row of a page, default 3
    float CellGap = 24.0f;                             // canvas units between two cells, default 24

    // ---- bound to the shop's controls ----
    void SelectHatsTab() { SelectTab(SkinsData::SkinSlot::Head); }
    void SelectFullbodyTab() { SelectTab(SkinsData::SkinSlot::Set); }
    void UnlockRandomSkinByCoins();
    void UnlockRandomSkin();
    void CloseShop() { Close(); }

    void SelectTab(SkinsData::SkinSlot type);
    void SetItems(SkinsData::SkinSlot filter);
    void OnPageChanged(int page);
    int GetCurrentPage() const;
    // The locked records of the page shown.
    std::vector<const SkinsData::SkinData*> GetCurrentPageSkins() const;
    std::vector<SkinButton*> GetItemsFromCurrentPage() const;
    // A random locked record of the page shown; none (logged) when there is none.
    const SkinsData::SkinData* GetRandomLockedSkinInCurrentPage() const;
    static const SkinsData::SkinData* GetCurrentSkin();
    static const SkinsData::SkinData* GetCurrentHat();
    // Dresses the preview in `data` (or takes it off).
    void SetSkins(const SkinsData::SkinData& data, bool isRemove = false);
    void SetSkinBooster(const SkinsData::SkinData* skinData, bool isRemove = false);
    // A tap on a cell: try-on, wear, or take off (see the top of this file).
    void OnChangeSkin(const SkinsData::SkinData& data, bool remove = false);
    void UpdateCoinsPrice();
    void UpdateCoinsCount();

    static int GetUnlockCoinsUnlockPrice();
    static bool HasEnoughCoins();
    // The ownership rules, as the shop's callers name them (SkinOwnership decides).
    static std::vector<std::string> GetPurchasedSkins();
    static bool IsSkinPurchased(const SkinsData::SkinData& data);
    static bool SetPurchasedSkins(const SkinsData::SkinData& data, UnlockType unlockType);

    // ---- what the map, the bot and tests read ----
    States CurrentState() const;
    SkinsData::SkinSlot CurrentFilter() const { return currentFilter; }
    int PageCount() const { return pageCount_; }
    const std::vector<eng::Ref<SkinButton>>& Items() const { return items; }
    const std::vector<eng::Ref<SkinButton>>& CurrentItems() const { return currentItems; }
    const std::vector<eng::Ref<eng::UIRect>>& Dots() const { return dots_; }
    // The cells the last roulette pulsed, in order (the reward last); empty when it won at once.
    const std::vector<eng::Ref<SkinButton>>& LastRoll() const { return lastRoll_; }
    // The shop is on screen (false for none): the idle interstitial and the power-meter hand-off wait.
    static bool IsShopOpen(const SkinsPopup* shop) { return shop != nullptr && shop->IsShown(); }

    void OnBack() override;
    void OnDestroy() override;

    static void DeclareFields(eng::Fields<SkinsPopup>& f);

protected:
    void ShowBefore() override;
    void ShowAfter() override;
    bool CloseBefore() override;

private:
    struct Machine;
    struct MachineDeleter {
        void operator()(Machine* machine) const;
    };

    ISkinsMap* Map();
    void EnsurePools();
    void LayOutPage(eng::UIRect& page) const;
    void LayOutPages();
    void ShowDots();
    void BlockTaps(bool blocked);
    // The cells of the page shown whose record is not owned (what a roulette pulses over).
    std::vector<eng::Ref<SkinButton>> Candidates() const;
    SkinButton* ButtonOf(const SkinsData::SkinData& record) const;
    void OnCellClicked(eng::Ref<SkinButton> cell);
    void StartRoulette(std::vector<eng::Ref<SkinButton>> candidates, const SkinsData::SkinData& reward);
    eng::Co PlayRandomAnimation(std::vector<eng::Ref<SkinButton>> candidates, eng::Ref<SkinButton> reward,
                                SkinsData::SkinData won);
    void RollFinished(const SkinsData::SkinData& won);

    SkinsData::SkinSlot currentFilter = SkinsData::SkinSlot::Head;
    std::optional<ObjectPool<SkinButton>> pool, emptyPool;
    std::optional<ObjectPool<eng::UIRect>> pagePool, pagesIndicatorPool;
    std::vector<const SkinsData::SkinData*> data;
    std::vector<eng::Ref<SkinButton>> items;
    std::vector<eng::Ref<SkinButton>> currentItems;
    std::vector<eng::Ref<eng::UIRect>> pages_;
    std::vector<eng::Ref<eng::UIRect>> dots_;
    std::vector<eng::Ref<SkinButton>> lastRoll_;
    int pageCount_ = 0;
    std::optional<float> defaultLayoutGroupGap;
    std::unique_ptr<Machine, MachineDeleter> stateMachine;
    eng::Tween unlockAnimationSequence;
    int pageListener_ = 0;
};

}  // namespace brawl

/*
 * Builds the shop's grid from the catalogue and the save, and runs tab switches and roulettes
 * through one state machine that ShowBefore makes anew. SelectTab fills `data` and the pooled
 * cells through SetItems; paging, the search for locked records and the roulette candidates then
 * index those lists by page, so their orders have to agree. A roulette fires its request, settles
 * ownership and payment, then plays PlayRandomAnimation, which ends in RollFinished. Once a
 * request is accepted, each way out has to fire RollEnded, or tab switches and the back key stay
 * refused.
 */
#include "shop/SkinsPopup.h"

#include <algorithm>
#include <limits>

#include "core/ListExtensions.h"
#include "core/StateMachine.h"
#include "persistence/PlayerData.h"
#include "platform/async/Wait.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenSystem.h"
#include "popups/AdsCalls.h"
#include "popups/ScoreCounterCalls.h"
#include "shop/SkinsPopupSettings.h"
#include "skins/SkinOwnership.h"

namespace brawl {

namespace {

using Slot = SkinsData::SkinSlot;

// Grid order: coin items by price, then ad items, then power-meter items; ties keep catalogue order.
int SortKey(const SkinsData::SkinData& skin) {
    // The power-meter test comes first, so a record with both flags sorts with the power-meter
    // items. The two large keys keep their groups last only while coin prices stay below 8888888.
    if (skin.OnlyPowerMeter) return 9999999;
    if (skin.CanBuyForAds) return 8888888;
    return skin.CoinsPrice;
}

bool Owned(const SkinsData::SkinData& skin) {
    return SkinOwnership::IsSkinPurchased(skin.Name());
}

// A pulse that grows and comes back, for a settings asset that names no curve.
const eng::AnimationCurve& DefaultPulse() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid across the roulette's waits.
    static const eng::AnimationCurve curve = [] {
        eng::AnimationCurve c;
        c.AddKey({0.0f, 0.0f, 0.0f, 0.0f});
        c.AddKey({0.4f, 0.25f, 0.0f, 0.0f});
        c.AddKey({1.0f, 0.0f, 0.0f, 0.0f});
        return c;
    }();
    return curve;
}

}  // namespace

// Wraps the state machine in a type that the header only declares, so files that include the
// header need not see StateMachine.
struct SkinsPopup::Machine {
    explicit Machine(States initial) : m(initial) {}
    StateMachine<States, Triggers> m;
};

// Defined here, where Machine is a complete type; the header's unique_ptr can then be destroyed in
// files that know only its declaration.
void SkinsPopup::MachineDeleter::operator()(Machine* machine) const {
    delete machine;
}

// Required and Range qualify the field added just before them in the chain, so a new field must
// not be put between a field and its qualifier.
void SkinsPopup::DeclareFields(eng::Fields<SkinsPopup>& f) {
    DeclarePopupFields(f);
    f.Add("skinButtonElement", &SkinsPopup::skinButtonElement)
        .Required()
        .Add("skinEmptyButton", &SkinsPopup::skinEmptyButton)
        .Required()
        .Add("skinsContainer", &SkinsPopup::skinsContainer)
        .Required()
        .Add("skinPageTemplate", &SkinsPopup::skinPageTemplate)
        .Required()
        .Add("PlayerSkinRendererGO", &SkinsPopup::PlayerSkinRendererGO)
        .Add("skinPlayerController", &SkinsPopup::skinPlayerController)
        .Add("ParticlesRoot", &SkinsPopup::ParticlesRoot)
        .Add("coinsButton", &SkinsPopup::coinsButton)
        .Add("CoinsLabel", &SkinsPopup::CoinsLabel)
        .Add("CoinsCountLabel", &SkinsPopup::CoinsCountLabel)
        .Add("btn", &SkinsPopup::btn)
        .Add("tabs", &SkinsPopup::tabs)
        .Add("pageIndicatorTemplate", &SkinsPopup::pageIndicatorTemplate)
        .Add("pagesContainer", &SkinsPopup::pagesContainer)
        .Add("pageDotColor", &SkinsPopup::pageDotColor)
        .Add("pageDotCurrentColor", &SkinsPopup::pageDotCurrentColor)
        .Add("shopGroup", &SkinsPopup::shopGroup)
        .Add("tooltipLabel", &SkinsPopup::tooltipLabel)
        .Add("buttonsContainer", &SkinsPopup::buttonsContainer)
        .Add("menuWindow", &SkinsPopup::menuWindow)
        .Add("BoostGroup", &SkinsPopup::BoostGroup)
        .Add("BoostLabel", &SkinsPopup::BoostLabel)
        .Add("snap", &SkinsPopup::snap)
        .Required()
        .Add("layoutGroup", &SkinsPopup::layoutGroup)
        .Required()
        .Add("map", &SkinsPopup::map)
        .Add("PageSize", &SkinsPopup::PageSize)
        .Range(1, 64)  // a page is built whole, placeholders too
        .Add("Columns", &SkinsPopup::Columns)
        .Range(1, 16)
        .Add("CellGap", &SkinsPopup::CellGap);
}

// ---- ownership and prices ----

std::vector<std::string> SkinsPopup::GetPurchasedSkins() {
    return SkinOwnership::GetPurchasedSkins();
}

bool SkinsPopup::IsSkinPurchased(const SkinsData::SkinData& data) {
    return Owned(data);
}

bool SkinsPopup::SetPurchasedSkins(const SkinsData::SkinData& data, UnlockType unlockType) {
    return SkinOwnership::SetPurchasedSkins(data, unlockType);
}

int SkinsPopup::GetUnlockCoinsUnlockPrice() {
    const std::vector<int>& prices = SkinsData::Instance().UnlockPrice;
    // The assets check refuses an empty list; should one reach the game, nothing is sold for free.
    if (prices.empty()) return std::numeric_limits<int>::max();
    // The price moves one step along the list with each coin purchase and then stays on the last
    // entry. With prices 100, 200, 300, a count of 0 costs 100, a count of 2 costs 300, and a
    // count of 7 still costs 300. A negative saved count is taken as 0.
    const int bought = std::max(0, PlayerData::Instance().UnlockedSkinsByCoins());
    return prices[static_cast<std::size_t>(std::min(bought, static_cast<int>(prices.size()) - 1))];
}

bool SkinsPopup::HasEnoughCoins() {
    return PlayerData::Instance().Coins() >= GetUnlockCoinsUnlockPrice();
}

// A null result stands for nothing worn, so callers test it before asking for a name.
const SkinsData::SkinData* SkinsPopup::GetCurrentSkin() {
    return SkinsData::Instance().Find(PlayerData::Instance().CurrentSkin());
}

const SkinsData::SkinData* SkinsPopup::GetCurrentHat() {
    return SkinsData::Instance().Find(PlayerData::Instance().CurrentHat());
}

// ---- the popup ----

SkinsPopup::States SkinsPopup::CurrentState() const {
    // Before the first showing there is no machine yet, which reads as Idle.
    return stateMachine ? stateMachine->m.currentState() : States::Idle;
}

// The map is searched for on first need and then kept. The result can still be null in a scene
// without one, so each caller tests it.
ISkinsMap* SkinsPopup::Map() {
    if (!map) map = eng::FindObjectOfType<ISkinsMap>();
    return map.Get();
}

void SkinsPopup::ShowBefore() {
    // A new machine for each showing drops whatever state the last one ended in.
    stateMachine.reset(new Machine(States::Idle));
    // Idle is the only state that accepts requests, and each busy state leads only back to Idle.
    // That is what keeps a tab switch from rebuilding the grid under a running roulette.
    stateMachine->m.Configure(States::Idle)
        .Permit(Triggers::SwitchTabRequest, States::SwitchTab)
        .Permit(Triggers::RollRequest, States::Roll)
        .Permit(Triggers::RollAdsRequest, States::RollAds);
    stateMachine->m.Configure(States::SwitchTab).Permit(Triggers::TabSwitched, States::Idle);
    stateMachine->m.Configure(States::Roll).Permit(Triggers::RollEnded, States::Idle);
    stateMachine->m.Configure(States::RollAds).Permit(Triggers::RollEnded, States::Idle);
    // Lifts a block that a roulette cut short in an earlier showing may have left on the group.
    BlockTaps(false);
    if (ISkinsMap* m = Map()) m->StopAdsDelay();
}

void SkinsPopup::ShowAfter() {
    if (eng::GameObject* stage = PlayerSkinRendererGO.Get()) stage->SetActive(true);
    ScoreCounterCalls::SetScore(PlayerData::Instance().Coins());
    // The shop shows the coins in its own header; the map's counter would show through beside it.
    ScoreCounterCalls::SetVisible(false);
    UpdateCoinsCount();
    if (eng::SnapPager* pager = snap.Get()) {
        // Removing the old listener first keeps a single registration however often the shop is
        // shown.
        pager->onPageChanged.RemoveListener(pageListener_);
        pageListener_ = pager->onPageChanged.AddListener([this](int page) { OnPageChanged(page); });
    }
    // Each opening starts on the hats tab. This call also builds the grid, which nothing before it
    // has done.
    SelectTab(Slot::Head);
}

bool SkinsPopup::CloseBefore() {
    if (menuWindow) menuWindow->Show();
    if (eng::SnapPager* pager = snap.Get()) pager->onPageChanged.RemoveListener(pageListener_);
    pageListener_ = 0;
    if (eng::GameObject* stage = PlayerSkinRendererGO.Get()) stage->SetActive(false);
    // The counter gets the current amount before it becomes visible again, so it does not come
    // back with the coins from before the shop.
    ScoreCounterCalls::SetScore(PlayerData::Instance().Coins());
    ScoreCounterCalls::SetVisible(true);
    ISkinsMap* m = Map();
    if (m != nullptr) m->ImplementHeroSet();
    // The interstitial is left out when the map's WasRV is set; with no map to ask, it is
    // requested.
    if (m == nullptr || !m->WasRV) AdsCalls::ShowInterstitial("close_skins", {});
    // Coins and ownership may both have changed in the shop, so the badge is worked out again.
    if (SkinWindowButton* button = btn.Get()) button->Refresh();
    return true;
}

void SkinsPopup::OnBack() {
    // The close button is out of reach while a roulette runs, and so is the back key.
    if (CurrentState() == States::Idle) Close();
}

// A popup destroyed while open may not have gone through CloseBefore. The listener captures
// `this`, so it has to be removed here as well, and the sequence must not go on scaling cells.
void SkinsPopup::OnDestroy() {
    if (eng::SnapPager* pager = snap.Get()) pager->onPageChanged.RemoveListener(pageListener_);
    if (unlockAnimationSequence.IsActive()) unlockAnimationSequence.Kill();
}

// The block is a switch, not a count: the ad roulette sets it twice, before the ad and in
// StartRoulette, and a single BlockTaps(false) lifts it.
void SkinsPopup::BlockTaps(bool blocked) {
    if (eng::CanvasGroup* group = shopGroup.Get()) group->SetInteractable(!blocked);
}

// ---- tabs and the grid ----

void SkinsPopup::SelectTab(Slot type) {
    if (!stateMachine) return;
    stateMachine->m.Fire(Triggers::SwitchTabRequest);
    // During a roulette the request does not lead to SwitchTab, and the tab stays as it is.
    if (!stateMachine->m.IsInState(States::SwitchTab)) return;

    // Dresses the preview in the saved cosmetics again, which drops anything that was only tried
    // on. An empty name clears the slot.
    if (SkinController* preview = skinPlayerController.Get()) {
        const SkinsData::SkinData* set = GetCurrentSkin();
        const SkinsData::SkinData* hat = GetCurrentHat();
        preview->SetSkin(set != nullptr ? set->Name() : std::string());
        preview->SetHat(hat != nullptr ? hat->Name() : std::string());
    }
    const SkinsData::SkinData* set = GetCurrentSkin();
    // On the hats tab a null is passed, which hides the boost line until a cell is tapped.
    SetSkinBooster(type == Slot::Set ? set : nullptr);

    bool marked = false;
    for (const eng::Ref<SkinTab>& ref : tabs) {
        SkinTab* tab = ref.Get();
        if (tab == nullptr) continue;
        // Should two tabs share a type, only the first is marked.
        const bool mine = !marked && tab->Type == type;
        marked = marked || mine;
        tab->SetSelected(mine);
    }
    // Only a change of tab goes back to the first page. Reopening the shop on the same tab keeps
    // the pager where it was, and LayOutPages brings it into range if needed.
    const bool otherTab = type != currentFilter;
    currentFilter = type;
    if (otherTab && snap) snap->SetPage(0, false);
    SetItems(type);
    if (eng::Label* tip = tooltipLabel.Get()) {
        if (type == Slot::Head) tip->SetText("UNLOCK RANDOM");
        if (type == Slot::Set) tip->SetText("UNLOCK AS YOU PLAY");
    }
    stateMachine->m.Fire(Triggers::TabSwitched);
}

// Each pool is made on first use, once the templates and parents are filled in, and then kept, so
// later tabs and showings reuse its objects.
void SkinsPopup::EnsurePools() {
    eng::Transform* container = skinsContainer.Get();
    if (!pool) pool.emplace(skinButtonElement, 0, container);
    if (!emptyPool) emptyPool.emplace(skinEmptyButton, 0, container);
    if (!pagePool) pagePool.emplace(skinPageTemplate, 0, container);
    if (!pagesIndicatorPool) pagesIndicatorPool.emplace(pageIndicatorTemplate, 0, pagesContainer.Get());
}

void SkinsPopup::SetItems(Slot filter) {
    EnsurePools();
    // Cells first, so no page that goes back to its pool takes a cell with it.
    pool->PushAll();
    emptyPool->PushAll();
    pagePool->PushAll();
    pagesIndicatorPool->PushAll();
    // These lists still refer to objects that are back in their pools, so they are emptied before
    // the same objects are handed out again.
    items.clear();
    currentItems.clear();
    pages_.clear();
    dots_.clear();

    // `data` holds pointers into the catalogue, not copies, so it is valid only while the
    // catalogue's list is left unchanged. Records without a model are skipped and take up no cell.
    data.clear();
    for (const SkinsData::SkinData& skin : SkinsData::Instance().Skins)
        if (skin.Slot == filter && skin.Model) data.push_back(&skin);
    // This order decides which page a record is on. data[i] and currentItems[i] describe the same
    // cell, and the roulettes rely on that to pair locked records with cells.
    std::stable_sort(
        data.begin(), data.end(),
        [](const SkinsData::SkinData* a, const SkinsData::SkinData* b) { return SortKey(*a) < SortKey(*b); });

    // The code below divides by this value, so a PageSize under 1 is raised to 1.
    const int pageSize = std::max(1, PageSize);
    const std::string worn =
        filter == Slot::Head ? PlayerData::Instance().CurrentHat() : PlayerData::Instance().CurrentSkin();
    auto newPage = [this]() -> eng::UIRect* {
        eng::UIRect* page = pagePool->Pop();
        if (page == nullptr) return nullptr;
        // A pooled object may keep its place among its siblings from an earlier use. Moving it to
        // the end makes the sibling order, which the layout follows, match the order of creation.
        page->transform().SetAsLastSibling();
        pages_.emplace_back(page);
        return page;
    };
    // The first page is made before the loop, so a tab without records still has a page to hold
    // placeholders.
    eng::UIRect* page = newPage();
    for (std::size_t i = 0; i < data.size() && page != nullptr; ++i) {
        // With 9 cells per page, new pages start at i = 9, 18 and so on; i = 0 uses the page made
        // above.
        if (i > 0 && i % static_cast<std::size_t>(pageSize) == 0) page = newPage();
        if (page == nullptr) break;
        SkinButton* cell = pool->Pop();
        if (cell == nullptr) break;
        cell->transform().SetParent(&page->transform(), true);
        cell->transform().SetAsLastSibling();
        items.emplace_back(cell);
        eng::Ref<SkinButton> ref(cell);
        // The handler keeps a Ref rather than the bare pointer, so OnCellClicked can tell when the
        // cell is gone.
        cell->Set(data[i], [this, ref] { OnCellClicked(ref); });
        cell->SetSelected(!worn.empty() && data[i]->Name() == worn);
        currentItems.emplace_back(cell);
    }
    const int count = static_cast<int>(data.size());
    // Rounds up: 20 records at 9 per page give (20 + 8) / 9 = 3 pages and 27 - 20 = 7
    // placeholders, while 18 give 2 pages and none. An empty tab counts as 1 page, filled with 9
    // placeholders.
    pageCount_ = std::max(1, (count + pageSize - 1) / pageSize);
    const int placeholders = count == 0 ? pageSize : (pageCount_ * pageSize) - count;
    // `page` is the last page by now, so placeholders follow the last record. They join
    // currentItems but not `items`, which holds only cells with a record.
    if (page != nullptr) {
        for (int i = 0; i < placeholders; ++i) {
            SkinButton* cell = emptyPool->Pop();
            if (cell == nullptr) break;
            cell->transform().SetParent(&page->transform(), true);
            cell->transform().SetAsLastSibling();
            currentItems.emplace_back(cell);
        }
    }
    ShowDots();

    if (eng::HorizontalLayoutGroup* layout = layoutGroup.Get()) {
        // The designed spacing is remembered before the first change. Once a single page has set
        // it to 0, it could no longer be read back from the layout.
        if (!defaultLayoutGroupGap) defaultLayoutGroupGap = layout->Spacing();
        const float gap = pageCount_ >= 2 ? *defaultLayoutGroupGap : 0.0f;
        layout->SetSpacing(gap);
        glm::vec4 padding = layout->Padding();
        padding.y = gap;
        layout->SetPadding(padding);
    }
    LayOutPages();
    // Called directly because a rebuild can leave the pager on the same page number, while the
    // dots, the roulette buttons and the price still have to follow the new lists.
    OnPageChanged(GetCurrentPage());
}

void SkinsPopup::LayOutPage(eng::UIRect& page) const {
    const int columns = std::max(1, Columns);
    // Rounds up, so a last row that is only partly filled gets its height: 9 cells in 3 columns
    // make 3 rows, 10 make 4.
    const int rows = std::max(1, (std::max(1, PageSize) + columns - 1) / columns);
    int k = 0;
    for (eng::Transform* child : page.transform().Children()) {
        // An inactive child is not counted, as it would leave a hole in the grid.
        if (!child->gameObject().ActiveSelf()) continue;
        eng::UIRect* cell = child->gameObject().GetComponent<eng::UIRect>();
        if (cell == nullptr) continue;
        const float col = static_cast<float>(k % columns);
        const float row = static_cast<float>(k / columns);
        const float c = static_cast<float>(columns), r = static_cast<float>(rows);
        // Each cell is anchored to its fraction of the page, with row 0 at the top. In a 3 by 3
        // page, k = 5 is column 2 of row 1, which spans x from 2/3 to 1 and y from 1/3 to 2/3.
        cell->SetAnchors({col / c, 1.0f - (row + 1.0f) / r}, {(col + 1.0f) / c, 1.0f - row / r});
        cell->SetAnchoredPosition({0.0f, 0.0f});
        // The negative size delta makes the cell smaller than its anchored area by CellGap each
        // way, which leaves the gap between neighbours.
        cell->SetSizeDelta({-CellGap, -CellGap});
        ++k;
    }
}

void SkinsPopup::LayOutPages() {
    eng::SnapPager* pager = snap.Get();
    const eng::UIRect* viewport = pager != nullptr ? pager->GetComponent<eng::UIRect>() : nullptr;
    // Pages take the size of the pager's own rectangle, so one page fills the view; without that
    // rectangle a 900 by 900 page is used.
    const glm::vec2 pageSize = viewport != nullptr ? viewport->Size() : glm::vec2(900.0f);
    for (const eng::Ref<eng::UIRect>& ref : pages_) {
        eng::UIRect* page = ref.Get();
        if (page == nullptr) continue;
        page->SetSizeDelta(pageSize);
        LayOutPage(*page);
    }
    if (eng::HorizontalLayoutGroup* layout = layoutGroup.Get()) {
        if (auto* content = layout->GetComponent<eng::UIRect>()) {
            // The content is never narrower than the view, even with a single page.
            content->SetSizeDelta({std::max(pageSize.x, layout->ContentWidth()), pageSize.y});
        }
        layout->Apply();
    }
    // The new list may have fewer pages than the old one: a pager left on index 2 moves to index 1
    // when only 2 pages remain.
    if (pager != nullptr) pager->SetPage(std::min(pager->CurrentPage(), pageCount_ - 1), false);
}

// dots_[i] stands for page i, which is how OnPageChanged finds the one to highlight.
void SkinsPopup::ShowDots() {
    for (int i = 0; i < pageCount_; ++i) {
        eng::UIRect* dot = pagesIndicatorPool->Pop();
        if (dot == nullptr) break;
        dot->transform().SetAsLastSibling();
        dots_.emplace_back(dot);
    }
}

int SkinsPopup::GetCurrentPage() const {
    const eng::SnapPager* pager = snap.Get();
    // The result is used to index `data` and the cells, so it is held within the existing pages.
    // Before the first grid, when pageCount_ is 0, it is 0.
    return pager != nullptr ? std::clamp(pager->CurrentPage(), 0, std::max(0, pageCount_ - 1)) : 0;
}

void SkinsPopup::OnPageChanged(int page) {
    (void)page;
    // The clamped page is read instead of the argument, so pager events and the direct call from
    // SetItems give the same result.
    const int current = GetCurrentPage();
    for (int i = 0; i < static_cast<int>(dots_.size()); ++i) {
        eng::UIRect* dot = dots_[static_cast<std::size_t>(i)].Get();
        if (dot == nullptr) continue;
        if (auto* image = dot->GetComponent<eng::Image>())
            image->SetColor(i == current ? pageDotCurrentColor : pageDotColor);
    }
    // The roulette buttons show only on the hats tab and only while the page has something locked.
    // After a win RollFinished rebuilds the grid, so they disappear with the page's last locked
    // hat.
    if (eng::GameObject* buttons = buttonsContainer.Get())
        buttons->SetActive(currentFilter == Slot::Head && !GetCurrentPageSkins().empty());
    UpdateCoinsPrice();
}

std::vector<const SkinsData::SkinData*> SkinsPopup::GetCurrentPageSkins() const {
    std::vector<const SkinsData::SkinData*> locked;
    // Page 1 with 9 cells per page covers indices 9 to 17 of `data`, or fewer when the list ends
    // earlier.
    const std::size_t first = static_cast<std::size_t>(GetCurrentPage() * std::max(1, PageSize));
    for (std::size_t i = first;
         i < data.size() && i < first + static_cast<std::size_t>(std::max(1, PageSize)); ++i)
        if (!Owned(*data[i])) locked.push_back(data[i]);
    return locked;
}

std::vector<SkinButton*> SkinsPopup::GetItemsFromCurrentPage() const {
    std::vector<SkinButton*> cells;
    const std::size_t size = static_cast<std::size_t>(std::max(1, PageSize));
    const std::size_t first = static_cast<std::size_t>(GetCurrentPage()) * size;
    for (std::size_t i = first; i < currentItems.size() && i < first + size; ++i)
        if (SkinButton* cell = currentItems[i].Get()) cells.push_back(cell);
    return cells;
}

const SkinsData::SkinData* SkinsPopup::GetRandomLockedSkinInCurrentPage() const {
    const std::vector<const SkinsData::SkinData*> locked = GetCurrentPageSkins();
    if (locked.empty()) {
        eng::Debug::Log("Have no available skins!");
        return nullptr;
    }
    return locked[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(locked.size())))];
}

std::vector<eng::Ref<SkinButton>> SkinsPopup::Candidates() const {
    std::vector<eng::Ref<SkinButton>> out;
    for (SkinButton* cell : GetItemsFromCurrentPage()) {
        const SkinsData::SkinData* record = cell->CurrentData();
        // SetItems gives placeholders no record, hence the null test.
        if (record != nullptr && !Owned(*record)) out.emplace_back(cell);
    }
    return out;
}

// Compares names, not addresses, because the roulettes pass a copy of the record. The result is
// null when the grid has no cell for it.
SkinButton* SkinsPopup::ButtonOf(const SkinsData::SkinData& record) const {
    const std::string name = record.Name();
    for (const eng::Ref<SkinButton>& ref : items) {
        SkinButton* cell = ref.Get();
        if (cell != nullptr && cell->CurrentData() != nullptr && cell->CurrentData()->Name() == name)
            return cell;
    }
    return nullptr;
}

// ---- wearing ----

void SkinsPopup::OnCellClicked(eng::Ref<SkinButton> ref) {
    SkinButton* cell = ref.Get();
    if (cell == nullptr || cell->CurrentData() == nullptr) return;
    // A copy, so the record does not depend on the cell through the calls below.
    const SkinsData::SkinData record = *cell->CurrentData();
    // Read before the loop below clears the marks. A locked cosmetic being tried on is marked too,
    // so a second tap takes it off the preview.
    const bool remove = cell->IsSelected();
    OnChangeSkin(record, remove);
    for (const eng::Ref<SkinButton>& other : items)
        if (SkinButton* b = other.Get()) b->SetSelected(false);
    if (SkinButton* again = ref.Get()) again->SetSelected(!remove);
}

void SkinsPopup::SetSkins(const SkinsData::SkinData& data, bool isRemove) {
    SkinController* preview = skinPlayerController.Get();
    if (preview == nullptr) return;
    const std::string name = isRemove ? std::string() : data.Name();
    if (data.Slot == Slot::Head)
        preview->SetHat(name);
    else
        preview->SetSkin(name);
}

void SkinsPopup::SetSkinBooster(const SkinsData::SkinData* skinData, bool isRemove) {
    eng::CanvasGroup* group = BoostGroup.Get();
    if (group == nullptr) return;
    if (isRemove || skinData == nullptr || !skinData->Boost) {
        group->SetAlpha(0.0f);
        return;
    }
    group->SetAlpha(1.0f);
    if (eng::Label* label = BoostLabel.Get()) label->SetText(skinData->Boost->ToString());
}

void SkinsPopup::OnChangeSkin(const SkinsData::SkinData& data, bool remove) {
    if (eng::GameObject* root = ParticlesRoot.Get()) {
        for (eng::ParticleSystem* burst : root->GetComponentsInChildren<eng::ParticleSystem>()) burst->Play();
    }
    SetSkins(data, remove);
    SetSkinBooster(&data, remove);
    PlayerData& save = PlayerData::Instance();
    const std::string name = data.Name();
    if (remove) {
        // Taking off what was only tried on leaves the worn cosmetic worn.
        if (data.Slot == Slot::Head) {
            if (save.CurrentHat() == name) save.SetCurrentHat("");
        } else if (save.CurrentSkin() == name) {
            save.SetCurrentSkin("");
        }
    } else if (Owned(data)) {
        // A cosmetic that is not owned reaches neither branch: the preview wears it, but the save
        // keeps the old choice.
        if (data.Slot == Slot::Head)
            save.SetCurrentHat(name);
        else
            save.SetCurrentSkin(name);
    }
    // Comes after the save is updated, so anything the map reads from it is the new choice.
    if (ISkinsMap* m = Map()) m->ImplementHeroSet();
}

// ---- coins ----

void SkinsPopup::UpdateCoinsPrice() {
    const int price = GetUnlockCoinsUnlockPrice();
    // The integer maximum means that there is no price list, so a dash is shown instead of a
    // number.
    if (eng::Label* label = CoinsLabel.Get())
        label->SetText(price == std::numeric_limits<int>::max() ? std::string("-") : std::to_string(price));
    // The grey is only a look; UnlockRandomSkinByCoins compares coins and price itself.
    if (eng::Image* button = coinsButton.Get())
        button->SetMaterialFloat("_GrayscaleAmount", HasEnoughCoins() ? 0.0f : 1.0f);
}

void SkinsPopup::UpdateCoinsCount() {
    if (eng::Label* label = CoinsCountLabel.Get())
        label->SetText(std::to_string(PlayerData::Instance().Coins()));
}

// ---- the roulettes ----

void SkinsPopup::UnlockRandomSkinByCoins() {
    if (!stateMachine) return;
    stateMachine->m.Fire(Triggers::RollRequest);
    if (!stateMachine->m.IsInState(States::Roll)) return;
    PlayerData& save = PlayerData::Instance();
    const int price = GetUnlockCoinsUnlockPrice();
    const SkinsData::SkinData* reward = GetRandomLockedSkinInCurrentPage();
    // Nothing to win, or not enough coins: nothing is charged.
    if (reward == nullptr || save.Coins() < price) {
        stateMachine->m.Fire(Triggers::RollEnded);
        return;
    }
    // Copied, because the animation goes on after this function has returned.
    const SkinsData::SkinData won = *reward;
    std::vector<eng::Ref<SkinButton>> candidates = Candidates();
    // Owned from the moment it is paid for: the roulette only shows which one it was.
    if (!SetPurchasedSkins(won, UnlockType::random_coins)) {
        stateMachine->m.Fire(Triggers::RollEnded);
        return;
    }
    // Coins are taken only after the hat has been saved as owned, so a purchase that is refused
    // costs nothing.
    save.SetCoins(save.Coins() - price);
    save.SetUnlockedSkinsByCoins(PlayerData::Incremented(save.UnlockedSkinsByCoins()));
    ScoreCounterCalls::SetScore(save.Coins());
    UpdateCoinsCount();
    // The raised purchase count may have moved the price on, so the label and the grey are worked
    // out again.
    UpdateCoinsPrice();
    StartRoulette(std::move(candidates), won);
}

void SkinsPopup::UnlockRandomSkin() {
    if (!stateMachine) return;
    stateMachine->m.Fire(Triggers::RollAdsRequest);
    if (!stateMachine->m.IsInState(States::RollAds)) return;
    // Taps are blocked from here on, through the ad as well as the roulette.
    BlockTaps(true);
    const SkinsData::SkinData* reward = GetRandomLockedSkinInCurrentPage();
    if (reward == nullptr) {
        BlockTaps(false);
        stateMachine->m.Fire(Triggers::RollEnded);
        return;
    }
    const SkinsData::SkinData won = *reward;
    // The ad answers later, when the popup may be gone. The callbacks therefore hold a Ref and a
    // copy of the record, and test the Ref before touching the shop.
    eng::Ref<SkinsPopup> self(this);
    auto giveUp = [self] {
        SkinsPopup* shop = self.Get();
        if (shop == nullptr || !shop->stateMachine) return;
        shop->BlockTaps(false);
        shop->stateMachine->m.Fire(Triggers::RollEnded);
    };
    auto rewarded = [self, won] {
        // Watched is paid for, even when the shop has gone meanwhile.
        const bool saved = SetPurchasedSkins(won, UnlockType::random_ads);
        SkinsPopup* shop = self.Get();
        if (shop == nullptr || !shop->stateMachine) return;
        if (!saved) {
            shop->BlockTaps(false);
            shop->stateMachine->m.Fire(Triggers::RollEnded);
            return;
        }
        // The hat is owned by now, so Candidates leaves its cell out and StartRoulette puts it
        // back.
        shop->StartRoulette(shop->Candidates(), won);
    };
    // A false return counts as no ad started, and the shop is freed at once.
    if (!AdsCalls::ShowRewardAd(rewarded, giveUp, "random_skin_unlock", giveUp)) giveUp();
}

void SkinsPopup::StartRoulette(std::vector<eng::Ref<SkinButton>> candidates, const SkinsData::SkinData& won) {
    // The won cell is pulsed even when it was saved as owned before the candidates were taken.
    eng::Ref<SkinButton> reward(ButtonOf(won));
    if (reward && std::find(candidates.begin(), candidates.end(), reward) == candidates.end())
        candidates.push_back(reward);
    BlockTaps(true);
    StartRoutine(PlayRandomAnimation(std::move(candidates), reward, won));
}

// The parameters are taken by value because the coroutine outlives its caller, and references
// would dangle after the first wait.
eng::Co SkinsPopup::PlayRandomAnimation(std::vector<eng::Ref<SkinButton>> candidates,
                                        eng::Ref<SkinButton> reward, SkinsData::SkinData won) {
    lastRoll_.clear();
    eng::TweenSystem* tweens = eng::TweenSystem::Current();
    // With one candidate there is nothing to choose between, so the pulses are skipped, lastRoll_
    // stays empty and the win is shown at once.
    if (candidates.size() > 1 && reward && tweens != nullptr) {
        ListExtensions::Shuffle(candidates);
        std::vector<eng::Ref<SkinButton>> sequence;
        // Eight pulses run through the shuffled cells, starting over when there are fewer: A, B, C
        // gives A B C A B C A B. The won cell follows as the ninth, and since it is a candidate
        // too, it may also pulse earlier.
        for (std::size_t i = 0; sequence.size() < 8; i = (i + 1) % candidates.size())
            sequence.push_back(candidates[i]);
        sequence.push_back(reward);
        lastRoll_ = sequence;

        const SkinsPopupSettings& settings = SkinsPopupSettings::Get();
        const eng::AnimationCurve& pulse =
            settings.RandScaleCurve.Empty() ? DefaultPulse() : settings.RandScaleCurve;
        const float cells = static_cast<float>(std::max<std::size_t>(1, items.size()));
        unlockAnimationSequence = tweens->Sequence(gameObject().Id());
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            SkinButton* cell = sequence[i].Get();
            eng::Transform* face = cell != nullptr ? cell->Face() : nullptr;
            if (face == nullptr) continue;
            // The time curve is read by pulse number over the number of records in the tab, not
            // over the nine pulses: with 20 records the last pulse reads it at 8 / 20 = 0.4.
            const float slow = settings.RandScaleTimeCurve.Empty()
                                   ? 1.0f
                                   : settings.RandScaleTimeCurve.Evaluate(static_cast<float>(i) / cells);
            // The lower limit keeps a zero or negative curve value from giving a pulse no length.
            const float duration = std::max(0.01f, settings.RandScaleTimePerElement * slow);
            unlockAnimationSequence.Append(eng::Tweens::Scale(*face, 2.0f, duration).SetEase(pulse));
        }
        // The condition holds its own copy of the tween handle, so checking it does not go through
        // the popup.
        eng::Tween running = unlockAnimationSequence;
        auto playing = [running] { return running.IsActive(); };
        co_await eng::Wait::While(playing);
        // Whatever the curve ends on, every cell is its own size again.
        for (const eng::Ref<SkinButton>& ref : sequence)
            if (SkinButton* cell = ref.Get(); cell != nullptr && cell->Face() != nullptr)
                cell->Face()->SetLocalScale(glm::vec3(1.0f));
    }
    BlockTaps(false);
    RollFinished(won);
}

void SkinsPopup::RollFinished(const SkinsData::SkinData& won) {
    // The won hat is already owned, so this wears it and saves the choice. It has to come before
    // SetItems, which marks the worn cell from the save.
    OnChangeSkin(won);
    SetItems(currentFilter);
    UpdateCoinsCount();
    // Fired last, so no tab switch or new roulette is accepted before the grid shows the win.
    if (stateMachine) stateMachine->m.Fire(Triggers::RollEnded);
}

}  // namespace brawl

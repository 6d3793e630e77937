/*
 * Draws the trader's offer and turns taps into selections and purchases; the offer, prices and
 * sold-out record belong to TraderManager. One index ties it all together: cell i shows
 * productDataList[i], and i is also what IsSoldOut and Buy receive. SetData loads the rows, Show
 * clears the selection, redraws and starts the entrance routine, and Hide stops that routine and
 * fades out. A tap runs from OnClick_Item to SelectProduct, which changes selectProduct and calls
 * UpdateInfo. UpdateInfo rebuilds the cells, the info panel, the buttons and the silver figure
 * from current state, so a change to that state needs a call to it afterwards.
 */
#include "game/battle_ui/popup_trader.h"

#include <algorithm>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/player/purchase_manager.h"
#include "game/player/shop_records.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_tooltip.h"
#include "game/ui_kit/ui_number_text.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

// ---- ItemTraderProduct ----

ItemTraderProduct* ItemTraderProduct::SetTextTitle(int32_t textId) {
  // The setters skip a part that is not wired and still return the cell, so a chain of calls
  // carries on past a missing widget.
  if (txtTitle) MyUtill::Set(txtTitle.Get(), textId);
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetSpriteItem(const engine::Sprite& sprite) {
  if (imgIcon) MyUtill::SetSprite(imgIcon.Get(), sprite, true);
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetColorItem(engine::Color color) {
  if (imgIcon) imgIcon->SetColor(color);
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetTextPrice(int32_t price) {
  if (txtPrice) txtPrice->SetText(price <= 0 ? ModuleText::Get(1174) : std::to_string(price));
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetTextStackAmount(const std::string& text) {
  if (stack) stack->SetText(text);
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetColorStackLayer(engine::Color color) {
  if (stack) stack->SetColor(color);
  if (imgStackIcon) imgStackIcon->SetColor(color);
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetActiveHighlightBg(bool on) {
  if (goSelect) goSelect->SetActive(on);
  // Only y changes, so a horizontal offset given to the pivot survives selecting and deselecting.
  // The shift is on rtPivot because the entrance animation scales rtBody, which keeps the two
  // effects independent.
  if (rtPivot) rtPivot->SetAnchoredPosition({rtPivot->anchoredPosition().x, on ? -20.0f : 0.0f});
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetActivePriceLayer(bool on) {
  if (goPrice) goPrice->SetActive(on);
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetActiveSoldOutLayer(bool on) {
  if (goSoldOut) goSoldOut->SetActive(on);
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetActiveStackLayer(bool on) {
  if (stackGroup) stackGroup->SetActive(on);
  return this;
}

ItemTraderProduct* ItemTraderProduct::SetOnClickItem(std::function<void(ItemTraderProduct*)> action) {
  onClickItem = std::move(action);
  return this;
}

void ItemTraderProduct::OnClick_Item() {
  if (!onClickItem) return;
  // Runs a copy, since the handler may call SetOnClickItem on this same cell, and replacing the
  // stored function while it executes would destroy it mid-call.
  std::function<void(ItemTraderProduct*)> run = onClickItem;
  run(this);
}

// Builds two nested nodes of equal size: the root, which the popup places and scales, and rtPivot,
// which holds all the visuals and the button. The tap area therefore moves along with the
// highlight shift. The highlight and the sold-out layer start hidden, and text, icon and price
// stay unset until UpdateProductList fills them.
engine::GameObject* ItemTraderProduct::Build(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {180, 260});
  auto* cell = root->AddComponent<ItemTraderProduct>();
  cell->rtBody = uibuild::RectOf(root);
  engine::GameObject* pivot = uibuild::Node("rtPivot", root->transform(), {180, 260});
  cell->rtPivot = uibuild::RectOf(pivot);
  uibuild::AddImage(pivot, engine::Color(0.3f, 0.22f, 0.15f, 1), true);
  uibuild::AddButton(pivot, engine::Delegate<>::Bind(cell, &ItemTraderProduct::OnClick_Item));
  engine::GameObject* select = uibuild::Fill("goSelect", pivot->transform());
  uibuild::AddImage(select, engine::Color(1, 0.9f, 0.3f, 0.35f));
  select->SetActive(false);
  cell->goSelect = select;
  cell->txtTitle = battleui::Label(pivot->transform(), "txtTitle", {0, 100}, {170, 40}, 22);
  cell->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", pivot->transform(), {110, 110}, {0, 20}));
  engine::GameObject* stackGroup = uibuild::Node("stackGroup", pivot->transform(), {80, 36}, {50, -50});
  cell->imgStackIcon = uibuild::AddImage(uibuild::Node("imgStackIcon", stackGroup->transform(), {24, 24}, {-25, 0}));
  cell->stack = battleui::Label(stackGroup->transform(), "stack", {10, 0}, {50, 36}, 24);
  cell->stackGroup = stackGroup;
  engine::GameObject* price = uibuild::Node("goPrice", pivot->transform(), {170, 40}, {0, -100});
  uibuild::AddImage(uibuild::Node("imgSilver", price->transform(), {28, 28}, {-50, 0}))->SetSprite(Assets::GetIconSprite("silver"));
  cell->txtPrice = battleui::Label(price->transform(), "txtPrice", {15, 0}, {110, 40}, 26);
  cell->goPrice = price;
  engine::GameObject* sold = uibuild::Fill("goSoldOut", pivot->transform());
  uibuild::AddImage(sold, engine::Color(0, 0, 0, 0.5f));
  sold->SetActive(false);
  cell->goSoldOut = sold;
  return root;
}

// ---- PopupTrader ----

KeywordBehavior* PopupTrader::keyword() const {
  // Null when the effect processor is missing, so callers test the result before using it.
  KeywordProcessor* p = effect.Get();
  return p ? p->Holder() : nullptr;
}

// With no selection CellIndex gives -1 and the result is null. It is also null for a slot whose id
// had no row, so callers must handle null even while a cell is selected.
const ArtifactDataRow* PopupTrader::SelectProductData() const {
  const int32_t i = CellIndex(selectProduct);
  return i >= 0 && i < static_cast<int32_t>(productDataList.size()) ? productDataList[static_cast<size_t>(i)] : nullptr;
}

// Finds the slot by comparing pointers, and returns -1 for null or for a cell outside this popup.
// The result is the number shared with productDataList and with the trader's sold-out record, so
// the cells must keep the order in which Build added them.
int32_t PopupTrader::CellIndex(const ItemTraderProduct* cell) const {
  if (!cell) return -1;
  for (size_t i = 0; i < itemTraderProduct.size(); ++i)
    if (itemTraderProduct[i].Get() == cell) return static_cast<int32_t>(i);
  return -1;
}

// Asks the trader each time and keeps no copy here, so the answer follows its record. Without a
// cell or a trader nothing counts as sold.
bool PopupTrader::IsSoldOut(const ItemTraderProduct* cell) const {
  const TraderManager* trader = TraderManager::instance();
  return cell && trader && trader->IsSoldOut(CellIndex(cell));
}

bool PopupTrader::isEventTime() {
  // There may be no schedule at all, and one of another type or with no time left does not count
  // either.
  const SeasonEventScheduleData* s = Infra::GetCurrentSeasonPathEventScheduleData();
  return s && s->type() == SeasonEventType::Path && s->currentRemainTimeEvent() > 0;
}

// Asked afresh on each call, so a change in the player's right to a free refresh shows at the next
// UpdateButton.
bool PopupTrader::isPremiumUser() { return TraderManager::FreeRefresh(); }

void PopupTrader::SetData(const std::vector<int32_t>& ids, bool reset) {
  // The selection refers to a slot of the old offer; kept, it would silently point at whatever
  // artifact takes that slot next.
  selectProduct = nullptr;
  productDataList.clear();
  const ArtifactDataTable* table = DataManager::artifactData();
  // An unknown id is stored as null instead of being dropped, because dropping it would shift
  // later rows away from their trader slots. The padding below then gives each cell an entry: with
  // three cells and two ids, the third entry is null and that cell cannot be selected.
  for (int32_t id : ids) productDataList.push_back(table ? table->Get(id) : nullptr);
  while (productDataList.size() < itemTraderProduct.size()) productDataList.push_back(nullptr);
  (void)reset;  // a new visit's or refresh's offer has nothing sold (the trader's record)
  UpdateInfo();
}

void PopupTrader::Init() {
  // Show calls this every time, but the handlers need binding only once, and the hint at the end
  // is meant for the first opening alone.
  if (mInit) return;
  mInit = true;
  // The cells' handlers hold a Ref and test it before use, so a tap that arrives after the popup
  // is gone does nothing.
  engine::Ref<PopupTrader> self(this);
  for (auto& ref : itemTraderProduct)
    if (ItemTraderProduct* cell = ref.Get())
      cell->SetOnClickItem([self](ItemTraderProduct* c) {
        if (self) self->SelectProduct(c);
      });
  // While a path event runs and the refresh is not free, the first opening also unfolds the
  // refresh button's tooltip. Because of the mInit guard, later openings leave it closed.
  if (isEventTime() && !isPremiumUser() && refreshTooltip) refreshTooltip->OnClick_Desc();
}

void PopupTrader::Show() {
  gameObject()->SetActive(true);
  // Set early, because the completion callback of a fade-out started by Hide reads this flag
  // before it deactivates the popup.
  isShow = true;
  const GameManager* gm = GameManager::instance();
  if (silver) silver->SetNumberText(gm ? gm->Silver() : 0);
  Init();
  selectProduct = nullptr;
  UpdateInfo();
  if (goTestRefresh) goTestRefresh->SetActive(false);
  // Reopening during the entrance would otherwise leave two routines scaling the same cells and
  // playing their sounds twice.
  if (showProcess) StopCoroutine(showProcess);
  showProcess = StartCoroutine(CoShow());
  // Undoes the block that Hide puts on input; without this a reopened popup would be visible but
  // ignore taps.
  if (canvasGroup) canvasGroup->SetBlocksRaycasts(true);
  battleui::ReportAdShown(TraderManager::refresh_placement);
}

engine::Routine PopupTrader::CoShow() {
  constexpr float d = 0.3f;
  // This raw pointer is used only before the first co_await. After each wait the Refs are tested
  // again, since objects may have been destroyed in the meantime.
  ui::CanvasGroup* cg = canvasGroup.Get();
  // Leftover tweens from an earlier opening would keep writing scale and alpha over the starting
  // values set below.
  if (rtDeco) Tweens::Kill(static_cast<engine::Transform*>(rtDeco.Get()));
  if (rtRibbon) Tweens::Kill(static_cast<engine::Transform*>(rtRibbon.Get()));
  if (cg) {
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
  }
  // Starting sizes are set before the first wait so the full-size layout does not flash during the
  // fade. The ribbon and cells are children of rtDeco, so they stay invisible until the panel
  // itself leaves scale 0.
  if (rtDeco) rtDeco->SetLocalScale({0, 0, 1});
  if (rtRibbon) rtRibbon->SetLocalScale({0.1f, 0.1f, 1});
  for (auto& ref : itemTraderProduct)
    if (ItemTraderProduct* c = ref.Get(); c && c->rtBody) c->rtBody->SetLocalScale({0, 0, 1});
  uibuild::PlaySfx("sfx_store_bell");
  if (cg) UiTweens::Fade(cg, 1.0f, d).SetEase(Ease::OutSine).SetUpdate(true);
  co_await engine::WaitForSecondsRealtime(0.25f * d);
  if (rtRibbon) Tweens::Scale(rtRibbon.Get(), 1.0f, d).SetEase(Ease::OutBack).SetUpdate(true);
  uibuild::PlaySfx("sfx_ui_move");
  co_await engine::WaitForSecondsRealtime(0.25f * d);
  if (rtDeco) {
    rtDeco->SetLocalScale({0.65f, 0.8f, 1});
    Tweens::Scale(rtDeco.Get(), 1.0f, 2 * d).SetEase(Ease::OutElastic).SetUpdate(true);
  }
  uibuild::PlaySfx("sfx_ui_move");
  for (auto& ref : itemTraderProduct) {
    ItemTraderProduct* c = ref.Get();
    if (c && c->rtBody) {
      c->rtBody->SetLocalScale({0.75f, 0.85f, 1});
      Tweens::Scale(c->rtBody.Get(), 1.0f, 2 * d).SetEase(Ease::OutElastic).SetUpdate(true);
    }
    uibuild::PlaySfx("sfx_ui_move");
    co_await engine::WaitForSecondsRealtime(0.3f * d);
  }
  // Clears the handle once the sequence has ended, so Show and Hide do not try to stop a finished
  // routine.
  showProcess.Reset();
}

void PopupTrader::UpdateInfo() {
  // Keywords and tags of the previous selection go first, before UpdateSelectArtifactInfo writes
  // the new effect text. This also covers deselecting, where no new text is written.
  if (KeywordBehavior* holder = keyword()) {
    holder->DespawnAllKeywords();
    holder->ClearTags();
  }
  UpdateProductList();
  UpdateSelectArtifactInfo();
  UpdateButton();
  const GameManager* gm = GameManager::instance();
  if (silver) silver->UpdateInfo(gm ? gm->Silver() : 0);
}

void PopupTrader::UpdateProductList() {
  const TraderManager* trader = TraderManager::instance();
  const ArtifactManager* artifacts = ArtifactManager::instance();
  // Bounded by both lists, because SetData pads a short offer but does not trim a long one.
  for (size_t i = 0; i < itemTraderProduct.size() && i < productDataList.size(); ++i) {
    ItemTraderProduct* cell = itemTraderProduct[i].Get();
    const ArtifactDataRow* row = productDataList[i];
    if (!cell || !row) continue;
    // Without a trader the price is 0, and a price of 0 hides the price layer below.
    const int32_t price = trader ? trader->GetArtifactPirce(row) : 0;
    const bool selected = cell == selectProduct;
    const bool sold = IsSoldOut(cell);
    const int32_t held = artifacts ? artifacts->GetArtifactSlotStack(row->id()) : 0;
    // Previews the count after buying: with 2 held, an unselected cell shows 2 and the selected
    // one shows 3 in the selected colour.
    const int32_t stack = held + (selected ? 1 : 0);
    cell->SetTextTitle(row->name())
        ->SetSpriteItem(Assets::GetArtifactSprite(row->id()))
        ->SetTextPrice(price)
        ->SetActiveHighlightBg(selected)
        ->SetActivePriceLayer(price > 0 && !sold)
        ->SetActiveSoldOutLayer(sold)
        ->SetActiveStackLayer(!sold)
        ->SetColorItem(sold ? itemColorSoldOut : itemColorNormal)
        ->SetTextStackAmount(std::to_string(stack))
        ->SetColorStackLayer(selected ? stackColorSelected : stackColorDeselected);
  }
}

void PopupTrader::UpdateSelectArtifactInfo() {
  const ArtifactDataRow* row = selectProduct ? SelectProductData() : nullptr;
  const bool any = selectProduct != nullptr;
  if (goEmptyGroup) goEmptyGroup->SetActive(!any);
  if (goInfoGroup) goInfoGroup->SetActive(any);
  // SelectProduct refuses a cell without a row and SetData drops the selection, so a selected cell
  // normally has one; the row test guards the dereferences below.
  if (!any || !row) return;
  if (imgSelectArtifact) MyUtill::SetSprite(imgSelectArtifact.Get(), Assets::GetArtifactSprite(row->id()), true);
  if (txtSelectArtifactDesc) MyUtill::Set(txtSelectArtifactDesc.Get(), row->desc());
  if (KeywordProcessor* p = effect.Get()) MyUtill::Set(p, battleui::ArtifactEffectText(*row, EArtifactPreviewType::Predict));
}

// Grey here is appearance only: both buttons still receive taps, and the click handlers or the
// trader decide what happens. A null material restores the normal look.
void PopupTrader::UpdateButton() {
  const ArtifactDataRow* row = SelectProductData();
  const TraderManager* trader = TraderManager::instance();
  const GameManager* gm = GameManager::instance();
  const int32_t price = row && trader ? trader->GetArtifactPirce(row) : 0;
  // Silver equal to the price is enough: at a price of 100, holding 100 shows the normal button
  // and 99 the grey one. With nothing selected it is grey as well.
  const bool buyable = selectProduct && row && !IsSoldOut(selectProduct) && gm && gm->Silver() >= price;
  const engine::MaterialPtr grey = Assets::GetMaterial(MaterialType::GrayscaleUIImage);
  if (imgBtnPurchase) imgBtnPurchase->SetMaterial(buyable ? nullptr : grey);
  if (txtPurchase) MyUtill::Set(txtPurchase.Get(), Global::currentGameMode == GameMode::Endless ? 1310 : 1155);
  const bool refreshable = !trader || trader->isRefreshable;
  const bool premium = isPremiumUser();
  if (imgBtnRefresh) {
    imgBtnRefresh->SetMaterial(refreshable ? nullptr : grey);
    // D2 pads to two digits, so a free refresh loads UI/Button/ui_btn_06 and the ad version
    // UI/Button/ui_btn_17.
    imgBtnRefresh->SetSprite(Assets::GetSprite(textfmt::Format("UI/Button/ui_btn_{0:D2}", premium ? 6 : 17)));
  }
  if (goDefaultRefresh) goDefaultRefresh->SetActive(!premium);
  if (goPremiumRefresh) goPremiumRefresh->SetActive(premium);
  if (premium)
    for (auto& img : imgPremiumRefreshList)
      if (img) img->SetMaterial(refreshable ? nullptr : grey);
}

void PopupTrader::SelectProduct(ItemTraderProduct* cell) {
  // A cell without an offer cannot be selected.
  const int32_t i = CellIndex(cell);
  // This check keeps SelectProductData non-null for a selected cell. Sold-out cells do pass, so
  // their description can still be read; OnClick_Purchase turns them down later.
  if (i < 0 || i >= static_cast<int32_t>(productDataList.size()) || !productDataList[static_cast<size_t>(i)]) return;
  // Tapping the selected cell again deselects it, which brings back the empty panel.
  selectProduct = selectProduct == cell ? nullptr : cell;
  uibuild::PlaySfx("sfx_touch");
  UpdateInfo();
}

void PopupTrader::SelectNone() {
  selectProduct = nullptr;
  UpdateInfo();
}

// Refusals come in order: nothing selected, then already sold, each with its own toast and the
// same sound. Silver is not compared here, so a purchase beyond the player's means rests on the
// result of Buy.
void PopupTrader::OnClick_Purchase() {
  UIManager_Ingame* screen = UIManager_Ingame::instance();
  if (!selectProduct) {
    if (screen) screen->ShowToast(1277);
    uibuild::PlaySfx("sfx_select_impossible");
    return;
  }
  if (IsSoldOut(selectProduct)) {
    if (screen) screen->ShowToast(1285);
    uibuild::PlaySfx("sfx_select_impossible");
    return;
  }
  TraderManager* trader = TraderManager::instance();
  // The cell bought, held before the purchase: an artifact's effect may clear the selection.
  ItemTraderProduct* cell = selectProduct;
  // When Buy returns false, the handler leaves without sound or redraw, and the popup stays as it
  // was.
  if (!trader || !SelectProductData() || !trader->Buy(CellIndex(cell))) return;
  uibuild::PlaySfx("sfx_harpoon_upgrade");
  uibuild::PlaySfx("sfx_get_ingame_coin");
  // Marks the cell sold directly because the endless branch below returns without UpdateInfo, and
  // the cell remains in view while the popup fades out.
  cell->SetActivePriceLayer(false)->SetActiveSoldOutLayer(true)->SetActiveStackLayer(false)->SetColorItem(itemColorSoldOut);
  // The endless trader left with its one pick.
  if (Global::currentGameMode == GameMode::Endless) {
    if (screen) screen->HidePopupTrader();
    return;
  }
  // Brings the silver figure, stack counts and purchase button in line with the state after the
  // purchase, including anything the artifact's effect changed.
  UpdateInfo();
}

void PopupTrader::OnClick_Refresh() {
  // Passes the tap on even when the button is grey, leaving the decision to the trader. Nothing is
  // redrawn here; new rows enter the popup through SetData.
  if (TraderManager* trader = TraderManager::instance()) trader->RefreshByAd();
}

void PopupTrader::OnClick_Close() {
  uibuild::PlaySfx("sfx_touch");
  // Closing goes through the screen instead of calling Hide directly, the same route the endless
  // purchase takes. Without a screen the popup stays open.
  if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->HidePopupTrader();
}

void PopupTrader::OnClick_RefreshTest() {
  if (goTestRefresh) goTestRefresh->SetActive(false);
}

void PopupTrader::Hide() {
  if (KeywordBehavior* holder = keyword()) holder->DespawnAllKeywords();
  // Must be false before the fade ends, or the completion callback below would leave the object
  // active.
  isShow = false;
  ui::CanvasGroup* cg = canvasGroup.Get();
  // Stops the remaining steps of an entrance still in progress, so no more cells pop up or play
  // sounds during the fade-out.
  if (showProcess) StopCoroutine(showProcess);
  showProcess.Reset();
  // Nothing can be faded without a canvas group, so the popup switches off at once.
  if (!cg) {
    gameObject()->SetActive(false);
    return;
  }
  // A fade-in may still be running, and two tweens on one alpha would work against each other.
  Tweens::Kill(cg);
  // Input is released at the start of the 0.2 s fade, so a late tap cannot buy or select anything.
  cg->SetBlocksRaycasts(false);
  engine::Ref<PopupTrader> self(this);
  UiTweens::Fade(cg, 0.0f, 0.2f).SetEase(Ease::OutSine).SetUpdate(true).OnComplete([self] {
    // The popup may have been shown again, or destroyed, during the fade; deactivating it then
    // would close a freshly opened offer.
    if (self && !self->isShow) self->gameObject()->SetActive(false);
  });
}

// Builds the whole tree in code, wires the fields and returns it inactive; Show activates it.
// Everything except the dark background hangs under rtDeco and so scales with it during the
// entrance.
engine::GameObject* PopupTrader::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("popupTrader", parent);
  auto* p = root->AddComponent<PopupTrader>();
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  uibuild::AddImage(uibuild::Fill("imgBg", root->transform()), engine::Color(0, 0, 0, 0.6f), true);
  engine::GameObject* deco = uibuild::Node("rtDeco", root->transform(), {640, 980});
  uibuild::AddImage(deco, engine::Color(0.45f, 0.32f, 0.2f, 1), true);
  p->rtDeco = uibuild::RectOf(deco);
  engine::Transform* body = deco->transform();
  engine::GameObject* ribbon = uibuild::Node("rtRibbon", body, {500, 80}, {0, 450});
  uibuild::AddImage(ribbon, engine::Color(0.7f, 0.2f, 0.2f, 1));
  p->rtRibbon = uibuild::RectOf(ribbon);
  engine::GameObject* silverGo = UINumberText::Build(body, "silver");
  uibuild::RectOf(silverGo)->SetAnchoredPosition({200, 380});
  p->silver = silverGo->GetComponent<UINumberText>();
  for (int32_t i = 0; i < TraderManager::draft_amount; ++i) {
    engine::GameObject* cell = ItemTraderProduct::Build(body, "itemTraderProduct" + std::to_string(i));
    // Cells sit 200 apart starting at -200: i = 0, 1, 2 gives x = -200, 0, 200.
    uibuild::RectOf(cell)->SetAnchoredPosition({-200.0f + 200.0f * static_cast<float>(i), 200});
    // The order of insertion defines each cell's slot number, as CellIndex searches this list.
    p->itemTraderProduct.emplace_back(cell->GetComponent<ItemTraderProduct>());
  }
  engine::GameObject* info = uibuild::Node("goInfoGroup", body, {600, 300}, {0, -120});
  p->imgSelectArtifact = uibuild::AddImage(uibuild::Node("imgSelectArtifact", info->transform(), {100, 100}, {-230, 80}));
  p->txtSelectArtifactDesc = battleui::Label(info->transform(), "txtSelectArtifactDesc", {60, 80}, {460, 90}, 24);
  engine::GameObject* effectGo = uibuild::Node("effect", info->transform(), {560, 140}, {0, -60});
  ui::Text* effectText = uibuild::AddText(effectGo, 24);
  effectText->SetSupportRichText(true);
  auto* processor = effectGo->AddComponent<KeywordProcessor>();
  processor->m_text = effectText;
  // Its own holder: the search from the canvas root would find another popup's first.
  processor->holder = effectGo->AddComponent<KeywordBehavior>();
  p->effect = processor;
  p->goInfoGroup = info;
  engine::GameObject* empty = uibuild::Node("goEmptyGroup", body, {600, 300}, {0, -120});
  uibuild::AddImage(empty, engine::Color(0, 0, 0, 0.2f));
  p->goEmptyGroup = empty;
  // The caption is left empty because UpdateButton sets it according to the game mode.
  ui::Button* buy = battleui::TextButton(body, "btnPurchase", {-150, -400}, {240, 90}, "",
                                         engine::Delegate<>::Bind(p, &PopupTrader::OnClick_Purchase));
  p->imgBtnPurchase = buy->GetComponent<ui::Image>();
  p->txtPurchase = buy->GetComponentInChildren<ui::Text>();
  ui::Button* refresh = battleui::TextButton(body, "btnRefresh", {150, -400}, {240, 90}, "",
                                             engine::Delegate<>::Bind(p, &PopupTrader::OnClick_Refresh));
  p->imgBtnRefresh = refresh->GetComponent<ui::Image>();
  // The refresh button carries two faces, one for the ad and one for the free refresh.
  // UpdateButton shows exactly one of them; until its first call the ad face is the visible one.
  engine::GameObject* adFace = uibuild::Node("goDefaultRefresh", refresh->transform(), {200, 70});
  uibuild::AddImage(uibuild::Node("imgAd", adFace->transform(), {40, 40}, {-70, 0}))
      ->SetSprite(Assets::GetCurrencyIconSprite(CurrencyType::Ad));
  p->goDefaultRefresh = adFace;
  engine::GameObject* premiumFace = uibuild::Node("goPremiumRefresh", refresh->transform(), {200, 70});
  p->imgPremiumRefreshList.emplace_back(uibuild::AddImage(uibuild::Node("imgPremium", premiumFace->transform(), {40, 40}, {-70, 0})));
  premiumFace->SetActive(false);
  p->goPremiumRefresh = premiumFace;
  engine::GameObject* tooltip = UIItemTooltip::Build(refresh->transform());
  uibuild::RectOf(tooltip)->SetAnchoredPosition({0, 80});
  p->refreshTooltip = tooltip->GetComponent<UIItemTooltip>();
  ui::Button* test = battleui::TextButton(body, "btnRefreshTest", {0, -300}, {120, 60}, "",
                                          engine::Delegate<>::Bind(p, &PopupTrader::OnClick_RefreshTest));
  p->goTestRefresh = test->gameObject();
  test->gameObject()->SetActive(false);
  battleui::TextButton(body, "btnClose", {270, 450}, {80, 80}, "X", engine::Delegate<>::Bind(p, &PopupTrader::OnClick_Close));
  root->SetActive(false);
  return root;
}

/*
 * Draws a commander in two places: as a cell in a scrolling list and as a slot that shows one
 * chosen commander. The list hands each cell its data through DisplayItem, which stores it, runs
 * the one-time setup and redraws; a click records the selection and passes the commander on
 * through a callback. The slot is filled by SetInfo and has its own idle and impact animations.
 * Both keep plain pointers to commander data and leave the figure itself to UIItemCommander.
 */
#include "game/collection_ui/commander_cells.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_widgets.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/shell_ui/static_canvas_manager.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;
using collectionui::ImpactScale;
using collectionui::Rgba;
using collectionui::SetShown;

// ---- CellCommander ----

bool CellCommander::isOwned() const { return cachedCommanderData && cachedCommanderData->level > 0; }
// A record with id 0 counts as empty too, so such a cell shows the "?" like one without data.
bool CellCommander::isEmpty() const { return !cachedCommanderData || cachedCommanderData->id == 0; }

// More than a query: if the profile has no current commander yet, it sets one and saves.
bool CellCommander::isEquipped() {
  UserData* u = UserDataManager::userData();
  if (!u || !cachedCommanderData) return false;
  // 0 stands for no choice made; commander 1 becomes the default. A cell without data has returned
  // already and does not trigger this.
  if (u->currentCommander == 0) {
    u->currentCommander = 1;
    UserDataManager::SaveUserData();
  }
  return u->currentCommander == cachedCommanderData->id;
}

void CellCommander::DisplayItem(const ScrollItem& data) {
  // An item of another type gives null here, and the cell is then drawn as empty.
  auto* item = dynamic_cast<const UserCommanderDataItem*>(data.get());
  DisplayItem(item ? item->data : nullptr);
}

void CellCommander::DisplayItem(UserCommanderData* data) {
  // The data must be stored before Init, because Init asks isEquipped about it, and Init must run
  // before UpdateInfo, which needs the colours.
  cachedCommanderData = data;
  Init();
  UpdateInfo();
}

// The first set of colours marks the equipped commander, the second the selected one; SetColor
// picks between them.
void CellCommander::Init() {
  if (!mInit) {
    mInit = true;
    bgCol1 = collectionui::Hex("#479F38");
    graCol1 = collectionui::Hex("#28883A");
    patternCol1 = collectionui::Hex("#399829");
    bgCol2 = collectionui::Hex("#126182");
    graCol2 = collectionui::Hex("#166F95");
    patternCol2 = collectionui::Hex("#115B7A");
    // Once per cell: a later redraw must not move the selection back to the equipped commander.
    if (isEquipped()) {
      selected = cachedCommanderData;
      equippedCommander = cachedCommanderData;
    }
  }
}

void CellCommander::UpdateInfo() {
  UserCommanderData* c = cachedCommanderData;
  // Selection wins over equipment, so a commander that is both gets the selected colours. The test
  // for c keeps an empty cell from matching a null selection.
  SetColor(c && c == selected ? CellCommanderUIState::selected
                              : c && c == equippedCommander ? CellCommanderUIState::equipped : CellCommanderUIState::none);
  SetShown(goLock, !isOwned());
  SetShown(goEmpty, isEmpty());
  SetShown(goCommander, !isEmpty());
  // The badge means something can be done: an owned commander can be upgraded, or one can be
  // purchased.
  SetShown(goNoti, c && ((c->isUpgradeble() && isOwned()) || c->isPurchasable()));
  // Everything below reads c. For an empty cell its group is already hidden, so old pictures and
  // texts in it do no harm.
  if (isEmpty()) return;
  if (itemCommander) itemCommander->Set(c);
  if (imgActive) imgActive->SetSprite(Assets::GetCommanderActiveIcon(c->activeData()->id()));
  if (imgPassive) imgPassive->SetSprite(Assets::GetCommanderPassivecon(c->passiveData()->id()));
  const int32_t tier = isOwned() ? c->tier() : 0;
  for (size_t i = 0; i < goStars.size(); ++i) SetShown(goStars[i], static_cast<int32_t>(i) < tier);
  if (txtLevel) txtLevel->SetText(isOwned() ? textfmt::Format("Lv {0}", c->level) : ModuleText::Get(1235));
  // Material and colour are set for owned commanders as well, so a cell that showed a locked one
  // before loses its grey look. Locked ones get the grayscale material and half brightness.
  const engine::MaterialPtr mat = isOwned() ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage);
  const engine::Color col = isOwned() ? engine::Color::white() : engine::Color(0.5f, 0.5f, 0.5f, 1);
  if (itemCommander) {
    itemCommander->SetMaterial(mat);
    itemCommander->SetColor(col);
  }
  for (ui::Image* img : {imgActive.Get(), imgPassive.Get()})
    if (img) {
      img->SetMaterial(mat);
      img->SetColor(col);
    }
}

void CellCommander::SetColor(CellCommanderUIState s) {
  state = s;
  // Fully transparent is the starting value and stays for the none state, so losing the selection
  // fades the colours out over 0.1 seconds.
  engine::Color bg(0, 0, 0, 0), gra(0, 0, 0, 0), pattern(0, 0, 0, 0);
  if (s == CellCommanderUIState::selected) {
    bg = bgCol2;
    gra = graCol2;
    pattern = patternCol2;
  } else if (s == CellCommanderUIState::equipped) {
    bg = bgCol1;
    gra = graCol1;
    pattern = patternCol1;
  }
  SetShown(goBgPattern, s != CellCommanderUIState::none);
  if (imgBg) UiTweens::Color(imgBg.Get(), bg, 0.1f);
  if (imgGradation) UiTweens::Color(imgGradation.Get(), gra, 0.1f);
  if (imgPattern) UiTweens::Color(imgPattern.Get(), pattern, 0.1f);
}

void CellCommander::OnClick_Select() {
  uibuild::PlaySfx("sfx_select_btn");
  // An empty cell answers with a toast and leaves the selection as it was.
  if (isEmpty()) {
    StaticCanvasManager::ShowToast(1410);
    return;
  }
  // The selection is stored before the callback, so a redraw started from there already sees the
  // new one. The cell does not redraw itself here.
  selected = cachedCommanderData;
  if (onChangeProfle) onChangeProfle(cachedCommanderData);
}

engine::GameObject* CellCommander::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("CellCommander", parent, {200, 260});
  auto* cell = root->AddComponent<CellCommander>();
  cell->imgBg = uibuild::AddImage(root, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(cell, &CellCommander::OnClick_Select));
  cell->imgGradation = collectionui::Img(root->transform(), "imgGradation", {200, 120}, {0, -70}, engine::Color(0, 0, 0, 0));
  engine::GameObject* pattern = collectionui::Group(root->transform(), "goBgPattern", {200, 260});
  cell->goBgPattern = pattern;
  cell->imgPattern = uibuild::AddImage(pattern, engine::Color(0, 0, 0, 0));
  // Figure, skill icons, stars and level sit in this group, so UpdateInfo can hide them together.
  // The lock, the "?" and the badge hang on the root and are switched one by one.
  engine::GameObject* commander = collectionui::Group(root->transform(), "goCommander", {200, 260});
  cell->goCommander = commander;
  cell->itemCommander = UIItemCommander::Build(commander->transform())->GetComponent<UIItemCommander>();
  cell->imgActive = collectionui::Img(commander->transform(), "imgActive", {40, 40}, {-70, -100});
  cell->imgPassive = collectionui::Img(commander->transform(), "imgPassive", {40, 40}, {-25, -100});
  // Five stars 20 apart around the centre: x runs from -40 to 40.
  for (int32_t i = 0; i < 5; ++i)
    cell->goStars.emplace_back(collectionui::Img(commander->transform(), "star" + std::to_string(i), {20, 20},
                                                 {-40.0f + 20.0f * static_cast<float>(i), 110}, Rgba(255, 210, 60))
                                   ->gameObject());
  cell->txtLevel = collectionui::Label(commander->transform(), "txtLevel", {50, -100}, {100, 30}, 20);
  cell->goLock = collectionui::Img(root->transform(), "goLock", {40, 40}, {70, 100}, engine::Color(0, 0, 0, 0.6f))->gameObject();
  cell->goEmpty = collectionui::Label(root->transform(), "goEmpty", {0, 0}, {180, 40}, 22)->gameObject();
  cell->goEmpty->GetComponent<ui::Text>()->SetText("?");
  cell->goNoti = collectionui::Img(root->transform(), "goNoti", {30, 30}, {80, 110}, Rgba(230, 60, 40))->gameObject();
  return root;
}

// ---- UIItemCommanderSlot ----

int32_t UIItemCommanderSlot::cachedDataId() const { return cachedData ? cachedData->id : 0; }

// Accepts null: the badge is hidden, the level reads "Lv 0" and the name uses text 0.
void UIItemCommanderSlot::SetInfo(UserCommanderData* data) {
  cachedData = data;
  if (itemCommander) itemCommander->gameObject()->SetActive(true);
  SetShown(goNoti, data && data->isUpgradeble());
  if (itemCommander) itemCommander->Set(data);
  if (txtLevel) txtLevel->SetText(textfmt::Format("Lv {0}", data ? data->level : 0));
  const CommanderDataRow* row = data ? data->infoData() : nullptr;
  if (txtName) txtName->SetText(ModuleText::Get(row ? row->name() : 0));
}

// Outside equip mode the figure sways in a loop; in equip mode it stands still at UNIT_SCALE.
void UIItemCommanderSlot::SetEquipMode(bool isEquipMode) {
  ui::RectTransform* rt = itemCommander ? uibuild::RectOf(itemCommander->gameObject()) : nullptr;
  if (!rt) return;
  // The running loop is stopped and the scale put back first. Otherwise a second call would start
  // a new sway from a half-stretched figure, and equip mode would keep the old one.
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetLocalScale({UNIT_SCALE, UNIT_SCALE, 1});
  // The figure gets 7% narrower and 7% taller, then returns, half a second each way.
  if (!isEquipMode)
    Tweens::Scale(rt, engine::Vector3{0.93f * UNIT_SCALE, 1.07f * UNIT_SCALE, 1}, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// Scales the pivot rather than the figure, so it does not disturb the sway that SetEquipMode runs
// on the figure.
void UIItemCommanderSlot::Impact() { ImpactScale(rtPivot.Get(), {1.2f, 0.8f, 1.0f}); }

void UIItemCommanderSlot::OnClick() {
  // The callback receives null when the slot holds no commander, so it has to cope with that.
  if (onClickSlot) onClickSlot(cachedData);
}

engine::GameObject* UIItemCommanderSlot::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemCommanderSlot", parent, {220, 280});
  auto* slot = root->AddComponent<UIItemCommanderSlot>();
  // All the visible parts hang under the pivot, which is why Impact moves the slot as a whole.
  engine::GameObject* pivot = collectionui::Group(root->transform(), "rtPivot", {220, 280});
  uibuild::AddImage(pivot, engine::Color(0, 0, 0, 0.15f), true);
  slot->rtPivot = uibuild::RectOf(pivot);
  slot->itemCommander = UIItemCommander::Build(pivot->transform())->GetComponent<UIItemCommander>();
  slot->txtLevel = collectionui::Label(pivot->transform(), "txtLevel", {0, -110}, {200, 30}, 22);
  slot->txtName = collectionui::Label(pivot->transform(), "txtName", {0, 120}, {200, 30}, 22);
  slot->goNoti = collectionui::Img(pivot->transform(), "goNoti", {30, 30}, {90, 120}, Rgba(230, 60, 40))->gameObject();
  return root;
}

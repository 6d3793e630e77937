/*
 * Gives entry popups their common behaviour: opening and closing with a fade, a row of deck
 * presets, and helpers for backdrop and arrow animation. BuildDeckRow creates the preset buttons,
 * commander slot and block slots that SetPreset and SetDeck later fill from the user's data. A
 * preset click, a level-up or closing the commander card leads back to SetDeck, so the row is
 * redrawn from current data. Callbacks that outlive a call hold the popup by a weak handle and do
 * nothing once it is gone.
 */
#include "game/lobby/entry_popup_frame.h"

#include <algorithm>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/commander_cells.h"
#include "game/framework/assets.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/ui_build.h"

using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {

// The commander card; `build` makes the collection's popups when they are not there yet.
PopupCommanderInfo* CommanderCard(bool build) {
  CollectionPopups* host = build ? CollectionPopups::Ensure() : CollectionPopups::instance();
  return host ? host->popupCommanderInfo.Get() : nullptr;
}

}  // namespace

// Does nothing while already shown. The flag is set before Init and AfterInit because SetPreset
// returns early on a popup that is not shown.
void EntryPopupFrame::Show(Callback, float duration) {
  if (isShow()) return;
  SetIsShow(true);
  // Made while the popup is still inactive, as it was when built with the lobby.
  content.Build(gameObject(), [this] { BuildContent(); });
  gameObject()->SetActive(true);
  Init();
  AfterInit();
  if (ui::CanvasGroup* group = canvasGroup.Get()) {
    // Stops a fade-out left from a recent Hide, which would otherwise pull the alpha back down
    // during the fade-in.
    Tweens::Kill(group);
    group->SetAlpha(0);
    UiTweens::Fade(group, 1.0f, duration * 0.5f).SetUpdate(true);
    group->SetBlocksRaycasts(true);
  }
  engine::Ref<EntryPopupFrame> self(this);
  // Closing the commander card redraws the deck, so changes made there show up here. The weak
  // handle matters because the card belongs to another object and may outlive this popup.
  if (PopupCommanderInfo* card = CommanderCard(true))
    card->SetCloseAction([self] {
      if (EntryPopupFrame* p = self.Get()) p->SetDeck();
    });
}

void EntryPopupFrame::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  SetIsShow(false);
  if (PopupBase::onHide) PopupBase::onHide();
  // Looks the card up without building it, since a card that does not exist has no action to
  // clear.
  if (PopupCommanderInfo* card = CommanderCard(false)) card->SetCloseAction(nullptr);
  if (completeEvent) completeEvent();
  ui::CanvasGroup* group = canvasGroup.Get();
  // Without a canvas group there is nothing to fade, so the object is switched off directly.
  if (!group) {
    gameObject()->SetActive(false);
    return;
  }
  engine::Ref<EntryPopupFrame> self(this);
  Tweens::Kill(group);
  group->SetBlocksRaycasts(false);
  UiTweens::Fade(group, 0.0f, duration * 0.5f).SetUpdate(true).OnComplete([self] {
    // Checks the flag again so that a popup reopened in the meantime is not switched off.
    if (EntryPopupFrame* p = self.Get(); p && !p->isShow()) p->gameObject()->SetActive(false);
  });
}

// Stores the choice in the user's data, limited to presets 0 to 2, so an index of 5 selects 2. The
// chosen button gets no special material and the others turn gray, then the deck is redrawn.
void EntryPopupFrame::SetPreset(int32_t idx) {
  if (!isShow()) return;
  UserData* u = UserDataManager::userData();
  if (!u) return;
  u->currentDeckIndex = std::clamp(idx, 0, 2);
  for (size_t i = 0; i < imgPreset.size(); ++i)
    if (ui::Image* img = imgPreset[i].Get())
      img->SetMaterial(static_cast<int32_t>(i) == u->currentDeckIndex ? nullptr
                                                                       : Assets::GetMaterial(MaterialType::GrayscaleUIImage));
  SetDeck();
}

void EntryPopupFrame::SetDeck() {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  if (UIItemCommanderSlot* commander = itemCommander.Get()) {
    commander->SetInfo(u->currentCommanderData());
    commander->Impact();
  }
  const std::vector<int32_t>& deck = u->currentDeck();
  for (size_t k = 0; k < blockList.size(); ++k) {
    UIItemDeckSlotBattlefield* slot = blockList[k].Get();
    if (!slot) continue;
    // Slots beyond the end of the deck get id 0. Ids below 1 and blocks the user data does not
    // return both show as empty: a deck of {7, 0} fills at most the first slot.
    const int32_t id = k < deck.size() ? deck[k] : 0;
    UserBlockData* block = id >= 1 ? UserDataManager::GetUserBlockData(id) : nullptr;
    if (block)
      slot->SetInfo(block);
    else
      slot->SetEmpty();
  }
}

void EntryPopupFrame::OnClick_Preset(int32_t idx) {
  uibuild::PlaySfx("sfx_touch");
  SetPreset(idx);
}

void EntryPopupFrame::OnClick_Close() {
  CommandManager::Pop();
  uibuild::PlaySfx("sfx_select_btn");
  // Hide runs this callback before its fade, so the panel behind is refreshed while the popup is
  // still fading out.
  Hide([] {
    if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->UpdateCurrentPanel();
  }, 0.2f);
}

// Points the slot and level-up hooks at this popup. They are static, so each call replaces the
// handlers set before, whichever screen set them.
void EntryPopupFrame::PointHooks() {
  UIItemCommanderSlot::onClickSlot = [](UserCommanderData* c) {
    if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupCommanderInfo(c);
  };
  UIItemDeckSlotBattlefield::onClickSlot = [](UserBlockData* b) {
    if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupBlockDetailInfo(b);
  };
  engine::Ref<EntryPopupFrame> self(this);
  auto refresh = [self] {
    EntryPopupFrame* p = self.Get();
    UserData* u = UserDataManager::userData();
    // Selecting the current preset again changes no choice but redraws the row, and does nothing
    // while the popup is hidden.
    if (p && u) p->SetPreset(u->currentDeckIndex);
  };
  PopupBlockDetailInfo::onLevelUp = refresh;
  PopupCommanderInfo::onLevelUp = refresh;
}

void EntryPopupFrame::OfferNotification(LocalNotiType kind, TutorialType flag, bool waiting) {
  if (mInit) return;
  // Set before the conditions are tested, so they are examined on the first call only, even if
  // nothing is offered then.
  mInit = true;
  if (!Global::GetLocalNoti(kind) && UserDataManager::CheckNeedTutorial(flag) && waiting) {
    StaticCanvasManager::ShowAllowNotiPopup(kind);
    UserDataManager::ClearTutorial(flag, false);
  }
}

// Builds three preset buttons at x -40, 85 and 210, labelled 1 to 3 for indices 0 to 2, then the
// commander slot and four block slots at x -95, 25, 145 and 265. Both lists are cleared first so
// that a rebuild does not keep entries of an earlier row.
void EntryPopupFrame::BuildDeckRow(engine::Transform* parent, float y) {
  engine::GameObject* group = uibuild::Node("deckGroup", parent, {680, 280}, {0, y});
  engine::Ref<EntryPopupFrame> self(this);
  imgPreset.clear();
  for (int32_t i = 0; i < 3; ++i) {
    engine::GameObject* b = uibuild::Node("btnPreset" + std::to_string(i), group->transform(), {88, 56},
                                          {-40.0f + 125.0f * static_cast<float>(i), 110});
    ui::Image* img = uibuild::AddImage(b, engine::Color(0.85f, 0.6f, 0.2f, 1), true);
    uibuild::AddButton(b, engine::Delegate<>([self, i] {
      if (EntryPopupFrame* p = self.Get()) p->OnClick_Preset(i);
    }));
    uibuild::AddText(uibuild::Fill("txt", b->transform()), 28)->SetText(std::to_string(i + 1));
    imgPreset.emplace_back(img);
  }
  engine::GameObject* commander = UIItemCommanderSlot::Build(group->transform());
  if (ui::RectTransform* rt = uibuild::RectOf(commander)) {
    rt->SetAnchoredPosition({-245, -30});
    rt->SetLocalScale({0.75f, 0.75f, 1});
  }
  itemCommander = commander->GetComponent<UIItemCommanderSlot>();
  blockList.clear();
  for (int32_t k = 0; k < 4; ++k) {
    engine::GameObject* slot = UIItemDeckSlotBattlefield::Build(group->transform(), "deckSlot" + std::to_string(k));
    if (ui::RectTransform* rt = uibuild::RectOf(slot)) {
      rt->SetAnchoredPosition({-95.0f + 120.0f * static_cast<float>(k), -30});
      rt->SetLocalScale({0.7f, 0.7f, 1});
    }
    blockList.emplace_back(slot->GetComponent<UIItemDeckSlotBattlefield>());
  }
}

// Blends the images that exist to new colours over 0.3 seconds. The pattern's alpha is always set
// to 0.25, whatever its colour string gives.
void EntryPopupFrame::TintBackdrop(ui::Image* background, ui::Image* pattern, ui::Image* gradient, const std::string& bgColor,
                                   const std::string& patternColor, const std::string& graColor) {
  if (background) UiTweens::Color(background, collectionui::Hex(bgColor), 0.3f);
  if (pattern) {
    engine::Color c = collectionui::Hex(patternColor);
    c.a = 0.25f;
    UiTweens::Color(pattern, c, 0.3f);
  }
  if (gradient) UiTweens::Color(gradient, collectionui::Hex(graColor), 0.3f);
}

// Creates the three layers under `parent` and hands them back through the reference parameters, in
// the order TintBackdrop takes them.
void EntryPopupFrame::BuildBackdrop(engine::Transform* parent, engine::Color background, engine::Color pattern,
                                    engine::Color gradient, engine::Ref<ui::Image>& imgStageBg, engine::Ref<ui::Image>& imgPattern,
                                    engine::Ref<ui::Image>& imgGra) {
  imgStageBg = uibuild::AddImage(uibuild::Fill("imgStageBg", parent), background, true);
  imgPattern = uibuild::AddImage(uibuild::Fill("imgPattern", parent), pattern);
  imgGra = collectionui::Img(parent, "imgGra", {720, 400}, {0, -440}, gradient);
}

// Jumps to `from` and springs to full size; the earlier tween is killed first so that two do not
// drive the same scale.
void EntryPopupFrame::PopInfo(ui::RectTransform* rtInfo, engine::Vector3 from) {
  if (!rtInfo) return;
  Tweens::Kill(static_cast<engine::Transform*>(rtInfo));
  rtInfo->SetLocalScale(from);
  Tweens::Scale(rtInfo, 1.0f, 0.6f).SetEase(engine::Ease::OutElastic);
}

// `sign` mirrors the arrow horizontally: -1 grows it to an x scale of -1.5 and a y scale of 1.5.
void EntryPopupFrame::GrowArrow(ui::RectTransform* arrow, float sign) {
  if (!arrow) return;
  Tweens::Kill(static_cast<engine::Transform*>(arrow));
  Tweens::Scale(arrow, engine::Vector3{1.5f * sign, 1.5f, 1}, 0.3f).SetEase(engine::Ease::OutCirc);
}

// Starts at the size where GrowArrow ends and springs back to normal, keeping the direction: with
// `sign` -1, x goes from -1.5 to -1.
void EntryPopupFrame::PopArrow(ui::RectTransform* arrow, float sign) {
  if (!arrow) return;
  Tweens::Kill(static_cast<engine::Transform*>(arrow));
  arrow->SetLocalScale({1.5f * sign, 1.5f, 1});
  Tweens::Scale(arrow, engine::Vector3{sign, 1, 1}, 0.6f).SetEase(engine::Ease::OutElastic);
}

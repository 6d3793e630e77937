#include "game/lobby/entry_popup_frame.h"

#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/framework/assets.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/ui_build.h"

using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace entryframe {

namespace {

// The commander card; `build` makes the collection's popups when they are not there yet.
PopupCommanderInfo* CommanderCard(bool build) {
  CollectionPopups* host = build ? CollectionPopups::Ensure() : CollectionPopups::instance();
  return host ? host->popupCommanderInfo.Get() : nullptr;
}

}  // namespace

void FadeIn(PopupBase* popup, ui::CanvasGroup* group, float duration, std::function<void()> redrawDeck) {
  if (group) {
    Tweens::Kill(group);
    group->SetAlpha(0);
    UiTweens::Fade(group, 1.0f, duration * 0.5f).SetUpdate(true);
    group->SetBlocksRaycasts(true);
  }
  (void)popup;
  if (PopupCommanderInfo* card = CommanderCard(true)) card->SetCloseAction(std::move(redrawDeck));
}

void FadeOut(PopupBase* popup, ui::CanvasGroup* group, float duration, std::function<void()> onComplete) {
  if (PopupBase::onHide) PopupBase::onHide();
  if (PopupCommanderInfo* card = CommanderCard(false)) card->SetCloseAction(nullptr);
  if (onComplete) onComplete();
  if (!popup) return;
  engine::Ref<PopupBase> ref(popup);
  if (group) {
    Tweens::Kill(group);
    group->SetBlocksRaycasts(false);
    UiTweens::Fade(group, 0.0f, duration * 0.5f).SetUpdate(true).OnComplete([ref] {
      if (PopupBase* p = ref.Get(); p && !p->isShow()) p->gameObject()->SetActive(false);
    });
  } else {
    popup->gameObject()->SetActive(false);
  }
}

void MarkPreset(const std::vector<engine::Ref<ui::Image>>& images, int32_t idx) {
  for (size_t i = 0; i < images.size(); ++i)
    if (ui::Image* img = images[i].Get())
      img->SetMaterial(static_cast<int32_t>(i) == idx ? nullptr : Assets::GetMaterial(MaterialType::GrayscaleUIImage));
}

void DrawDeck(UIItemCommanderSlot* commander, const std::vector<engine::Ref<UIItemDeckSlotBattlefield>>& slots) {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  if (commander) {
    commander->SetInfo(u->currentCommanderData());
    commander->Impact();
  }
  const std::vector<int32_t>& deck = u->currentDeck();
  for (size_t k = 0; k < slots.size(); ++k) {
    UIItemDeckSlotBattlefield* slot = slots[k].Get();
    if (!slot) continue;
    const int32_t id = k < deck.size() ? deck[k] : 0;
    UserBlockData* block = id >= 1 ? UserDataManager::GetUserBlockData(id) : nullptr;
    if (block)
      slot->SetInfo(block);
    else
      slot->SetEmpty();
  }
}

void PointHooks(std::function<void()> refresh) {
  UIItemCommanderSlot::onClickSlot = [](UserCommanderData* c) {
    if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupCommanderInfo(c);
  };
  UIItemDeckSlotBattlefield::onClickSlot = [](UserBlockData* b) {
    if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupBlockDetailInfo(b);
  };
  PopupBlockDetailInfo::onLevelUp = refresh;
  PopupCommanderInfo::onLevelUp = std::move(refresh);
}

bool DeckHasOwnedBlock(const std::vector<int32_t>& deck) {
  for (int32_t id : deck) {
    if (id <= 0) continue;
    const UserBlockData* b = UserDataManager::GetUserBlockData(id);
    if (b && b->level > 0) return true;
  }
  return false;
}

DeckRow BuildDeckRow(engine::Transform* parent, float y, std::function<void(int32_t)> onPreset) {
  DeckRow row;
  engine::GameObject* group = uibuild::Node("deckGroup", parent, {680, 320}, {0, y});
  for (int32_t i = 0; i < 3; ++i) {
    engine::GameObject* b = uibuild::Node("btnPreset" + std::to_string(i), group->transform(), {80, 56},
                                          {-250.0f + 95.0f * static_cast<float>(i), 125});
    ui::Image* img = uibuild::AddImage(b, engine::Color(0.85f, 0.6f, 0.2f, 1), true);
    uibuild::AddButton(b, engine::Delegate<>([onPreset, i] {
      if (onPreset) onPreset(i);
    }));
    uibuild::AddText(uibuild::Fill("txt", b->transform()), 28)->SetText(std::to_string(i + 1));
    row.presets.emplace_back(img);
  }
  engine::GameObject* commander = UIItemCommanderSlot::Build(group->transform());
  if (ui::RectTransform* rt = uibuild::RectOf(commander)) rt->SetAnchoredPosition({-260, -30});
  row.commander = commander->GetComponent<UIItemCommanderSlot>();
  for (int32_t k = 0; k < 4; ++k) {
    engine::GameObject* slot = UIItemDeckSlotBattlefield::Build(group->transform(), "deckSlot" + std::to_string(k));
    if (ui::RectTransform* rt = uibuild::RectOf(slot)) {
      rt->SetAnchoredPosition({-105.0f + 125.0f * static_cast<float>(k), -30});
      rt->SetLocalScale({0.75f, 0.75f, 1});
    }
    row.slots.emplace_back(slot->GetComponent<UIItemDeckSlotBattlefield>());
  }
  return row;
}

}  // namespace entryframe

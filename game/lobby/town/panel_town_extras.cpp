// The town page's side entries: the battle button's stage-reward badge, the season-path icon and
// the daily-reward entry below it, and the keyword cards of the building menu's description.
#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/economy_ui/season_path.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/town/building_menu.h"
#include "game/lobby/town/town_daily_reward.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/ui_build.h"

// One claimable stage is enough, so the search stops at the first. Without user data the badge is
// turned off, not left as it was.
void PanelTown::CheckStageReward() {
  engine::GameObject* badge = goReward.Get();
  if (!badge) return;
  bool any = false;
  if (UserData* u = UserDataManager::userData())
    for (const auto& s : u->stageList)
      if (s && s->isGetableReward()) {
        any = true;
        break;
      }
  badge->SetActive(any);
}

void PanelTown::UpdateSeasonPath() {
  // The search includes inactive objects, so an icon that is currently hidden is found too. It is
  // repeated on later calls until it succeeds.
  if (!seasonPathIcon)
    if (engine::ui::RectTransform* slot = rtSeasonPath.Get())
      seasonPathIcon = slot->GetComponentInChildren<UIItemSeasonPathIcon>(true);
  UserData* u = UserDataManager::userData();
  const UserSeasonEventPathData* path = u ? u->seasonEventPathData.get() : nullptr;
  // A path can be non-null only when u is, so the level may be read here without a check of its
  // own.
  const bool running = path && path->isStart && u->level >= ConfigData::unlockLevelSeasonPathEvent;
  if (UIItemSeasonPathIcon* icon = seasonPathIcon.Get()) {
    // Show runs only on a change, so repeated updates do not restart it. Hide also covers an icon
    // whose object is active though it was never shown.
    if (running && !icon->isShow)
      icon->Show();
    else if (!running && (icon->isShow || icon->gameObject()->activeSelf()))
      icon->Hide(false);  // at once, without its animation
  }
  // Only y changes: while the season path runs, the entry drops 189 to clear the icon. The
  // sideways slide belongs to the pivot inside it.
  if (UIDailyRewardChecker* c = dailyRewardChecker.Get())
    if (engine::ui::RectTransform* body = c->rtBody.Get())
      body->SetAnchoredPosition({body->anchoredPosition().x, running ? -185.0f : 4.0f});
}

KeywordBehavior* PanelTown::Keyword() {
  if (!m_keyword) m_keyword = GetComponentInChildren<KeywordBehavior>(true);
  return m_keyword.Get();
}

void PanelTown::RemoveKeywords() {
  if (KeywordBehavior* k = Keyword()) k->DespawnAllKeywords();
  if (SimplePanel* card = description.Get()) {
    card->ClearAddOns();
    card->gameObject()->SetActive(false);
  }
}

// Works as a toggle, with the card's add-ons as the open state: a second press finds them and
// clears everything.
void PanelTown::OnClickDescription() {
  SimplePanel* card = description.Get();
  KeywordBehavior* k = Keyword();
  if (!card || !k) return;
  if (card->HasAddOns()) {
    RemoveKeywords();
    return;
  }
  card->gameObject()->SetActive(true);
  engine::ui::RectTransform* parent = card->AddOnParent();
  for (SimplePanel* spawned : k->SpawnKeywordAddons(parent ? static_cast<engine::Transform*>(parent) : card->transform()))
    if (spawned) card->AddOn(spawned->rectTransform());
  // With no keyword card spawned the panel is closed again, so an empty card does not stay open
  // and the next press tries afresh.
  if (!card->HasAddOns()) card->gameObject()->SetActive(false);
}

void PanelTown::ShowDescriptionButton() {
  KeywordBehavior* k = Keyword();
  if (engine::GameObject* b = goBtnDescription.Get()) b->SetActive(k && !k->tags.empty());
}

void PanelTown::OnClick_StatInfo() {
  uibuild::PlaySfx("sfx_select_btn");
  UIManager_Outgame* m = UIManager_Outgame::instance();
  // The popup is kept after the first build. If neither it nor the manager exists, the press only
  // plays its sound.
  if (!popupBuildingStatInfo && m) {
    // Built with the lobby's other popups on first use, so it opens over their backdrop.
    PopupBase* sibling = m->popupBuildingLevelUp.Get();
    engine::Transform* layer = sibling ? sibling->transform()->parent() : m->transform();
    popupBuildingStatInfo = PopupBuildingStatInfo::Build(layer);
  }
  PopupBuildingStatInfo* p = popupBuildingStatInfo.Get();
  if (!p) return;
  p->transform()->SetAsLastSibling();
  p->Open();
  if (ModuleBlurPanel* b = m ? m->blur.Get() : nullptr) {
    // The action may run after the popup is gone, so it holds a Ref and checks it instead of
    // keeping the raw pointer.
    engine::Ref<PopupBuildingStatInfo> ref(p);
    b->SetAction([ref] {
      if (PopupBuildingStatInfo* q = ref.Get()) q->Close();
    });
  }
}

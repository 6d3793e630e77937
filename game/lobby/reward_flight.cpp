/*
 * Turns a reward kind and amount into a Flight through one switch in Of: the transform to land on,
 * the icon, a fragment count derived from the amount, and a callback for landing. Nothing is
 * granted or moved here; the coin and gem callbacks read the player's totals when a fragment
 * lands. An empty result means the kind does not fly from that origin, or that no season is
 * running for its tokens. A Flight with a null target means the kind does fly but its landing
 * place was not found.
 */
#include "game/lobby/reward_flight.h"

#include <algorithm>
#include <string>

#include "engine/random.h"
#include "engine/tween/tween.h"
#include "game/framework/assets.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"
#include "game/shell_ui/ui_item_currency.h"

using engine::Ease;
using engine::Tweens;

namespace rewardflight {

namespace {

UIManager_Outgame* Lobby() { return UIManager_Outgame::instance(); }

// Looked up afresh at each use, so a landing callback sees the menu as it is then; null passes on
// through IconPivot and makes ImpactTab do nothing.
UIMenuGroup* Menu() {
  UIManager_Outgame* m = Lobby();
  return m ? m->menuGroup.Get() : nullptr;
}

void PlaySfx(const std::string& key, float volume) {
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX(key, volume);
}

engine::Transform* IconPivot(MenuType tab) {
  UIMenuGroup* menu = Menu();
  return menu ? menu->GetMenuIconPivot(tab) : nullptr;
}

void ImpactTab(MenuType tab) {
  if (UIMenuGroup* menu = Menu()) menu->SetImpactMenuItem(tab);
}

void ScoreArrival(MenuType tab) {
  PlaySfx("sfx_get_score", 0.75f);
  ImpactTab(tab);
}

// A coin or gem counter on the bar; from the spot, the bar itself when the counter is missing.
engine::Transform* CounterOf(From from, UIItemCurrency* bar, UINumberText* counter) {
  if (counter) return counter->transform();
  return from == From::Spot && bar ? bar->transform() : nullptr;
}

// Only 2, 3 and 4 pick their own icon; any other number, 0 included, falls back to the first
// ticket.
CurrencyType TicketIcon(int32_t itemId) {
  return itemId == 2   ? CurrencyType::LootBoxTicket2
         : itemId == 3 ? CurrencyType::LootBoxTicket3
         : itemId == 4 ? CurrencyType::LootBoxTicket4
                       : CurrencyType::LootBoxTicket1;
}

}  // namespace

std::optional<Flight> Of(From from, RewardType type, int32_t value, int32_t itemId) {
  const bool home = from == From::Home;
  UIManager_Outgame* lobby = Lobby();
  UIItemCurrency* bar = lobby ? lobby->currency.Get() : nullptr;
  // The coin and gem callbacks hold this Ref instead of the raw pointer, because they run after Of
  // has returned and must test whether the bar is still there.
  engine::Ref<UIItemCurrency> barRef(bar);
  switch (type) {
    case RewardType::Coin:
      // One fragment per 12 coins, kept between 1 and 20: 100 coins give 8, 5 coins still give 1,
      // and 240 or more give 20.
      return Flight{CounterOf(from, bar, bar ? bar->coin.Get() : nullptr), Assets::GetCurrencyIconSprite(CurrencyType::Coin),
                    std::clamp(value / 12, 1, 20), [barRef](ItemResourceFrag*) {
                      static const char* kKeys[] = {"sfx_offering1", "sfx_offering2", "sfx_offering3"};
                      PlaySfx(kKeys[engine::Random::Range(0, 3)], 1.0f);
                      const UserData* u = UserDataManager::userData();
                      // Writes the player's whole total, not a share per fragment, so the landings
                      // after the first may repeat the same number without harm.
                      if (barRef && barRef->coin && u) barRef->coin->UpdateInfo(u->Coin());
                    }};
    case RewardType::Gem:
      // Gems use a finer step of 8: 50 gems give 6 fragments, and the cap of 20 is reached at 160.
      return Flight{CounterOf(from, bar, bar ? bar->gem.Get() : nullptr), Assets::GetCurrencyIconSprite(CurrencyType::Gem),
                    std::clamp(value / 8, 1, 20), [barRef](ItemResourceFrag*) {
                      PlaySfx("sfx_get_gem", 1.0f);
                      const UserData* u = UserDataManager::userData();
                      if (barRef && barRef->gem && u) barRef->gem->UpdateInfo(u->Gem());
                    }};
    case RewardType::LootBoxTicket:
      // One fragment per ticket with no upper cap, unlike the other kinds; a negative amount
      // becomes 0.
      return Flight{IconPivot(MenuType::Shop), Assets::GetCurrencyIconSprite(TicketIcon(itemId)), std::max(0, value),
                    [](ItemResourceFrag*) { ImpactTab(MenuType::Shop); }};
    case RewardType::LootScore:
    case RewardType::Chest:
      // Home flies the loot score to the loot tab, the spot a chest.
      if ((type == RewardType::LootScore) != home) return std::nullopt;
      // The lower bound is 0 here, so an amount of 0 yields a Flight without fragments rather than
      // no Flight.
      return Flight{IconPivot(MenuType::Loot), Assets::GetIconSprite("box"), std::clamp(value, 0, 20),
                    [](ItemResourceFrag*) {
                      ScoreArrival(MenuType::Loot);
                      UIManager_Outgame* m = Lobby();
                      UIMenuGroup* menu = Menu();
                      // The pivot is fetched again at landing instead of being kept from the time
                      // the flight was made.
                      if (m && menu) m->ShowLootboxGain(menu->GetMenuIconPivot(MenuType::Loot));
                    }};
    case RewardType::QuestProgressScore: {
      if (!home) return std::nullopt;
      PanelTown* town = lobby ? lobby->panelTown.Get() : nullptr;
      engine::Ref<engine::ui::RectTransform> quest(town ? town->rtQuest.Get() : nullptr);
      return Flight{quest.Get(), Assets::GetCurrencyIconSprite(CurrencyType::QuestProgress), std::clamp(value, 0, 20),
                    [quest](ItemResourceFrag*) {
                      PlaySfx("sfx_get_score", 0.75f);
                      engine::ui::RectTransform* q = quest.Get();
                      if (!q) return;
                      // Fragments land one after another, so the bounce still running is stopped
                      // first; otherwise two tweens would drive the same scale.
                      Tweens::Kill(static_cast<engine::Transform*>(q));
                      q->SetLocalScale({0.75f, 0.75f, 1});
                      Tweens::Scale(q, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
                    }};
    }
    case RewardType::Honor:
    case RewardType::Iron:
      if (!home) return std::nullopt;
      return Flight{IconPivot(MenuType::Commander),
                    Assets::GetCurrencyIconSprite(type == RewardType::Honor ? CurrencyType::Honor : CurrencyType::Iron),
                    std::clamp(value, 0, 20), [](ItemResourceFrag*) { ScoreArrival(MenuType::Commander); }};
    case RewardType::SeasonEventToken: {
      if (!home) return std::nullopt;
      const SeasonEventScheduleData* season = Infra::GetCurrentSeasonPathEventScheduleData();
      // Less than 1 of remaining time counts as over, and the tokens then do not fly at all.
      if (!season || season->currentRemainTimeEvent() < 1) return std::nullopt;
      PanelTown* town = lobby ? lobby->panelTown.Get() : nullptr;
      return Flight{town ? town->rtSeasonPath.Get() : nullptr, Assets::GetCurrencyIconSprite(CurrencyType::SeasonEventToken),
                    std::clamp(value, 0, 20), [](ItemResourceFrag*) { PlaySfx("sfx_get_score", 0.75f); }};
    }
    default: return std::nullopt;
  }
}

}  // namespace rewardflight

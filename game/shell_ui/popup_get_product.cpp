/*
 * Shows what the player has received, whether it comes from a shop row, a package, a daily or sale
 * offer, a commander or a plain reward row. The SetInfo overloads set the title, name and picture
 * and end in Fill, which swaps the block widgets with the picture, chooses closeAction and queues
 * the coin or gem fly-in. Fill has to come last because a chest's close action takes the picture
 * already set. Show fades the popup in; OK and Close hand closeAction to Hide, which runs it while
 * the popup is still fading out.
 */
#include "game/shell_ui/popup_get_product.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/item_block.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/shop_records.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_xp_gauge.h"
#include "game/ui_kit/ui_localized_text.h"

using engine::ui::UiTweens;

namespace {

// The OK button's label.
constexpr int32_t kTextOk = 1013;

// Looks a row up in whichever table type is given. A table that is not there gives null, so
// callers have one pointer to test.
template <class T>
const typename T::RowType* Row(const T* table, int32_t id) {
  return table ? table->Get(id) : nullptr;
}

// Like the three name helpers below, gives an empty string for an unknown id, so the popup still
// opens, without that name.
std::string BlockName(int32_t id) {
  const BlockInfoDataRow* r = Row(DataManager::blockInfoData(), id);
  return r ? ModuleText::Get(r->name()) : std::string();
}
std::string CommanderName(int32_t id) {
  const CommanderDataRow* r = Row(DataManager::commanderData(), id);
  return r ? ModuleText::Get(r->name()) : std::string();
}
std::string EquipName(int32_t id) {
  const CommanderEquipDataRow* r = Row(DataManager::commanderEquipData(), id);
  return r ? ModuleText::Get(r->name()) : std::string();
}
std::string ChestName(int32_t id) {
  const ChestDataRow* r = Row(DataManager::chestData(), id);
  return r ? ModuleText::Get(r->name()) : std::string();
}

// A chest picture is drawn at 0.9; other types, and a missing row, get 1.5.
float ScaleFor(const RewardDataRow* r) { return r && r->rewardItemType == RewardType::Chest ? 0.9f : 1.5f; }

// Kept as a closeAction, so it looks the lobby up when the popup closes, not when the reward is
// filled in.
void UpdateCurrentPanel() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

void OfferingSound() {
  static const char* kKeys[] = {"sfx_offering1", "sfx_offering2", "sfx_offering3"};
  uibuild::PlaySfx(kKeys[engine::Random::Range(0, 3)]);
}

}  // namespace

// The steps are inclusive at their upper ends: 1000 gives 8, 1001 and 10000 give 15, 10001 gives
// 20.
int32_t PopupGetProduct::CoinFragments(int32_t v) {
  if (v >= 10001) return 20;
  if (v > 1000) return 15;
  return 8;
}

// Tests run from the largest amount down, so their order matters. The last return covers what is
// left, 101 to 200: 100 gives 3, 150 gives 5, 500 gives 8, 1000 gives 10, 2000 gives 15 and 2001
// gives 20.
int32_t PopupGetProduct::GemFragments(int32_t v) {
  if (v > 2000) return 20;
  if (v > 1000) return 15;
  if (v > 500) return 10;
  if (v > 200) return 8;
  if (v <= 100) return 3;
  return 5;
}

void PopupGetProduct::SetInfo(const ShopDataRow* shop, int32_t rewardValue) {
  if (!shop) {
    engine::Debug::LogWarning("PopupGetProduct.SetInfo no shop row");
    return;
  }
  if (txtTitle) MyUtill::Set(txtTitle.Get(), 1156);
  if (txtProductName) MyUtill::Set(txtProductName.Get(), shop->name());
  if (imgProduct) imgProduct->SetSprite(Assets::GetShopItemSprite(shop->id()));
  const RewardDataRow* reward = Row(DataManager::rewardData(), shop->rewardId());
  // A positive rewardValue replaces the row's own amount; zero or less falls back to it. With 0
  // passed and 500 in the row, the popup shows 500.
  Fill(reward, rewardValue > 0 ? rewardValue : shop->rewardValue(), ScaleFor(reward));
}

void PopupGetProduct::SetInfo(const CachedPackagedData& package) {
  if (txtTitle) MyUtill::Set(txtTitle.Get(), package.titleEnable ? 1156 : 1199);
  const RewardDataRow* reward = Row(DataManager::rewardData(), package.rewardId);
  // Runs before Fill, which copies the picture into a chest's close action.
  NameAndPicture(reward, package.value, true);
  Fill(reward, package.value, ScaleFor(reward));
}

void PopupGetProduct::SetInfo(const RewardDataRow* reward, int32_t value) {
  if (txtTitle) MyUtill::Set(txtTitle.Get(), 1199);
  NameAndPicture(reward, value, false);
  Fill(reward, value, ScaleFor(reward));
}

// The count is added to the name just for a block: three of a block read as "name x3", while other
// goods show the plain name. The picture scale is fixed at 1.5 here, without asking ScaleFor.
void PopupGetProduct::SetInfo(const UserDailyShopData* daily) {
  if (!daily) return;
  if (txtTitle) MyUtill::Set(txtTitle.Get(), 1156);
  if (txtProductName)
    MyUtill::Set(txtProductName.Get(),
                 daily->blockId > 0 ? textfmt::Format("{0} x{1}", daily->name(), daily->count) : daily->name());
  if (imgProduct) imgProduct->SetSprite(Assets::GetDailyShopItemSprite(daily->id));
  Fill(daily->rewardData(), daily->count, 1.5f);
}

// A sale without an info row counts as an amount of 0 and shows the plain name. The amount joins
// the name when the row's reward id is 0.
void PopupGetProduct::SetInfo(const UserSaleShopData* sale) {
  if (!sale) return;
  const SaleShopDataRow* row = sale->infoData();
  const int32_t value = row ? row->rewardValue() : 0;
  if (txtTitle) MyUtill::Set(txtTitle.Get(), 1156);
  if (txtProductName)
    MyUtill::Set(txtProductName.Get(),
                 row && row->rewardId() == 0 ? textfmt::Format("{0} x{1}", sale->name(), value) : sale->name());
  const RewardDataRow* reward = sale->rewardData();
  if (imgProduct) imgProduct->SetSprite(Assets::GetRewardItemSprite(reward ? reward->id() : 0));
  Fill(reward, value, ScaleFor(reward));
}

void PopupGetProduct::SetInfo(const UserCommanderData* commander) {
  if (!commander) return;
  // A commander's reward row is found at its id plus 3000, so commander 5 uses row 3005, with an
  // amount of 1. A null commander has already returned, leaving the popup untouched.
  SetInfo(Row(DataManager::rewardData(), commander->id + 3000), 1);
}

// Sets the name and picture by reward type. fromPackage picks between texts for gems and
// commanders, and decides whether honor (packages) or iron (other sources) is handled.
void PopupGetProduct::NameAndPicture(const RewardDataRow* reward, int32_t value, bool fromPackage) {
  if (!reward) {
    engine::Debug::LogWarning("PopupGetProduct.SetInfo no reward row");
    return;
  }
  const int32_t item = reward->itemId();
  auto setName = [this](const std::string& name) {
    if (txtProductName) MyUtill::Set(txtProductName.Get(), name);
  };
  auto setPicture = [this](const engine::Sprite& s) {
    if (imgProduct) imgProduct->SetSprite(s);
  };
  switch (reward->rewardItemType) {
    case RewardType::Coin:
      setPicture(Assets::GetShopItemCoinSprite(1));
      setName(ModuleText::Get(1176));
      break;
    case RewardType::Gem:
      setPicture(Assets::GetShopItemSprite(1));
      setName(ModuleText::Get(fromPackage ? 1190 : 1177));
      break;
    // No picture is set for a block because Fill hides imgProduct and shows the block card in its
    // place.
    case RewardType::Block: setName(textfmt::Format("{0} x{1}", BlockName(item), value)); break;
    case RewardType::Chest:
      setPicture(Assets::GetChestSprite(item));
      setName(ChestName(item));
      break;
    case RewardType::Honor:
      if (!fromPackage) break;
      setPicture(Assets::GetSprite("Chest/chest_honor"));
      setName(ModuleText::Get(1451));
      break;
    case RewardType::Commander:
      setPicture(Assets::GetCommanderUnitSprite(item, 1));
      setName(fromPackage ? textfmt::Format(ModuleText::Get(1452), CommanderName(item)) : CommanderName(item));
      break;
    case RewardType::Equip:
      setPicture(Assets::GetCommanderEquipSprite(item));
      setName(textfmt::Format("{0} x{1}", EquipName(item), value));
      break;
    case RewardType::Iron:
      if (fromPackage) break;
      setPicture(Assets::GetCurrencyIconSprite(CurrencyType::Iron));
      setName(ModuleText::Get(1434));
      break;
    default: break;
  }
}

// Max stands in for a missing reward. The widgets are switched before the null test, so even then
// the block card and gauge are hidden and the picture is shown at its scale.
void PopupGetProduct::Fill(const RewardDataRow* reward, int32_t value, float scale) {
  const RewardType type = reward ? reward->rewardItemType : RewardType::Max;
  const bool block = type == RewardType::Block;
  if (itemBlock) itemBlock->gameObject()->SetActive(block);
  if (itemXpGauge) itemXpGauge->gameObject()->SetActive(block);
  if (imgProduct) {
    imgProduct->gameObject()->SetActive(!block);
    imgProduct->transform()->SetLocalScale({scale, scale, scale});
  }
  if (txtRewardValue) txtRewardValue->gameObject()->SetActive(!block);
  if (!reward) return;

  switch (type) {
    case RewardType::Coin:
    case RewardType::Gem:
    case RewardType::Honor:
    case RewardType::Iron:
      closeAction = UpdateCurrentPanel;
      if (imgRewardIcon) imgRewardIcon->SetSprite(Assets::GetRewardIconSprite(type));
      if (txtRewardValue) txtRewardValue->SetText(std::to_string(value));
      break;
    case RewardType::Block: {
      closeAction = UpdateCurrentPanel;
      // The card and gauge show the player's own level and experience for this block, not the
      // amount received.
      UserBlockData* data = UserDataManager::GetUserBlockData(reward->itemId());
      if (data && itemBlock) {
        itemBlock->Set(data->id, data->level);
        itemBlock->SetMaterial(nullptr, true);
      }
      if (data && itemXpGauge) {
        // The gauge is first put at 0 and then given the real experience. Swapping the two calls
        // would leave it at 0.
        itemXpGauge->Set(0, data->reqXp(), false);
        itemXpGauge->Set(data->xp, data->reqXp(), true);
      }
      break;
    }
    case RewardType::Chest: {
      // Captured by value now, so the chest popup gets the picture set for this reward even if
      // imgProduct changes before closing.
      engine::Sprite picture = imgProduct ? imgProduct->sprite() : engine::Sprite{};
      closeAction = [picture] {
        if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupLootBoxOpen(picture, 0);
      };
      // Undoes the activation above, since a chest shows no amount; commanders and equipment do
      // the same.
      if (txtRewardValue) txtRewardValue->gameObject()->SetActive(false);
      break;
    }
    case RewardType::Commander:
    case RewardType::Equip:
      closeAction = UpdateCurrentPanel;
      if (txtRewardValue) txtRewardValue->gameObject()->SetActive(false);
      break;
    default: break;
  }

  // From here on just coins and gems continue. The popup is already filled in, so without a lobby
  // bar the fly-in is dropped and the popup still works.
  if (type != RewardType::Coin && type != RewardType::Gem) return;
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  UIItemCurrency* bar = lobby ? lobby->currency.Get() : nullptr;
  if (!bar) {
    engine::Debug::LogWarning("PopupGetProduct: no lobby counter bar for the fly-in");
    return;
  }
  if (type == RewardType::Coin) {
    // The bar may be gone when the callback runs, so it holds a reference and tests it again. The
    // fragments head for the coin counter, or for the bar itself if there is no counter.
    engine::Ref<UIItemCurrency> ref(bar);
    ModuleResourceFragEffect::AddShowEvent(
        {0, 0, 0}, bar->coin ? bar->coin->transform() : bar->transform(),
        Assets::GetCurrencyIconSprite(CurrencyType::Coin), CoinFragments(value), [ref](ItemResourceFrag*) {
          UserData* user = UserDataManager::userData();
          // Reads the balance when the callback runs, so the counter shows the current total and
          // not one remembered from Fill.
          if (ref && ref->coin && user) ref->coin->UpdateInfo(user->Coin());
          OfferingSound();
        });
  } else {
    engine::Ref<UIItemCurrency> ref(bar);
    ModuleResourceFragEffect::AddShowEvent(
        {0, 0, 0}, bar->gem ? bar->gem->transform() : bar->transform(), Assets::GetCurrencyIconSprite(CurrencyType::Gem),
        GemFragments(value), [ref](ItemResourceFrag*) {
          uibuild::PlaySfx("sfx_get_gem");
          UserData* user = UserDataManager::userData();
          if (ref && ref->gem && user) ref->gem->UpdateInfo(user->Gem());
        });
  }
}

// Does not call the base version. A call while the popup is already shown returns at once, so the
// sound and animation do not restart.
void PopupGetProduct::Show(Callback /*completeEvent*/, float /*duration*/) {
  if (isShow()) return;
  SetIsShow(true);
  if (onShow) onShow();
  gameObject()->SetActive(true);
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    // Stops a fade-out still running from Hide. Otherwise the two fades would fight over the
    // alpha, and the old one's completion would put the reopened popup away.
    engine::Tweens::Kill(cg);
    cg->SetAlpha(0);
    cg->SetBlocksRaycasts(true);
    UiTweens::Fade(cg, 1, 0.15f).SetUpdate(true);
  }
  uibuild::PlaySfx("sfx_get_reward_mid");
  if (anim) anim->Play(kAppearState);
}

// Returns without running completeEvent when the popup is not shown, so a second click during the
// fade cannot run the close action twice.
void PopupGetProduct::Hide(Callback completeEvent, float /*duration*/) {
  if (!isShow()) return;
  SetIsShow(false);
  if (onHide) onHide();
  engine::Ref<PopupGetProduct> self(this);
  if (engine::ui::CanvasGroup* cg = canvasGroup.Get()) {
    engine::Tweens::Kill(cg);
    // The popup is put away at the end of the fade, as doing it sooner would cut the fade off.
    // Until then it keeps blocking raycasts. The completion tests self because the popup may be
    // destroyed in the meantime.
    UiTweens::Fade(cg, 0, 0.3f).SetUpdate(true).OnComplete([self] {
      if (PopupGetProduct* p = self.Get()) {
        p->PutAway();
        if (p->canvasGroup) p->canvasGroup->SetBlocksRaycasts(false);
      }
    });
  } else {
    // With no canvas group there is nothing to fade, so the popup is put away at once.
    PutAway();
  }
  if (completeEvent) completeEvent();
}

void PopupGetProduct::OnClick_Ok() {
  // OK closes without the back key, so it takes the popup's entry off itself; Close, the back
  // key's own path, does not.
  CommandManager::Pop();
  uibuild::PlaySfx("sfx_bubble");
  // Hide receives a copy, so closeAction stays set until Fill chooses another. The 0.2 has no
  // effect, as Hide uses its own fade time.
  Hide(closeAction, 0.2f);
}

void PopupGetProduct::Close() { Hide(closeAction, 0.2f); }

engine::GameObject* PopupGetProduct::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("PopupGetProduct", parent);
  auto* p = root->AddComponent<PopupGetProduct>();
  p->canvasGroup = root->AddComponent<engine::ui::CanvasGroup>();
  // Starts transparent, letting clicks through and, at the end of Build, inactive: the same state
  // a finished Hide leaves, and the one Show expects.
  p->canvasGroup->SetAlpha(0);
  p->canvasGroup->SetBlocksRaycasts(false);
  auto* animator = root->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>("PopupGetProduct");
  // Show plays this state by the same constant, so the name has to match here.
  controller->AddState(kAppearState, 0.5f);
  animator->SetController(controller);
  p->anim = animator;
  engine::GameObject* bg = uibuild::Fill("imgBg", root->transform());
  uibuild::AddImage(bg, engine::Color(0, 0, 0, 0.75f), true);
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {600, 700});
  p->rtBody = uibuild::RectOf(body);
  p->txtTitle = uibuild::AddText(uibuild::Node("txtTitle", body->transform(), {560, 60}, {0, 300}), 40);
  p->imgProduct = uibuild::AddImage(uibuild::Node("imgProduct", body->transform(), {200, 200}, {0, 80}));
  p->itemBlock = ItemBlock::Build(body->transform())->GetComponent<ItemBlock>();
  // Shares the picture's place at y = 80; Fill keeps one of the two visible.
  uibuild::RectOf(p->itemBlock.Get())->SetAnchoredPosition({0, 80});
  p->itemXpGauge = UIItemXpGauge::Build(body->transform())->GetComponent<UIItemXpGauge>();
  uibuild::RectOf(p->itemXpGauge.Get())->SetAnchoredPosition({0, -60});
  p->txtProductName = uibuild::AddText(uibuild::Node("txtProductName", body->transform(), {560, 50}, {0, -120}), 32);
  engine::GameObject* value = uibuild::Node("txtRewardValue", body->transform(), {300, 50}, {30, -180});
  p->txtRewardValue = uibuild::AddText(value, 32);
  p->imgRewardIcon = uibuild::AddImage(uibuild::Node("imgRewardIcon", body->transform(), {48, 48}, {-120, -180}));
  engine::GameObject* ok = uibuild::Node("btnOk", body->transform(), {240, 90}, {0, -280});
  uibuild::AddImage(ok, engine::Color(0.25f, 0.55f, 0.3f, 1), true);
  uibuild::AddButton(ok, engine::Delegate<>::Bind(p, &PopupGetProduct::OnClick_Ok));
  engine::GameObject* okText = uibuild::Fill("txtOk", ok->transform());
  uibuild::AddText(okText, 30);
  okText->AddComponent<UILocalizedText>()->textID = kTextOk;
  root->SetActive(false);
  return root;
}

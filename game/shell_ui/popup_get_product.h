#pragma once
// The reward-received popup: one reward's picture, name and amount (a block shows its card and
// experience gauge instead), and the close action the reward calls for (the lobby's post-popup
// hook, or the chest-opening popup). Coins and gems also queue their fly-in to the counter bar.
#include <functional>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "game/data/enums.h"
#include "game/ui_kit/popup_base.h"

class ShopDataRow;
class RewardDataRow;
class CachedPackagedData;
class UserDailyShopData;
class UserSaleShopData;
class UserCommanderData;
class ItemBlock;
class UIItemXpGauge;

class PopupGetProduct : public PopupBase {
 public:
  static constexpr const char* kTemplatePath = "UI/Popup/PopupGetProduct";
  static constexpr const char* kAppearState = "GetProduct_Appear";

  Callback closeAction;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::ui::Image> imgProduct;
  engine::Ref<engine::ui::Image> imgRewardIcon;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtRewardValue;
  engine::Ref<engine::ui::Text> txtProductName;
  engine::Ref<ItemBlock> itemBlock;
  engine::Ref<UIItemXpGauge> itemXpGauge;

  void SetInfo(const ShopDataRow* shop, int32_t rewardValue);
  void SetInfo(const CachedPackagedData& package);
  void SetInfo(const RewardDataRow* reward, int32_t value);
  void SetInfo(const UserDailyShopData* daily);
  void SetInfo(const UserSaleShopData* sale);
  void SetInfo(const UserCommanderData* commander);

  // Fades in (0.15 s, real time), plays its sound and appear state; the arguments are not used.
  void Show(Callback completeEvent, float duration) override;
  // Fades out (0.3 s, real time); the completion runs at once.
  void Hide(Callback completeEvent, float duration) override;
  void OnClick_Ok();
  // The back-key entry.
  void Close();

  // Fragments a coin or gem amount flies in as.
  static int32_t CoinFragments(int32_t value);
  static int32_t GemFragments(int32_t value);

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void Fill(const RewardDataRow* reward, int32_t value, float scale);
  void NameAndPicture(const RewardDataRow* reward, int32_t value, bool fromPackage);
};

#pragma once
// The persistent overlay drawn above every scene: the scene-change curtain (the only way scenes
// change after start-up), the loading spinner, the saving mark, the toast and the quest notice.
// It is the rules' and services' ShellView (game/services/shell_view.h).
#include <functional>
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/services/scene_type.h"

class ToastPopup;
class UIItemQuestNoti;
class CommonPopup;
class ShellView;

class StaticCanvasManager : public engine::Behaviour {
 public:
  static constexpr const char* kTemplatePath = "StaticCanvas";

  static StaticCanvasManager* instance() { return instance_.Get(); }
  static void InitializeOnStartup();
  // Makes the overlay from the template "StaticCanvas", named "[StaticCanvas]", kept across loads.
  static StaticCanvasManager* CreateInstance();
  // Registers the overlay's default template under "StaticCanvas".
  static void RegisterDefaultTemplate();

  // Fields, set on the template.
  engine::Ref<engine::ui::Image> blackScreen;
  engine::Ref<engine::GameObject> objBlackScreen;
  engine::Ref<engine::ui::CanvasGroup> loadingGroup;
  engine::Ref<engine::GameObject> objLoadingGroup;
  engine::Ref<engine::ui::CanvasGroup> saveGroup;
  engine::Ref<engine::GameObject> objSaveGroup;
  engine::Ref<ToastPopup> toast;
  engine::Ref<UIItemQuestNoti> questNoti;
  engine::Ref<engine::ui::RectTransform> rectCanvas;
  engine::Ref<CommonPopup> commonPopup;

  // The scene change: curtain in (real time), dispose the battle, time scale 1, back stack
  // emptied, load the target (direct) or the Loading scene, settle one frame, curtain out (game
  // clock). Refused with a developer log while another change runs.
  static void SceneChange(SceneType sceneType, float fadeDuration, bool isDirect);
  static SceneType targetSceneType();
  static void SetTargetSceneType(SceneType t);
  static bool ChangingNow();
  static void SetChangingNow(bool v);

  static void SetSceneChangeColor(engine::Color c);
  static void SetSceneChangerMaterial(engine::MaterialPtr m);
  // The spinner (shell::SetLoading: the back-key lock and this overlay's look).
  static void SetLoading(bool isShow);
  // shell::AfterRewardedAd and shell::ShowAdNotEarned.
  static void AfterRewardedAd();
  static void ShowAdNotEarned();
  static void SetSave(bool isShow);
  // The text of the id (current language).
  static void ShowToast(int32_t textId);
  static void ShowToast(const std::string& text);
  static void HideToast();
  static void ShowQuestNoti();
  static void HideQuestNoti();
  // Overlay position of a viewport point (both axes 0..1).
  static engine::Vector2 GetCanvasPos(engine::Vector2 viewPos);
  static CommonPopup* CommonPopupInstance();

  // ---- app-wide popups on the shared popup (each pushes one back-key entry) ----
  // The store page the forced update opens (a setting).
  static inline std::string storePageUrl = "market://details?id=com.pelorin.blockhold";

  static CommonPopup* ShowCommonPopup(const std::string& title, const std::string& content,
                                      const engine::Sprite& picture, const std::string& buttonText);
  static void ShowQuitPopup();
  static void ShowNeedUpdatePopup();
  static void ShowRestartPopup();
  static void ShowContinuePopup(GameMode mode);
  static void ShowQuestRefreshPopup(std::function<void()> action);
  static void ShowGiveupPopup(std::function<void()> noAction, std::function<void()> yesAction);
  static void ShowEventTokenChargePopup();
  static void ShowAllowNotiPopup(LocalNotiType type);
  static void ShowFastStartPopup(StageReadyResult result, std::function<void()> action);
  static void ShowDisassemblePopup(int32_t itemCount, const std::string& material, bool warning,
                                   std::function<void()> action);
  static void ShowSessionConflictPopup();
  static void ShowBanPopup(const std::string& reason);
  static void ShowQuickCompleteUseGem(int32_t titleId, int32_t textId, int32_t price, std::function<void()> action);
  static void ShowLackOfCurrencyPopup(const std::string& currencyName, int32_t titleId, int32_t contentId,
                                      std::function<void()> shopAction);
  // The feedback for a payment that cannot be made.
  static void MsgPurchaseFail(CurrencyType type);

  void OnDestroy() override;

 private:
  friend class StaticCanvasShell;
  void ShowLoadingLook(bool isShow);
  engine::Routine CoSceneChange(SceneType load, float fadeDuration);
  engine::Routine CoShopMove(std::function<void()> shopAction);

  static inline engine::Ref<StaticCanvasManager> instance_;
  engine::RoutineHandle sceneChange_;
  bool sceneChangeRunning_ = false;
  SceneType targetSceneType_ = SceneType::Init;
  bool changingNow_ = false;
  engine::RoutineHandle shopMove_;
  bool goingToShop_ = false;
  std::unique_ptr<ShellView> shell_;
};

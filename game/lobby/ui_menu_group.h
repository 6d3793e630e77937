#pragma once
// The lobby's tab bar (five tabs; the focused one 1.75 times as wide as the others, a selector
// following the pager, badges), its row of colour-cycling lights, the town page's side menu, and
// the two endlessly scrolling background decorations.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/enums.h"

class UIMenuItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtIcon;
  engine::Ref<engine::ui::RectTransform> rtIconPivot;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Text> txtTitle;
  MenuType menuType = MenuType::Commander;
  engine::Ref<engine::GameObject> goNoti;
  engine::Ref<engine::ui::Text> txtNoti;
  bool isFocus = false;

  void Init(const std::string& title);
  void FocusOn(float duration);
  void FocusOff(float duration);
  void SetPos(float x, float duration);
  void SetNoti(int32_t count);
  void Impact();
  // The icon name of a tab: "commander", "deck", "town", "chest", "shop".
  static std::string GetMenuName(MenuType type);
  // "UI/Icon/ui_icon_{0}", with "_on" while focused.
  static std::string IconKey(MenuType type, bool focused);
  engine::ui::RectTransform* GetRectTransform() const { return rtBody.Get(); }
  engine::ui::RectTransform* GetRectTransformPivot() const { return rtIconPivot.Get(); }

 private:
  void Focus(bool on, float duration);
  void SetIcon(bool focused);
};

class UIMenuGroup : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtMenuSelector;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtMenuAreaList;
  std::vector<engine::Ref<engine::ui::RectTransform>> rtBulkheadList;
  std::vector<engine::Ref<UIMenuItem>> menuItemList;
  engine::Action<int32_t> onChangeIndex;
  engine::Action<> onClickMenu;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  std::map<MenuType, engine::Ref<UIMenuItem>> menuItemDic;
  float itemWidth = 0;
  float focusItemWidth = 0;
  float selectorPosMin = 0;
  float selectorPosMax = 0;
  // The reference screen width the tabs share.
  float referenceWidth = 720.0f;

  int32_t itemCount() const { return static_cast<int32_t>(rtMenuAreaList.size()); }
  int32_t currentFocusItemIndex() const { return _currentFocusItemIndex; }
  // A new value runs onChangeIndex and re-lays the bar over 0.25 s; an equal one does nothing.
  void SetCurrentFocusItemIndex(int32_t value);
  void SetIndex(int32_t value) { SetCurrentFocusItemIndex(value); }

  void Init();
  void UpdateInfo(float duration);
  void SetMenuSelectorPos(float amount);
  void Show(float duration);
  void Hide(float duration);
  engine::ui::RectTransform* GetMenuRectTransform(MenuType type) const;
  engine::ui::RectTransform* GetMenuRectTransform(int32_t index) const;
  engine::ui::RectTransform* GetMenuIconPivot(MenuType type) const;
  engine::ui::RectTransform* GetMenuIconPivot(int32_t index) const;
  void SetImpactMenuItem(MenuType type);
  void RefreshMenuName();
  void OnPointerDown_Area(int32_t index);
  void OnClick_Area(int32_t index);

  // Whether the bar takes touches (shown).
  bool isShown() const;

 private:
  UIMenuItem* Item(int32_t index) const;
  void Layout(float duration, bool animate);
  int32_t _currentFocusItemIndex = 0;
};

// A tab's tap area: the press shrinks the tab's icon, the tap focuses the tab.
class UIMenuArea : public engine::Behaviour,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerClickHandler {
 public:
  engine::Ref<UIMenuGroup> group;
  int32_t index = 0;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerClick(engine::ui::PointerEventData& e) override;
};

class UIMenuDeco : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ui::Image>> imgLightList;
  std::vector<std::string> loopColorHtml{"#FFFFFF", "#00FFA6", "#00A6FF", "#FCFF37"};
  std::vector<engine::Color> loopColor;
  int32_t index = 0;
  engine::RoutineHandle process;

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine CoChangeColors();
};

// The side menu's buttons: each refreshes its own badge.
class UIItemSideMenuIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goNoti;
  engine::Ref<engine::ui::Text> txtNoti;
  // The badge count this button shows.
  std::function<int32_t()> count;
  int32_t notiCount = 0;
  void SetInfo();
};

class UIItemSubMenuGroup : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ui::RectTransform>> rtMenuList;
  engine::Ref<engine::ui::CanvasGroup> menuGroup;
  engine::Ref<engine::GameObject> goTouchArea;
  engine::Ref<engine::ui::Image> imgDim;
  engine::Ref<UIItemSideMenuIcon> mailbox;
  engine::Ref<UIItemSideMenuIcon> invite;
  engine::Ref<UIItemSideMenuIcon> encyclopedia;
  engine::Ref<UIItemSideMenuIcon> setting;
  engine::Ref<UIItemSideMenuIcon> qq;
  engine::Ref<UIItemSideMenuIcon> signIn;
  engine::Ref<engine::GameObject> goNoti;
  engine::Ref<engine::ui::Text> txtNoti;
  engine::RoutineHandle process;

  // Open exactly while the column takes touches.
  bool isOpen() const;
  void UpdateInfo();
  void Show();
  void Hide();
  void QuickHide();
  void Toggle();
  void OnClick_Toggle();
  void OnClick_MailBox();
  void OnClick_Invite();
  void OnClick_Setting();
  void OnClick_Encyclopedia();
  void OnClick_QQGroup();
  void OnClick_SignIn();

 private:
  engine::Routine CoShowProcess();
  engine::Routine CoHideProcess();
};

class UIPatternFlower : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Vector2 patternSize{100, 100};
  engine::Vector2 spd{0, 0};
  void Update() override;
};

class TextureOffsetFlower : public engine::Behaviour {
 public:
  static constexpr const char* kMainTex = "_MainTex";
  engine::Ref<engine::ui::Image> img;
  engine::MaterialPtr mat;
  engine::Vector2 speed{0, 0};
  engine::Vector2 mPos{0, 0};
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetOffset(engine::Vector2 p);
};

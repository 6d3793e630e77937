/*
 * Declares the popup, the page container behind its hub, and the pages and cells it shows. A
 * category arrives as EncyclopDataType at the popup, while EncyclopCategory holds the four page
 * objects and the number of the open one. Cells and panels keep no references to each other: a
 * selection can travel through static std::function hooks and static selected pointers. That state
 * belongs to no instance, so it is shared by all of them and outlives each popup, page and cell.
 */
#pragma once
// The encyclopedia: a hub of four categories (artifacts, equipment, keywords, tips); the artifact
// and equipment pages list the profile's entries, show the selected one and pay its one-time gem
// reward; the keyword page lists every keyword; the tip page has no content source.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/build_once.h"

class KeywordBehavior;
class KeywordProcessor;
class SimplePanel;
class StarLayoutGroup;
class UserEncyclopArtifactData;
class UserEncyclopEquipData;
class UserEncyclopArtifactDataAdapter;
class UserEncyclopEquipDataAdapter;
class EncyclopCategory;

// The values run from 0 to 3 without a gap, as many as EncyclopCategory::pages has slots. The
// ChangeCategory of EncyclopCategory takes a plain int32_t, so a value of this type needs an
// explicit cast to get there.
enum class EncyclopDataType : int32_t { Artifact = 0, Equipment = 1, Keyword = 2, Tip = 3 };

// Wraps the adapter as scroll data, the form in which a list hands entries to its cells. Ownership
// is shared, so the adapter lives as long as either an item or a cell still holds it.
class EncyclopArtifactItem : public ISUIScrollData {
 public:
  explicit EncyclopArtifactItem(std::shared_ptr<UserEncyclopArtifactDataAdapter> a) : adapter(std::move(a)) {}
  std::shared_ptr<UserEncyclopArtifactDataAdapter> adapter;
};
class EncyclopEquipItem : public ISUIScrollData {
 public:
  explicit EncyclopEquipItem(std::shared_ptr<UserEncyclopEquipDataAdapter> a) : adapter(std::move(a)) {}
  std::shared_ptr<UserEncyclopEquipDataAdapter> adapter;
};
class EncyclopKeywordData : public ISUIScrollData {
 public:
  // Both arguments are int32_t, so swapping them still compiles; the keyword id comes first, the
  // index second.
  EncyclopKeywordData(int32_t keywordId, int32_t index) : id(keywordId), Index(index) {}
  int32_t id = 0;
  int32_t Index = 0;
};

class PopupEncyclopedia : public PopupBase {
 public:
  // Holds one listener: assigning replaces the previous one instead of adding to it. An empty
  // std::function throws when called, so a caller has to test it first.
  static inline std::function<void()> onCloseCategory;
  // The back-key entry the lobby pushed with the popup (its close).
  static inline CommandManager::CloseAction closeEntry;

  int32_t screenCount = 0;
  bool isArtifactOpened = false;
  // The widget references from here on stay empty until the first show builds the content, so code
  // that can run earlier has to test them.
  engine::Ref<engine::ui::RectTransform> rtArtifactBtnBody;
  engine::Ref<engine::ui::Text> txtArtifactCount;
  engine::Ref<engine::ui::Text> txtEquipmentCount;
  engine::Ref<engine::GameObject> goArtifactNoti;
  engine::Ref<engine::ui::Text> txtArtifactNoti;
  engine::Ref<engine::GameObject> goEquipmentNoti;
  engine::Ref<engine::ui::Text> txtEquipmentNoti;
  engine::Ref<engine::GameObject> goCategoryBtns;
  engine::Ref<engine::GameObject> goBtnBack;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<EncyclopCategory> encyclopCategory;

  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void SetInfo();
  void OnClick_CategoryArtifact();
  void OnClick_CategoryEquipment();
  void OnClick_Keyword();
  void OnClick_Tip();
  void ChangeCategory(EncyclopDataType type);
  void OnClick_Back();
  void Back();
  void OnClick_Close();

  // The popup's frame; its widgets come at the first show (BuildContent).
  static engine::GameObject* Build(engine::Transform* parent);
  // The widgets under the frame's body; once.
  void BuildContent() { content_.Build(gameObject(), [this] { MakeContent(); }); }

 private:
  void MakeContent();
  // Held per popup and not static, so a newly built popup makes its own widgets at its own first
  // show.
  uibuild::ContentOnce content_;
};

// Shared look of the artifact and equipment pages.
class EncyclopEntryPanel : public engine::Behaviour {
 public:
  engine::Ref<SUILoopScroll> list;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgTypeIcon;
  engine::Ref<StarLayoutGroup> stars;
  engine::Ref<engine::ui::Text> txtName;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::ui::Text> txtType;
  engine::Ref<engine::ui::Text> txtHp;
  engine::Ref<engine::ui::Text> txtAtk;
  engine::Ref<engine::ui::Text> txtCount;
  std::array<engine::Ref<engine::ui::Text>, 2> txtReward;
  std::array<engine::Ref<engine::ui::Image>, 4> imgBoards;
  engine::Ref<engine::GameObject> goNotCollected;
  engine::Ref<engine::GameObject> goClaim;
  engine::Ref<engine::GameObject> goUnavailable;
  // Artifacts: one keyword panel (the effect); equipment: the option and the private option.
  std::vector<engine::Ref<SimplePanel>> keywordPanels;
  std::vector<engine::Ref<KeywordBehavior>> keywordHolders;

  void SetBoards(bool claimable);
  void SetRewardGroups(bool collected, bool claimable);
  void DespawnKeywords();
  void ClearTags();
  // Toggles the tooltips of one keyword panel.
  void ToggleKeywords(size_t panel);
  // Closing the category takes this page's tooltips and tags away.
  void WatchCloseCategory();

  // Takes the panel by its base type, so both pages can go through one builder; the flag tells it
  // which of the two it is laying out.
  static void BuildLayout(EncyclopEntryPanel* p, engine::Transform* root, bool equipment);
};

class EncyclopArtifactPanel : public EncyclopEntryPanel {
 public:
  std::vector<std::shared_ptr<EncyclopArtifactItem>> adapters;
  // Borrowed, not owned: it does not keep the entry alive, so it must be reset or set anew before
  // the entry it points to is destroyed. Null means that no entry has been set.
  UserEncyclopArtifactData* shown = nullptr;
  void UpdateInfo();
  void SetInfo(UserEncyclopArtifactData* entry);
  void OnClick_Keyword();
  void OnClick_ClaimReward();
  void OnEnable() override;
  void OnDisable() override;
};

class EncyclopEquipmentPanel : public EncyclopEntryPanel {
 public:
  std::vector<std::shared_ptr<EncyclopEquipItem>> adapters;
  // Follows the same borrowing rule as the artifact page's pointer. Each page has its own, so
  // choosing on one leaves the other's choice alone.
  UserEncyclopEquipData* shown = nullptr;
  void UpdateInfo();
  void SetInfo(UserEncyclopEquipData* entry);
  void OnClick_OptionKeyword();
  void OnClick_PrivateOptionKeyword();
  void OnClick_ClaimReward();
  void OnEnable() override;
  void OnDisable() override;
};

class UIItemEncyclopArtifactBtn : public engine::Behaviour, public ISUIScrollItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/UIItemEncyclopArtifactBtn";
  // The selection is remembered as an adapter, not as a cell: a cell can be given other data
  // through DisplayItem, and a remembered cell would then stand for the wrong entry. The pointer
  // owns nothing and may only be compared or used while the adapter exists.
  static inline UserEncyclopArtifactDataAdapter* selectedArtifact = nullptr;
  // The cell's share of the adapter keeps it valid while it is displayed, even if the page
  // replaces its own vector meanwhile.
  std::shared_ptr<UserEncyclopArtifactDataAdapter> adapter;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::GameObject> goClaim;
  engine::Ref<engine::GameObject> goPattern;
  void DisplayItem(const ScrollItem& data) override;
  void SetButtonSelection(bool on);
  void OnClick_SelectArtifact();
  static engine::GameObject* Build(engine::Transform* parent);
};

class UIItemEncyclopEquipmentBtn : public engine::Behaviour, public ISUIScrollItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/UIItemEncyclopEquipmentBtn";
  // Separate from the artifact selection, with the same limit: this raw pointer does not extend
  // the adapter's life.
  static inline UserEncyclopEquipDataAdapter* selectedEquipment = nullptr;
  std::shared_ptr<UserEncyclopEquipDataAdapter> adapter;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<StarLayoutGroup> stars;
  engine::Ref<engine::GameObject> goClaim;
  engine::Ref<engine::GameObject> goPattern;
  void DisplayItem(const ScrollItem& data) override;
  void SetButtonSelection(bool on);
  void OnClick_SelectEquipment();
  static engine::GameObject* Build(engine::Transform* parent);
};

class UIItemEncyclopKeywordBtn : public engine::Behaviour, public INonLoopItem {
 public:
  static constexpr const char* kTemplatePath = "UI/Cell/UIItemEncyclopKeywordBtn";
  // Unlike the artifact and equipment cells, this remembers the button itself. As a raw static
  // pointer it must not outlast that button.
  static inline UIItemEncyclopKeywordBtn* selectedKeywordBtn = nullptr;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgArrow;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtDesc;
  engine::Ref<engine::GameObject> goPattern;
  std::shared_ptr<EncyclopKeywordData> item;
  // Supplied through Init, so the item can ask for a new layout without knowing the list that
  // holds it.
  std::function<void()> relayout;
  float closedHeight = 0;
  std::string desc;
  bool isOpen = false;

  engine::ui::RectTransform* getRtBody() override { return rtBody.Get(); }
  void Init(const ScrollItem& data, std::function<void()> relayout) override;
  void OnClick_OpenKeyword();
  void SetOpen(bool open);
  void OnDisable() override;
  void OnDestroy() override;
  static engine::GameObject* Build(engine::Transform* parent);
};

class EncyclopKeywordPanel : public engine::Behaviour {
 public:
  engine::Ref<UINonLoopScroll> list;
  bool mInit = false;
  void Init();
};

class EncyclopTipPanel : public engine::Behaviour {
 public:
  int32_t index = 0;
  int32_t count = 0;  // nothing fills the tip list
  void OnScrollbar(float value);
  void OnClick_Left();
  void OnClick_Right();
};

class EncyclopCategory : public engine::Behaviour {
 public:
  // The argument has the type that EncyclopArtifactPanel::SetInfo takes, the profile entry and not
  // its adapter. There is room for one listener, as with onCloseCategory.
  static inline std::function<void(UserEncyclopArtifactData*)> onSelectArtifact;
  static inline std::function<void(UserEncyclopEquipData*)> onSelectEquipment;
  engine::Ref<engine::ui::RectTransform> rtBg;
  std::array<engine::Ref<engine::GameObject>, 4> pages;
  engine::Ref<EncyclopArtifactPanel> artifactPanel;
  engine::Ref<EncyclopEquipmentPanel> equipmentPanel;
  engine::Ref<EncyclopKeywordPanel> keywordPanel;
  engine::Ref<EncyclopTipPanel> tipPanel;
  // -1 lies outside the page indexes 0 to 3 and means that no page is open, so it must be ruled
  // out before this is used to index pages.
  int32_t currentCategory = -1;
  bool mInit = false;

  void Init();
  void ChangeCategory(int32_t type);
  void HideCurrent();
  void SetBgHeight(float h);
};

// The side menu's encyclopedia badge.
class UIItemEncyclopIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goBadge;
  engine::Ref<engine::ui::Text> txtBadge;
  void SetInfo();
};

namespace collectionui {
// The static hooks and selected pointers above are not cleared by the destruction of any object on
// its own; they keep their last value until something assigns them again.
void ResetEncyclopediaStatics();
}

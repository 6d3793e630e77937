/*
 * Runs the encyclopedia popup: a menu of four categories and a container that shows one category
 * page at a time. Opening a page raises screenCount and pushes Back on the command stack; Back
 * returns to the menu, or closes the popup when the menu is already showing. On the artifact and
 * equipment pages a tapped cell marks its adapter as selected and calls a static handler, which
 * fills the detail area and redraws the list. Those handlers, the selected pointers and the close
 * hook are static, so pages must set and clear them in step with being shown and hidden.
 */
#include "game/collection_ui/encyclopedia.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/collection_ui/collection_util.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/star_layout_group.h"

namespace ui = engine::ui;
using collectionui::Rgba;
using collectionui::SetShown;

namespace collectionui {
// Drops the static handlers and raw pointers that could otherwise outlive the objects behind them.
// An EncyclopCategory that has already run Init will not install its handlers again, so this
// belongs with discarding the popup, not with merely hiding it.
void ResetEncyclopediaStatics() {
  PopupEncyclopedia::onCloseCategory = nullptr;
  PopupEncyclopedia::closeEntry = {};
  EncyclopCategory::onSelectArtifact = nullptr;
  EncyclopCategory::onSelectEquipment = nullptr;
  UIItemEncyclopArtifactBtn::selectedArtifact = nullptr;
  UIItemEncyclopEquipmentBtn::selectedEquipment = nullptr;
  UIItemEncyclopKeywordBtn::selectedKeywordBtn = nullptr;
}
}  // namespace collectionui

namespace {

// Returns the collected count and the list size. A null entry is never collected but still counts
// in the total: ten slots with one null and four collected give 4 and 10.
template <class List>
std::pair<int32_t, int32_t> Collected(const List& list) {
  int32_t collected = 0;
  for (const auto& e : list)
    if (e && e->isCollected) ++collected;
  return {collected, static_cast<int32_t>(list.size())};
}

// Counts entries that are collected but whose reward is still unclaimed; this number feeds the
// menu badges.
template <class List>
int32_t Claimable(const List& list) {
  int32_t n = 0;
  for (const auto& e : list)
    if (e && e->isCollected && !e->isRewardClaimed) ++n;
  return n;
}

void RunCloseCategory() {
  if (PopupEncyclopedia::onCloseCategory) {
    // A copy is called, so the running function stays alive even if the static hook is replaced or
    // cleared meanwhile. The hook itself is not cleared here; LeavePage does that.
    auto action = PopupEncyclopedia::onCloseCategory;
    action();
  }
}

// Shared end of both claim paths. A failed claim grants nothing and saves nothing, and the source
// object serves only for the log text.
void Claimed(bool ok, engine::GameObject* from) {
  if (!ok) return;
  uibuild::PlaySfx("sfx_get_gem");
  UserDataManager::GetReward(2, ConfigData::collectionReward, 0.0f);
  // The gem fly-in belongs to the lobby's fly-ins; logged until the lobby frame shows it.
  engine::Debug::Log("Encyclopedia: gem reward " + std::to_string(ConfigData::collectionReward) +
                     (from ? " from " + from->name() : std::string()));
  // Saving comes after GetReward, so that what it changes in the user data is part of the save.
  UserDataManager::SaveUserData(true);
}

// The page's list over the profile's entries (adapters made once) and the collected count.
template <class Item, class Adapter, class Entries>
void FillList(EncyclopEntryPanel& page, std::vector<std::shared_ptr<Item>>& adapters, const Entries& entries) {
  // Each adapter holds a raw pointer from e.get(), so the profile must keep its entries alive
  // while the page exists. Reusing the adapters also keeps their isSelected flags across
  // refreshes.
  if (adapters.empty())
    for (const auto& e : entries)
      if (e) adapters.push_back(std::make_shared<Item>(std::make_shared<Adapter>(e.get())));
  if (page.list) {
    page.list->SetData(adapters);
    page.list->UpdateAll();
  }
  const auto [collected, all] = Collected(entries);
  collectionui::SetText(page.txtCount.Get(), textfmt::Format("{0} / {1}", collected, all));
}

// The entry a page opens on: the one with id 1, else the list's first.
template <class Entry, class Entries>
Entry* FirstEntry(Entry* byId, const Entries& entries) {
  // With no entry of id 1 and an empty list the result is null, which the pages' SetInfo accepts.
  if (!byId && !entries.empty()) return entries.front().get();
  return byId;
}

// The shown entry's reward claimed from its claim button, then the page redrawn.
template <class Panel, class Claim>
void ClaimShown(Panel& page, Claim claim) {
  auto* entry = page.shown;
  if (!entry) return;
  engine::GameObject* from = page.goClaim.Get();
  claim(entry->id, [from](bool ok) { Claimed(ok, from); });
  // The redraw follows the claim call and shows the flags as they stand when that call returns:
  // SetInfo refreshes the boards and the claim button, UpdateInfo the marks on the list cells.
  page.SetInfo(entry);
  page.UpdateInfo();
}

// Leaving a page: its selected cell is let go and the category's close hook cleared.
template <class Adapter>
void LeavePage(Adapter*& selected) {
  // The flag must be cleared while the pointer is still held. Since adapters are reused, a flag
  // left set would draw the old cell as selected when the page opens again. The pointer is taken
  // by reference so that the cell class's static itself becomes null.
  if (selected) selected->isSelected = false;
  selected = nullptr;
  PopupEncyclopedia::onCloseCategory = nullptr;
}

}  // namespace

// ---- PopupEncyclopedia ----

void PopupEncyclopedia::Show(Callback completeEvent, float duration) {
  // Made while the popup is still inactive, as it was when built with the lobby.
  BuildContent();
  // The encyclopedia's tour starts before the popup fills and shows itself.
  if (UserDataManager::CheckNeedTutorial(TutorialType::Encyclopedia_1))
    OutgameTutorialManager::StartTutorialProcess(TutorialType::Encyclopedia_1);
  SetInfo();
  // Zero means the menu is showing. The next Back then brings the count to -1 and closes the
  // popup, while with one page open it goes from 1 to 0 and returns to the menu.
  screenCount = 0;
  PopupBase::Show(std::move(completeEvent), duration);
}

// Puts the popup into its menu state. It serves both the first showing and each return from a
// page, so it must undo everything ChangeCategory sets: height, visible page, category buttons,
// back button and title.
void PopupEncyclopedia::SetInfo() {
  const UserData* u = UserDataManager::userData();
  // Without user data the popup keeps whatever it showed before.
  if (!u) return;
  const auto [artifacts, artifactAll] = Collected(u->encyclopArtifactDataList);
  const auto [equips, equipAll] = Collected(u->encyclopEquipDataList);
  collectionui::SetText(txtArtifactCount.Get(), textfmt::Format("[{0} / {1}]", artifacts, artifactAll));
  collectionui::SetText(txtEquipmentCount.Get(), textfmt::Format("[{0} / {1}]", equips, equipAll));
  const int32_t claimArtifacts = Claimable(u->encyclopArtifactDataList);
  const int32_t claimEquips = Claimable(u->encyclopEquipDataList);
  if (EncyclopCategory* category = encyclopCategory.Get()) {
    category->SetBgHeight(640);
    // Hiding the open page is also what triggers its OnDisable, which releases the selected cell
    // and the close hook.
    category->HideCurrent();
    // Called on each return to the menu, but the handlers are installed only the first time.
    category->Init();
  }
  SetShown(goCategoryBtns, true);
  SetShown(goArtifactNoti, claimArtifacts > 0);
  // At zero the badge is hidden, so its old number can stay.
  if (claimArtifacts > 0) collectionui::SetText(txtArtifactNoti.Get(), std::to_string(claimArtifacts));
  SetShown(goEquipmentNoti, claimEquips > 0);
  if (claimEquips > 0) collectionui::SetText(txtEquipmentNoti.Get(), std::to_string(claimEquips));
  SetShown(goBtnBack, false);
  collectionui::SetText(txtTitle.Get(), ModuleText::Get(1513));
}

void PopupEncyclopedia::OnClick_CategoryArtifact() {
  collectionui::SetText(txtTitle.Get(), textfmt::Format("{0} {1}", ModuleText::Get(21010), ModuleText::Get(1513)));
  // Stays set when Back returns to the menu; Hide is what clears it.
  isArtifactOpened = true;
  ChangeCategory(EncyclopDataType::Artifact);
}

void PopupEncyclopedia::OnClick_CategoryEquipment() {
  collectionui::SetText(txtTitle.Get(), textfmt::Format("{0} {1}", ModuleText::Get(1426), ModuleText::Get(1513)));
  ChangeCategory(EncyclopDataType::Equipment);
}

void PopupEncyclopedia::OnClick_Keyword() {
  collectionui::SetText(txtTitle.Get(), ModuleText::Get(1512));
  ChangeCategory(EncyclopDataType::Keyword);
}

void PopupEncyclopedia::OnClick_Tip() {
  collectionui::SetText(txtTitle.Get(), ModuleText::Get(20000));
  ChangeCategory(EncyclopDataType::Tip);
}

// Common path of the four category buttons; each sets its own title first, because this step does
// not touch it.
void PopupEncyclopedia::ChangeCategory(EncyclopDataType type) {
  screenCount += 1;
  SetShown(goCategoryBtns, false);
  SetShown(goBtnBack, true);
  if (encyclopCategory) encyclopCategory->ChangeCategory(static_cast<int32_t>(type));
  // Pushing Back lets the command stack undo the page. OnClick_Back and OnClick_Close find this
  // entry by comparing delegates, so they must bind the same object and method.
  CommandManager::Push(engine::Delegate<>::Bind(this, &PopupEncyclopedia::Back));
}

void PopupEncyclopedia::OnClick_Back() {
  // The stack entry is removed before Back is called directly; left in place, it could run the
  // same step a second time.
  CommandManager::RemoveTop(engine::Delegate<>::Bind(this, &PopupEncyclopedia::Back));
  Back();
}

void PopupEncyclopedia::Back() {
  // The hook has to run before SetInfo, because hiding the page there clears it and the keyword
  // cards would then stay.
  RunCloseCategory();
  screenCount -= 1;
  if (screenCount < 0) {
    screenCount = 0;
    Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
    return;
  }
  collectionui::SetText(txtTitle.Get(), ModuleText::Get(1513));
  SetInfo();
}

void PopupEncyclopedia::OnClick_Close() {
  RunCloseCategory();
  // Undo only what the encyclopedia pushed (its inner pages' Back, and its own close entry), so a
  // lobby popup under it stays open; every step must shorten the stack.
  const auto back = engine::Delegate<>::Bind(this, &PopupEncyclopedia::Back);
  auto& stack = CommandManager::commandStack();
  // The counter bounds the loop even if an undo step were to push something: a stack of three
  // allows at most four passes.
  for (size_t guard = stack.size() + 1; guard > 0 && !stack.empty(); --guard) {
    const size_t before = stack.size();
    if (stack.back() == back) {
      CommandManager::Undo();
    } else if (closeEntry && stack.back() == closeEntry) {
      // The popup's own close entry is popped without being run, since the Hide call below does
      // the closing.
      stack.pop_back();
    } else {
      // The first entry that is not the encyclopedia's ends the unwinding, and what lies beneath
      // it stays.
      break;
    }
    if (stack.size() >= before) break;
  }
  // Forgotten after use, so that a later close does not match an entry from an earlier opening.
  closeEntry = {};
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

void PopupEncyclopedia::Hide(Callback completeEvent, float duration) {
  isArtifactOpened = false;
  PopupBase::Hide(std::move(completeEvent), duration);
  collectionui::SetText(txtTitle.Get(), ModuleText::Get(1513));
}

// Makes just the inactive frame; the widgets inside it come from MakeContent.
engine::GameObject* PopupEncyclopedia::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupEncyclopedia>(parent, "popupEncyclopedia", {680, 1100});
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

void PopupEncyclopedia::MakeContent() {
  PopupEncyclopedia* p = this;
  engine::Transform* body = p->rtBody->transform();
  p->txtTitle = collectionui::Label(body, "txtTitle", {0, 500}, {500, 56}, 34);
  collectionui::TextButton(body, "btnClose", {300, 510}, {70, 70}, "X",
                           engine::Delegate<>::Bind(p, &PopupEncyclopedia::OnClick_Close));
  ui::Button* back = collectionui::TextButton(body, "btnBack", {-300, 510}, {70, 70}, "<",
                                              engine::Delegate<>::Bind(p, &PopupEncyclopedia::OnClick_Back));
  p->goBtnBack = back->gameObject();
  // The category buttons stand on the category container's ground.
  engine::GameObject* buttons = collectionui::Group(body, "goCategoryBtns", {640, 600}, {0, 0});
  p->goCategoryBtns = buttons;
  // Binds each button to a member function passed in, so the four category buttons differ only in
  // name, place, label and handler.
  auto category = [&](const char* name, engine::Vector2 pos, const std::string& label, void (PopupEncyclopedia::*fn)()) {
    return collectionui::TextButton(buttons->transform(), name, pos, {280, 200}, label, engine::Delegate<>::Bind(p, fn));
  };
  ui::Button* artifact = category("btnArtifact", {-150, 120}, ModuleText::Get(21010), &PopupEncyclopedia::OnClick_CategoryArtifact);
  p->rtArtifactBtnBody = uibuild::RectOf(artifact->gameObject());
  p->txtArtifactCount = collectionui::Label(artifact->transform(), "txtArtifactCount", {0, -60}, {260, 36}, 22);
  p->goArtifactNoti = collectionui::Img(artifact->transform(), "goArtifactNoti", {40, 40}, {120, 80}, Rgba(230, 60, 40))->gameObject();
  p->txtArtifactNoti = collectionui::Label(p->goArtifactNoti->transform(), "txtArtifactNoti", {0, 0}, {40, 40}, 20);
  ui::Button* equip = category("btnEquipment", {150, 120}, ModuleText::Get(1426), &PopupEncyclopedia::OnClick_CategoryEquipment);
  p->txtEquipmentCount = collectionui::Label(equip->transform(), "txtEquipmentCount", {0, -60}, {260, 36}, 22);
  p->goEquipmentNoti = collectionui::Img(equip->transform(), "goEquipmentNoti", {40, 40}, {120, 80}, Rgba(230, 60, 40))->gameObject();
  p->txtEquipmentNoti = collectionui::Label(p->goEquipmentNoti->transform(), "txtEquipmentNoti", {0, 0}, {40, 40}, 20);
  category("btnKeyword", {-150, -120}, ModuleText::Get(1512), &PopupEncyclopedia::OnClick_Keyword);
  category("btnTip", {150, -120}, ModuleText::Get(20000), &PopupEncyclopedia::OnClick_Tip);

  // The category container and its four pages.
  engine::GameObject* container = collectionui::Group(body, "encyclopCategory", {660, 640}, {0, -40});
  auto* cat = container->AddComponent<EncyclopCategory>();
  p->encyclopCategory = cat;
  cat->rtBg = uibuild::RectOf(container);
  uibuild::AddImage(container, engine::Color(0, 0, 0, 0.1f));
  engine::GameObject* artifactPage = collectionui::Group(container->transform(), "EncyclopArtifactPanel", {640, 860});
  // The page is switched off before its panel component is added, so that OnEnable, which fills
  // the widgets, waits until the page is opened and not while it is half built.
  artifactPage->SetActive(false);
  // The slot must equal the numeric value of the matching EncyclopDataType, because ChangeCategory
  // uses that value as the index into pages. The same holds for the other three pages.
  cat->pages[0] = artifactPage;
  auto* ap = artifactPage->AddComponent<EncyclopArtifactPanel>();
  // BuildLayout has to run before the claim button is made, as it creates the goClaim group that
  // becomes the button's parent. Being a child, the button appears and disappears with that group.
  EncyclopEntryPanel::BuildLayout(ap, artifactPage->transform(), false);
  ap->list = collectionui::ScrollList(artifactPage->transform(), "list", {620, 300},
                                      engine::Template(UIItemEncyclopArtifactBtn::kTemplatePath, &UIItemEncyclopArtifactBtn::Build), 5);
  ap->list->transform()->SetLocalPosition({0, -270, 0});
  collectionui::TextButton(artifactPage->transform(), "btnKeyword", {260, 40}, {60, 50}, "?",
                           engine::Delegate<>::Bind(ap, &EncyclopArtifactPanel::OnClick_Keyword));
  collectionui::TextButton(ap->goClaim->transform(), "btnClaim", {0, 0}, {200, 60}, "x5",
                           engine::Delegate<>::Bind(ap, &EncyclopArtifactPanel::OnClick_ClaimReward));
  cat->artifactPanel = ap;
  engine::GameObject* equipPage = collectionui::Group(container->transform(), "EncyclopEquipmentPanel", {640, 860});
  equipPage->SetActive(false);
  cat->pages[1] = equipPage;
  auto* ep = equipPage->AddComponent<EncyclopEquipmentPanel>();
  // Passing true builds two keyword panels, option at index 0 and private option at index 1, which
  // the two question-mark buttons below rely on.
  EncyclopEntryPanel::BuildLayout(ep, equipPage->transform(), true);
  ep->list = collectionui::ScrollList(equipPage->transform(), "list", {620, 300},
                                      engine::Template(UIItemEncyclopEquipmentBtn::kTemplatePath, &UIItemEncyclopEquipmentBtn::Build), 5);
  ep->list->transform()->SetLocalPosition({0, -270, 0});
  collectionui::TextButton(equipPage->transform(), "btnOptionKeyword", {260, 40}, {60, 50}, "?",
                           engine::Delegate<>::Bind(ep, &EncyclopEquipmentPanel::OnClick_OptionKeyword));
  collectionui::TextButton(equipPage->transform(), "btnPrivateOptionKeyword", {260, -50}, {60, 50}, "?",
                           engine::Delegate<>::Bind(ep, &EncyclopEquipmentPanel::OnClick_PrivateOptionKeyword));
  collectionui::TextButton(ep->goClaim->transform(), "btnClaim", {0, 0}, {200, 60}, "x5",
                           engine::Delegate<>::Bind(ep, &EncyclopEquipmentPanel::OnClick_ClaimReward));
  cat->equipmentPanel = ep;
  engine::GameObject* keywordPage = collectionui::Group(container->transform(), "EncyclopKeywordPanel", {640, 760});
  keywordPage->SetActive(false);
  cat->pages[2] = keywordPage;
  auto* kp = keywordPage->AddComponent<EncyclopKeywordPanel>();
  engine::GameObject* view = uibuild::Fill("view", keywordPage->transform());
  view->AddComponent<ui::RectMask2D>();
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  engine::GameObject* content = ui::CreateUIObject("Content", view->transform());
  scroll->SetContent(uibuild::RectOf(content));
  auto* nonLoop = view->AddComponent<UINonLoopScroll>();
  nonLoop->content = uibuild::RectOf(content);
  nonLoop->verticalLayoutGroup = content->AddComponent<ui::VerticalLayoutGroup>();
  // The layout group must leave row heights alone, because a keyword row sets its own height when
  // it opens or closes.
  nonLoop->verticalLayoutGroup->SetChildControlHeight(false);
  nonLoop->verticalLayoutGroup->SetChildForceExpandHeight(false);
  nonLoop->cellTemplate = engine::Template(UIItemEncyclopKeywordBtn::kTemplatePath, &UIItemEncyclopKeywordBtn::Build);
  kp->list = nonLoop;
  cat->keywordPanel = kp;
  engine::GameObject* tipPage = collectionui::Group(container->transform(), "EncyclopTipPanel", {640, 760});
  tipPage->SetActive(false);
  cat->pages[3] = tipPage;
  auto* tp = tipPage->AddComponent<EncyclopTipPanel>();
  collectionui::TextButton(tipPage->transform(), "btnLeft", {-260, 0}, {70, 70}, "<",
                           engine::Delegate<>::Bind(tp, &EncyclopTipPanel::OnClick_Left));
  collectionui::TextButton(tipPage->transform(), "btnRight", {260, 0}, {70, 70}, ">",
                           engine::Delegate<>::Bind(tp, &EncyclopTipPanel::OnClick_Right));
  cat->tipPanel = tp;
}

// ---- EncyclopCategory ----

void EncyclopCategory::Init() {
  if (mInit) return;
  mInit = true;
  // The handlers are static and can outlive this object, so they hold a Ref and test it on each
  // call instead of capturing this.
  engine::Ref<EncyclopCategory> self(this);
  onSelectArtifact = [self](UserEncyclopArtifactData* entry) {
    if (!self || !self->artifactPanel) return;
    self->artifactPanel->SetInfo(entry);
    // Selecting a cell changes only the adapters' flags; this redraw moves the highlight from the
    // old cell to the new one.
    if (self->artifactPanel->list) self->artifactPanel->list->UpdateAll();
  };
  onSelectEquipment = [self](UserEncyclopEquipData* entry) {
    if (!self || !self->equipmentPanel) return;
    self->equipmentPanel->SetInfo(entry);
    if (self->equipmentPanel->list) self->equipmentPanel->list->UpdateAll();
  };
}

void EncyclopCategory::SetBgHeight(float h) {
  // The width is read back and kept; only the height changes.
  if (rtBg) rtBg->SetSizeDelta({rtBg->sizeDelta().x, h});
}

void EncyclopCategory::HideCurrent() {
  // An index outside 0 to 3 means no page is open, so nothing is hidden. The index is not reset,
  // which makes a repeated call harmless.
  if (currentCategory >= 0 && currentCategory < 4) SetShown(pages[static_cast<size_t>(currentCategory)], false);
}

// Hides the old page, prepares the new one and shows it last. The order matters for the static
// close hook: the old page's OnDisable clears it before the new page's OnEnable sets its own.
void EncyclopCategory::ChangeCategory(int32_t type) {
  HideCurrent();
  switch (static_cast<EncyclopDataType>(type)) {
    case EncyclopDataType::Artifact:
      // The background stands 20 units taller than its page: 880 for the 860-high entry pages and
      // 780 for the 760-high keyword and tip pages.
      SetBgHeight(880);
      // Fills the list while the page is still hidden; the detail area follows from OnEnable once
      // the page is shown.
      if (artifactPanel) artifactPanel->UpdateInfo();
      break;
    case EncyclopDataType::Equipment:
      SetBgHeight(880);
      if (equipmentPanel) equipmentPanel->UpdateInfo();
      break;
    case EncyclopDataType::Keyword:
      SetBgHeight(780);
      if (keywordPanel) keywordPanel->Init();
      break;
    case EncyclopDataType::Tip:
      SetBgHeight(780);
      break;
    default:
      // An unknown type brings back the page that was just hidden and returns before
      // currentCategory changes, so the index never leaves the range of pages.
      if (currentCategory >= 0 && currentCategory < 4) SetShown(pages[static_cast<size_t>(currentCategory)], true);
      return;
  }
  currentCategory = type;
  SetShown(pages[static_cast<size_t>(type)], true);
}

// ---- the entry pages ----

void EncyclopEntryPanel::SetBoards(bool claimable) {
  for (size_t i = 0; i < imgBoards.size(); ++i) {
    if (!imgBoards[i]) continue;
    // Boards 0 and 1 form the upper row and 2 and 3 the lower, matching the positions BuildLayout
    // gives them.
    const bool up = i < 2;
    const std::string key = claimable ? (up ? "ui_board_05-2_up" : "ui_board_05-2_down") : (up ? "ui_board_05_up" : "ui_board_05_down");
    imgBoards[i]->SetSprite(Assets::GetSprite("UI/BG/" + key));
  }
}

// Three cases come out of the two flags. Uncollected shows the notice and the unavailable group,
// collected and unclaimed shows the claim group, and collected and claimed hides all three.
void EncyclopEntryPanel::SetRewardGroups(bool collected, bool claimable) {
  SetShown(goNotCollected, !collected);
  SetShown(goClaim, claimable);
  SetShown(goUnavailable, !collected);
}

// Clears the cards on both sides, in the holders that spawned them and in the panels that list
// them as add-ons, so HasAddOns reports closed afterwards.
void EncyclopEntryPanel::DespawnKeywords() {
  for (const auto& h : keywordHolders)
    if (h) h->DespawnAllKeywords();
  for (const auto& p : keywordPanels)
    if (p) p->ClearAddOns();
}

// Kept apart from DespawnKeywords because SetInfo drops the tags only when the entry changes,
// while the cards go on each redraw.
void EncyclopEntryPanel::ClearTags() {
  for (const auto& h : keywordHolders)
    if (h) h->ClearTags();
}

// Opens the cards of one panel or, if it already has some, closes them. The same index picks the
// panel and its holder, so BuildLayout must add them in pairs.
void EncyclopEntryPanel::ToggleKeywords(size_t i) {
  if (i >= keywordPanels.size() || i >= keywordHolders.size()) return;
  SimplePanel* panel = keywordPanels[i].Get();
  KeywordBehavior* holder = keywordHolders[i].Get();
  if (!panel || !holder) return;
  if (panel->HasAddOns()) {
    holder->DespawnAllKeywords();
    panel->ClearAddOns();
    return;
  }
  // The processor works with this same holder, so the description is processed before the holder
  // is asked to spawn its cards.
  if (panel->descriptionProcessor) panel->descriptionProcessor->Process();
  if (panel->AddOnParent())
    for (SimplePanel* card : holder->SpawnKeywordAddons(panel->AddOnParent()))
      if (card) panel->AddOn(card->rectTransform());
}

void EncyclopEntryPanel::BuildLayout(EncyclopEntryPanel* p, engine::Transform* root, bool equipment) {
  // Lays out a two by two grid: boards 0 and 1 at x -155 and 155 with y 320, boards 2 and 3 at the
  // same x with y 120.
  for (size_t i = 0; i < 4; ++i)
    p->imgBoards[i] = collectionui::Img(root, "imgBoard" + std::to_string(i), {310, 200},
                                        {i % 2 == 0 ? -155.0f : 155.0f, i < 2 ? 320.0f : 120.0f});
  p->imgIcon = collectionui::Img(root, "imgIcon", {140, 140}, {-200, 320});
  if (equipment) {
    p->imgTypeIcon = collectionui::Img(root, "imgTypeIcon", {36, 36}, {-270, 390});
    engine::GameObject* stars = collectionui::Group(root, "stars", {150, 30}, {-200, 230});
    p->stars = stars->AddComponent<StarLayoutGroup>();
    // Five stars 24 units apart, centred on the group: x runs -48, -24, 0, 24, 48.
    for (int32_t i = 0; i < 5; ++i)
      p->stars->_stars.emplace_back(collectionui::Img(stars->transform(), "star" + std::to_string(i), {24, 24},
                                                      {-48.0f + 24.0f * static_cast<float>(i), 0}, Rgba(255, 210, 60))
                                        ->gameObject());
    p->txtType = collectionui::Label(root, "txtType", {100, 330}, {300, 36}, 22);
    p->txtHp = collectionui::Label(root, "txtHp", {30, 280}, {150, 36}, 22);
    p->txtAtk = collectionui::Label(root, "txtAtk", {190, 280}, {150, 36}, 22);
  } else {
    p->txtDesc = collectionui::Label(root, "txtDesc", {100, 290}, {380, 100}, 20);
  }
  p->txtName = collectionui::Label(root, "txtName", {100, 380}, {380, 44}, 28);
  p->txtCount = collectionui::Label(root, "txtCount", {-200, -90}, {200, 36}, 22);
  const int32_t panels = equipment ? 2 : 1;
  for (int32_t i = 0; i < panels; ++i) {
    engine::GameObject* go = SimplePanel::Build(root);
    go->SetName(equipment ? (i == 0 ? "option" : "privateOption") : "effect");
    if (ui::RectTransform* rt = uibuild::RectOf(go)) {
      rt->SetSizeDelta({520, 80});
      // Panels stack downwards in steps of 90, so the first sits at y 40 and the second at y -50.
      rt->SetAnchoredPosition({-30, 40.0f - 90.0f * static_cast<float>(i)});
    }
    auto* sp = go->GetComponent<SimplePanel>();
    // Two presets are needed because the equipment page switches between index 0 for an option and
    // index 1 for none.
    sp->_presets = {SimplePanel::ColorPreset{}, SimplePanel::ColorPreset{}};
    auto* holder = go->AddComponent<KeywordBehavior>();
    // Links the text processor to the holder beside it; ToggleKeywords depends on both working
    // with the same one.
    sp->descriptionProcessor->holder = holder;
    p->keywordPanels.emplace_back(sp);
    p->keywordHolders.emplace_back(holder);
  }
  p->goNotCollected = collectionui::Label(root, "goNotCollected", {0, 200}, {400, 36}, 22)->gameObject();
  p->goNotCollected->GetComponent<ui::Text>()->SetText(ModuleText::Get(1514));
  p->goClaim = collectionui::Group(root, "goClaim", {220, 70}, {180, -90});
  // Shares the place of goClaim without overlapping, as claimable requires a collected entry and
  // this group an uncollected one.
  p->goUnavailable = collectionui::Group(root, "goUnavailable", {220, 70}, {180, -90});
  // Each of the two groups gets its own reward label, and SetInfo writes the same text to both.
  for (size_t i = 0; i < 2; ++i) {
    engine::Transform* parent = i == 0 ? p->goClaim->transform() : p->goUnavailable->transform();
    p->txtReward[i] = collectionui::Label(parent, "txtReward", {0, -45}, {200, 30}, 20);
  }
}

// Installs this page as the one to clean up when the category closes, replacing any earlier hook.
// The Ref keeps the static hook from touching a destroyed page.
void EncyclopEntryPanel::WatchCloseCategory() {
  engine::Ref<EncyclopEntryPanel> self(this);
  PopupEncyclopedia::onCloseCategory = [self] {
    if (!self) return;
    self->DespawnKeywords();
    self->ClearTags();
  };
}

void EncyclopArtifactPanel::UpdateInfo() {
  if (UserData* u = UserDataManager::userData())
    FillList<EncyclopArtifactItem, UserEncyclopArtifactDataAdapter>(*this, adapters, u->encyclopArtifactDataList);
}

void EncyclopArtifactPanel::SetInfo(UserEncyclopArtifactData* entry) {
  // Done before the null check, so the page takes over the close hook even when there is no entry
  // to show.
  WatchCloseCategory();
  if (!entry) return;
  // Showing the same entry again, as after a claim, keeps its tags; another id drops them.
  if (shown && shown->id != entry->id) ClearTags();
  shown = entry;
  const ArtifactDataRow* row = entry->infoData();
  if (imgIcon) {
    imgIcon->SetSprite(Assets::GetArtifactSprite(entry->id));
    // Uncollected entries are tinted black at 30 percent opacity, which leaves only a faint
    // silhouette of the sprite.
    imgIcon->SetColor(entry->isCollected ? engine::Color::white() : engine::Color(0, 0, 0, 0.3f));
  }
  SimplePanel* effect = keywordPanels.empty() ? nullptr : keywordPanels[0].Get();
  // A missing data row is treated like an uncollected entry for the texts, so row is never read
  // when null.
  if (entry->isCollected && row) {
    collectionui::SetText(txtName.Get(), ModuleText::Get(row->name()));
    collectionui::SetText(txtDesc.Get(), ModuleText::Get(row->desc()));
    if (effect) effect->SetDescription(battleui::ArtifactEffectText(*row, EArtifactPreviewType::Single));
  } else {
    collectionui::SetText(txtName.Get(), ModuleText::Get(1409));
    collectionui::SetText(txtDesc.Get(), ModuleText::Get(1514));
    if (effect) effect->SetDescription(ModuleText::Get(1409));
  }
  for (const auto& t : txtReward) collectionui::SetText(t.Get(), textfmt::Format("x{0}", ConfigData::collectionReward));
  const UserData* u = UserDataManager::userData();
  if (u) {
    const auto [collected, all] = Collected(u->encyclopArtifactDataList);
    collectionui::SetText(txtCount.Get(), textfmt::Format("{0} / {1}", collected, all));
  }
  const bool claimable = entry->isCollected && !entry->isRewardClaimed;
  SetBoards(claimable);
  SetRewardGroups(entry->isCollected, claimable);
  // Cards belonging to the previous description go first; only then is the new text processed.
  DespawnKeywords();
  if (effect && effect->descriptionProcessor) effect->descriptionProcessor->Process();
}

void EncyclopArtifactPanel::OnClick_Keyword() {
  uibuild::PlaySfx("sfx_touch");
  ToggleKeywords(0);
}

void EncyclopArtifactPanel::OnClick_ClaimReward() { ClaimShown(*this, &UserDataManager::ClaimEncyclopArtifactReward); }

void EncyclopArtifactPanel::OnEnable() {
  auto* byId = UserDataManager::GetUserEncyclopArtifactData(1);
  const UserData* u = UserDataManager::userData();
  // Opening always starts from the default entry and not from the one last viewed. A null result
  // passes through SetInfo, which then sets just the close hook.
  SetInfo(u ? FirstEntry(byId, u->encyclopArtifactDataList) : byId);
}

void EncyclopArtifactPanel::OnDisable() { LeavePage(UIItemEncyclopArtifactBtn::selectedArtifact); }

void EncyclopEquipmentPanel::UpdateInfo() {
  if (UserData* u = UserDataManager::userData())
    FillList<EncyclopEquipItem, UserEncyclopEquipDataAdapter>(*this, adapters, u->encyclopEquipDataList);
}

void EncyclopEquipmentPanel::SetInfo(UserEncyclopEquipData* entry) {
  WatchCloseCategory();
  if (!entry) return;
  if (shown && shown->id != entry->id) ClearTags();
  shown = entry;
  const CommanderEquipDataRow* row = entry->infoData();
  if (imgIcon) {
    imgIcon->SetSprite(Assets::GetCommanderEquipSprite(entry->id));
    imgIcon->SetColor(entry->isCollected ? engine::Color::white() : engine::Color(0, 0, 0, 0.3f));
  }
  // The type icon and type name appear even for uncollected equipment, while stars, name, HP and
  // attack stay hidden until it is collected.
  if (row && imgTypeIcon) imgTypeIcon->SetSprite(Assets::GetCommanderEquipTypeSprite(row->itemType));
  // The condition groups as (isCollected && row) ? tier : 0, so the tier is read only when the row
  // exists. The lines below use the same form.
  if (stars) stars->SetStar(entry->isCollected && row ? row->tier() : 0);
  collectionui::SetText(txtName.Get(), entry->isCollected && row ? ModuleText::Get(row->name()) : ModuleText::Get(1409));
  collectionui::SetText(txtType.Get(), ModuleText::GetEquipTypeName(row ? row->itemType : EquipItemType::None));
  collectionui::SetText(txtHp.Get(), entry->isCollected && row ? std::to_string(row->hp()) : "-");
  collectionui::SetText(txtAtk.Get(), entry->isCollected && row ? std::to_string(row->atk()) : "-");
  for (const auto& t : txtReward) collectionui::SetText(t.Get(), textfmt::Format("x{0}", ConfigData::collectionReward));
  // A missing row gives 0 for both options, which the loop treats as having none.
  const std::array<int32_t, 2> options{row ? row->option() : 0, row ? row->privateOption() : 0};
  // Bounded by the panel count and by the two options, so index i is valid in both containers.
  for (size_t i = 0; i < keywordPanels.size() && i < 2; ++i) {
    SimplePanel* panel = keywordPanels[i].Get();
    if (!panel) continue;
    // A collected item with option 12 gets preset 0 and left-aligned text. With option 0, or while
    // uncollected, the panel takes preset 1 and centred text.
    const bool has = entry->isCollected && options[i] > 0;
    if (entry->isCollected)
      panel->AutoProcessDescription(ModuleText::GetCommanderEquipOptionDescStr(options[i]));
    else
      panel->SetDescription(ModuleText::Get(1409));
    panel->SetPreset(has ? 0 : 1);
    panel->SetDescriptionAlignment(has ? static_cast<int32_t>(ui::TextAnchor::MiddleLeft)
                                       : static_cast<int32_t>(ui::TextAnchor::MiddleCenter));
  }
  if (const UserData* u = UserDataManager::userData()) {
    const auto [collected, all] = Collected(u->encyclopEquipDataList);
    collectionui::SetText(txtCount.Get(), textfmt::Format("{0} / {1}", collected, all));
  }
  const bool claimable = entry->isCollected && !entry->isRewardClaimed;
  SetBoards(claimable);
  SetRewardGroups(entry->isCollected, claimable);
  DespawnKeywords();
}

void EncyclopEquipmentPanel::OnClick_OptionKeyword() {
  uibuild::PlaySfx("sfx_touch");
  // Closes the other panel's cards first, so that the two sets are never open together. Holder and
  // panel are both cleared, as DespawnKeywords does, but for index 1 alone.
  if (keywordHolders.size() > 1 && keywordHolders[1]) keywordHolders[1]->DespawnAllKeywords();
  if (keywordPanels.size() > 1 && keywordPanels[1]) keywordPanels[1]->ClearAddOns();
  ToggleKeywords(0);
}

void EncyclopEquipmentPanel::OnClick_PrivateOptionKeyword() {
  uibuild::PlaySfx("sfx_touch");
  // Mirror of the option button: clears index 0, then toggles index 1.
  if (!keywordHolders.empty() && keywordHolders[0]) keywordHolders[0]->DespawnAllKeywords();
  if (!keywordPanels.empty() && keywordPanels[0]) keywordPanels[0]->ClearAddOns();
  ToggleKeywords(1);
}

void EncyclopEquipmentPanel::OnClick_ClaimReward() { ClaimShown(*this, &UserDataManager::ClaimEncyclopEquipmentReward); }

void EncyclopEquipmentPanel::OnEnable() {
  auto* byId = UserDataManager::GetUserEncyclopEquipData(1);
  const UserData* u = UserDataManager::userData();
  SetInfo(u ? FirstEntry(byId, u->encyclopEquipDataList) : byId);
}

void EncyclopEquipmentPanel::OnDisable() { LeavePage(UIItemEncyclopEquipmentBtn::selectedEquipment); }

// ---- list cells ----

namespace {
void SelectionLook(ui::Image* bg, const engine::Ref<engine::GameObject>& pattern, bool on) {
  if (bg) bg->SetColor(on ? collectionui::Hex("#136182") : engine::Color(0, 0, 0, 0.2f));
  SetShown(pattern, on);
}
// Builds the parts common to artifact and equipment cells. The cell type must have imgBg,
// goPattern, imgIcon and goClaim, and its tap method is bound to the new cell.
template <class Cell>
Cell* BuildEntryCell(engine::Transform* parent, const char* name, void (Cell::*tap)()) {
  engine::GameObject* root = uibuild::Node(name, parent, {110, 110});
  auto* cell = root->template AddComponent<Cell>();
  cell->imgBg = uibuild::AddImage(root, engine::Color(0, 0, 0, 0.2f), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(cell, tap));
  cell->goPattern = collectionui::Img(root->transform(), "goPattern", {110, 6}, {0, -50}, collectionui::Rgba(248, 184, 48))->gameObject();
  cell->imgIcon = collectionui::Img(root->transform(), "imgIcon", {90, 90});
  cell->goClaim = collectionui::Img(root->transform(), "goClaim", {24, 24}, {42, 42}, collectionui::Rgba(230, 60, 40))->gameObject();
  return cell;
}

// Takes the cell's adapter from its list item; the entry it shows, or none.
template <class Item, class Cell, class Entry, class Adapter>
Entry* TakeEntry(Cell& cell, const ScrollItem& data, Entry* Adapter::*entry) {
  auto* item = dynamic_cast<const Item*>(data.get());
  // A null item or one of another type clears the adapter, so a cell that showed an entry before
  // no longer answers taps for it.
  cell.adapter = item ? item->adapter : nullptr;
  return cell.adapter ? (*cell.adapter).*entry : nullptr;
}

// The entry's picture (dark until collected), its claim mark and the cell's selection.
template <class Cell, class Entry>
void ShowEntry(Cell& cell, const Entry& e, const engine::Sprite& sprite) {
  if (cell.imgIcon) {
    cell.imgIcon->SetSprite(sprite);
    cell.imgIcon->SetColor(e.isCollected ? engine::Color::white() : engine::Color(0, 0, 0, 0.5f));
  }
  SetShown(cell.goClaim, e.isCollected && !e.isRewardClaimed);
  // Callers arrive here only with an entry from TakeEntry, which implies a non-null adapter.
  // SetButtonSelection writes the same flag back to it.
  cell.SetButtonSelection(cell.adapter->isSelected);
}

// A tap on a cell selects its entry unless it is the selected one already; true when it did.
template <class Adapter, class Entry>
bool SelectEntry(const std::shared_ptr<Adapter>& adapter, Adapter*& selected, Entry* Adapter::*entry) {
  // The touch sound plays on each tap, including those that select nothing.
  uibuild::PlaySfx("sfx_touch");
  if (!adapter || !((*adapter).*entry)) return false;
  // Compares ids, not adapters, so a second tap on the selected entry does not refill the detail
  // area.
  if (selected && selected->*entry && (selected->*entry)->id == ((*adapter).*entry)->id) return false;
  // The old flag is cleared before the new one is set, leaving at most one selected adapter.
  // Nothing is redrawn here; the select handler does that.
  if (selected) selected->isSelected = false;
  adapter->isSelected = true;
  // Stores a raw pointer: the page's adapter list keeps the object alive, and LeavePage clears the
  // pointer when the page is hidden.
  selected = adapter.get();
  return true;
}
}  // namespace

void UIItemEncyclopArtifactBtn::DisplayItem(const ScrollItem& data) {
  if (const UserEncyclopArtifactData* e =
          TakeEntry<EncyclopArtifactItem>(*this, data, &UserEncyclopArtifactDataAdapter::artifactData))
    ShowEntry(*this, *e, Assets::GetArtifactSprite(e->id));
}

void UIItemEncyclopArtifactBtn::SetButtonSelection(bool on) {
  SelectionLook(imgBg.Get(), goPattern, on);
  if (adapter) adapter->isSelected = on;
}

void UIItemEncyclopArtifactBtn::OnClick_SelectArtifact() {
  // SelectEntry stands first because it does the selecting; the handler test decides only whether
  // the page is told.
  if (SelectEntry(adapter, selectedArtifact, &UserEncyclopArtifactDataAdapter::artifactData) && EncyclopCategory::onSelectArtifact)
    EncyclopCategory::onSelectArtifact(adapter->artifactData);
}

engine::GameObject* UIItemEncyclopArtifactBtn::Build(engine::Transform* parent) {
  return BuildEntryCell<UIItemEncyclopArtifactBtn>(parent, "UIItemEncyclopArtifactBtn", &UIItemEncyclopArtifactBtn::OnClick_SelectArtifact)
      ->gameObject();
}

void UIItemEncyclopEquipmentBtn::DisplayItem(const ScrollItem& data) {
  const UserEncyclopEquipData* e = TakeEntry<EncyclopEquipItem>(*this, data, &UserEncyclopEquipDataAdapter::equipData);
  if (!e) return;
  // The list shows the tier stars even for uncollected equipment, unlike the detail area; without
  // a data row it shows none.
  if (stars) stars->SetStar(e->infoData() ? e->infoData()->tier() : 0);
  ShowEntry(*this, *e, Assets::GetCommanderEquipSprite(e->id));
}

void UIItemEncyclopEquipmentBtn::SetButtonSelection(bool on) {
  SelectionLook(imgBg.Get(), goPattern, on);
  if (adapter) adapter->isSelected = on;
}

void UIItemEncyclopEquipmentBtn::OnClick_SelectEquipment() {
  if (SelectEntry(adapter, selectedEquipment, &UserEncyclopEquipDataAdapter::equipData) && EncyclopCategory::onSelectEquipment)
    EncyclopCategory::onSelectEquipment(adapter->equipData);
}

engine::GameObject* UIItemEncyclopEquipmentBtn::Build(engine::Transform* parent) {
  auto* cell = BuildEntryCell<UIItemEncyclopEquipmentBtn>(parent, "UIItemEncyclopEquipmentBtn",
                                                          &UIItemEncyclopEquipmentBtn::OnClick_SelectEquipment);
  engine::GameObject* stars = collectionui::Group(cell->transform(), "stars", {100, 16}, {0, -42});
  cell->stars = stars->AddComponent<StarLayoutGroup>();
  // Five small stars 14 units apart, centred: x runs from -28 to 28.
  for (int32_t i = 0; i < 5; ++i)
    cell->stars->_stars.emplace_back(collectionui::Img(stars->transform(), "star" + std::to_string(i), {14, 14},
                                                       {-28.0f + 14.0f * static_cast<float>(i), 0}, Rgba(255, 210, 60))
                                         ->gameObject());
  return cell->gameObject();
}

// ---- keyword page ----

void EncyclopKeywordPanel::Init() {
  // A missing list returns before mInit is set, so a later opening can still fill the page.
  if (mInit || !list) return;
  mInit = true;
  std::vector<ScrollItem> items;
  // Numbers rows from 1 in table order, independent of their ids: ids 7 and 9 in the first two
  // rows become 1 and 2.
  int32_t index = 1;
  if (const KeywordDataTable* table = DataManager::keywordData())
    for (const KeywordDataRow* row : table->dataList()) items.push_back(std::make_shared<EncyclopKeywordData>(row->id(), index++));
  list->Init(items);
}

void UIItemEncyclopKeywordBtn::Init(const ScrollItem& data, std::function<void()> layout) {
  item = std::dynamic_pointer_cast<EncyclopKeywordData>(data);
  relayout = std::move(layout);
  // Records the height of the closed row, so Init must run while the row is closed. Taken from an
  // open row, it would include the description and later openings would add that height again.
  if (rtBody) closedHeight = rtBody->sizeDelta().y;
  const KeywordDataTable* table = DataManager::keywordData();
  // If the item, table or row is missing, the title falls back to text id 0 instead of reading a
  // null row.
  const KeywordDataRow* row = item && table ? table->Get(item->id) : nullptr;
  collectionui::SetText(txtTitle.Get(), textfmt::Format("{0}. {1}", item ? item->Index : 0, ModuleText::Get(row ? row->name() : 0)));
  // The description is kept here and written to its label only while the row is open.
  desc = ModuleText::Get(row ? row->desc() : 0);
  collectionui::SetText(txtDesc.Get(), "");
}

void UIItemEncyclopKeywordBtn::OnClick_OpenKeyword() {
  // Opening one row closes the previous one. A tap on the open row skips this and closes it
  // through the toggle below.
  if (selectedKeywordBtn && selectedKeywordBtn != this) selectedKeywordBtn->SetOpen(false);
  SetOpen(!isOpen);
  selectedKeywordBtn = this;
}

void UIItemEncyclopKeywordBtn::SetOpen(bool open) {
  isOpen = open;
  collectionui::SetText(txtDesc.Get(), open ? desc : std::string());
  if (imgBg) imgBg->SetColor(open ? collectionui::Hex("#136182") : engine::Color(0, 0, 0, 0.2f));
  if (imgArrow) {
    imgArrow->SetColor(open ? collectionui::Hex("#F8B830") : engine::Color::white());
    // A negative y scale flips the arrow upside down while the row is open.
    imgArrow->transform()->SetLocalScale({1, open ? -1.0f : 1.0f, 1});
  }
  if (rtBody) {
    float descHeight = 0;
    if (open && txtDesc) {
      // Estimates the lines as one, plus the line breaks, plus one per 40 bytes of text. For 100
      // bytes with one break that is 1 + 1 + 2 = 4 lines, and at font size 20 the height is 4 * 20
      // * 1.2 = 96.
      const size_t lines = 1 + static_cast<size_t>(std::count(desc.begin(), desc.end(), '\n')) + desc.size() / 40;
      descHeight = static_cast<float>(lines) * static_cast<float>(txtDesc->fontSize()) * 1.2f;
    }
    // Always starts from closedHeight, so repeated toggling does not build up. With a closed
    // height of 70 and a text height of 96 the row becomes 70 + 105.6 = 175.6; closed, descHeight
    // is 0 and it returns to 70.
    rtBody->SetSizeDelta({rtBody->sizeDelta().x, closedHeight + descHeight * 1.1f});
  }
  SetShown(goPattern, open);
  // Runs after the new size is set, so the list can place its rows by it.
  if (relayout) relayout();
}

void UIItemEncyclopKeywordBtn::OnDisable() {
  // Hiding the page closes the open row, so the page comes back with its rows folded.
  if (isOpen) SetOpen(false);
}

void UIItemEncyclopKeywordBtn::OnDestroy() {
  // The static pointer is raw; left pointing at a destroyed row, it would be used by the next tap
  // on another one.
  if (selectedKeywordBtn == this) selectedKeywordBtn = nullptr;
}

engine::GameObject* UIItemEncyclopKeywordBtn::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemEncyclopKeywordBtn", parent, {620, 70});
  auto* cell = root->AddComponent<UIItemEncyclopKeywordBtn>();
  // The body is the row's root itself, so resizing it in SetOpen changes the height the list lays
  // out.
  cell->rtBody = uibuild::RectOf(root);
  cell->imgBg = uibuild::AddImage(root, engine::Color(0, 0, 0, 0.2f), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(cell, &UIItemEncyclopKeywordBtn::OnClick_OpenKeyword));
  cell->txtTitle = collectionui::Label(root->transform(), "txtTitle", {-40, 0}, {520, 60}, 24);
  cell->txtDesc = collectionui::Label(root->transform(), "txtDesc", {0, -40}, {600, 60}, 20);
  cell->imgArrow = collectionui::Img(root->transform(), "imgArrow", {30, 30}, {280, 0});
  cell->goPattern = collectionui::Img(root->transform(), "goPattern", {620, 4}, {0, -33}, Rgba(248, 184, 48))->gameObject();
  cell->goPattern->SetActive(false);
  return root;
}

// ---- tip page ----

void EncyclopTipPanel::OnScrollbar(float value) {
  if (count <= 0) {
    index = 0;
    return;
  }
  // Maps 0 to 1 onto 0 to count - 1, rounding up: with 5 tips, 0.3 gives ceil(1.2) = 2 and 1.0
  // gives 4. The clamp keeps the index in range for values outside the bar.
  index = static_cast<int32_t>(std::ceil(std::clamp(value, 0.0f, 1.0f) * static_cast<float>(count - 1)));
}

void EncyclopTipPanel::OnClick_Left() {
  if (count <= 0) {
    index = 0;
    return;
  }
  index -= 1;
  // Wraps from the first tip to the last.
  if (index < 0) index = count - 1;
}

void EncyclopTipPanel::OnClick_Right() {
  // Besides resetting the index, this guard keeps the remainder below from dividing by zero.
  if (count <= 0) {
    index = 0;
    return;
  }
  // Wraps forward: with 5 tips, index 4 goes to 0.
  index = (index + 1) % count;
}

// ---- side-menu badge ----

void UIItemEncyclopIcon::SetInfo() {
  const int32_t n = UserDataManager::GetEncyclopNotiCount();
  // The badge is hidden at zero, so the "0" written next is not seen.
  SetShown(goBadge, n > 0);
  collectionui::SetText(txtBadge.Get(), std::to_string(n));
}

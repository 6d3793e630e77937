/*
 * Builds and drives two developer panels. The console page shows the entries of DebugConsole one
 * category at a time: Build makes a fixed set of rows once, ShowPage hands them to the entries of
 * the chosen category, and UpdateInfo writes the current values. Rows keep only an entry's name
 * and look it up again on a redraw or press, so changes go through DebugConsole and are then read
 * back. The SDK panel is a further page that takes the place of the rows. BuildCheatPanel is
 * separate and only assembles the battle panel and connects its buttons.
 */
#include "game/shell_ui/dev_console_page.h"

#if BLOCKHOLD_DEV_TOOLS

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/battle/cheat_panel.h"
#include "game/services/debug_console.h"
#include "game/services/test_ads.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;

namespace {

const engine::Color kButton(0.3f, 0.4f, 0.6f, 1);
const engine::Color kInk(0.2f, 0.17f, 0.12f, 1);

// The label sits in a child named "txt"; ShowPage finds it by that name to switch a row's button
// between Run and Toggle.
ui::Button* SmallButton(engine::Transform* parent, const std::string& name, const std::string& label, engine::Vector2 size,
                        engine::Vector2 pos, engine::Delegate<> onClick, int32_t font = 22) {
  engine::GameObject* go = uibuild::Node(name, parent, size, pos);
  uibuild::AddImage(go, kButton, true);
  ui::Button* b = uibuild::AddButton(go, std::move(onClick));
  uibuild::AddText(uibuild::Fill("txt", go->transform()), font)->SetText(label);
  return b;
}

// The speed button acts while it is held.
class HoldButton : public engine::Behaviour, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
 public:
  engine::Ref<CheatPanel> panel;
  void OnPointerDown(ui::PointerEventData&) override {
    if (CheatPanel* p = panel.Get()) p->OnPress_SpdUp();
  }
  void OnPointerUp(ui::PointerEventData&) override {
    if (CheatPanel* p = panel.Get()) p->OnRelease_SpdUp();
  }
};

}  // namespace

// ---- the console page ----

DebugConsolePage* DebugConsolePage::Build(engine::Transform* parent) {
  DebugConsolePage* p = popupframe::Build<DebugConsolePage>(parent, "DebugConsolePage", "Debug");
  engine::Transform* body = p->rtBody->transform();
  SmallButton(body, "btnPrev", "<", {70, 60}, {-200, 250}, engine::Delegate<>::Bind(p, &DebugConsolePage::OnClick_Prev));
  SmallButton(body, "btnNext", ">", {70, 60}, {200, 250}, engine::Delegate<>::Bind(p, &DebugConsolePage::OnClick_Next));
  p->txtPage = uibuild::AddText(uibuild::Node("txtPage", body, {300, 60}, {0, 250}), 28);
  p->txtPage->SetColor(kInk);
  for (int32_t i = 0; i < kRows; ++i) {
    Row r;
    const float y = 175.0f - 62.0f * static_cast<float>(i);
    engine::GameObject* root = uibuild::Node("row" + std::to_string(i), body, {560, 56}, {0, y});
    r.root = root;
    r.label = uibuild::AddText(uibuild::Node("txtLabel", root->transform(), {230, 50}, {-160, 0}), 20,
                               ui::TextAnchor::MiddleLeft);
    r.label->SetColor(kInk);
    r.value = uibuild::AddText(uibuild::Node("txtValue", root->transform(), {150, 50}, {50, 0}), 20);
    r.value->SetColor(kInk);
    // The handlers keep the row's index, not a reference to r, because r is moved into rows_ and
    // the vector may move its rows as it grows.
    const size_t index = static_cast<size_t>(i);
    r.minus = SmallButton(root->transform(), "btnMinus", "-", {56, 50}, {165, 0},
                          engine::Delegate<>::Owned(p, [p, index] { p->Step(index, -1); }))->gameObject();
    r.plus = SmallButton(root->transform(), "btnPlus", "+", {56, 50}, {240, 0},
                         engine::Delegate<>::Owned(p, [p, index] { p->Step(index, 1); }))->gameObject();
    // Lies over the place of minus and plus, which is possible because ShowPage turns on either
    // that pair or this button, not both.
    r.run = SmallButton(root->transform(), "btnRun", "Run", {130, 50}, {205, 0},
                        engine::Delegate<>::Owned(p, [p, index] { p->Press(index); }))->gameObject();
    p->rows_.push_back(std::move(r));
  }
  // The SDK test panel: one button per call, three columns.
  engine::GameObject* sdk = uibuild::Node("TestAds", body, {560, 440}, {0, -20});
  p->goSdk = sdk;
  TestAds* ads = sdk->AddComponent<TestAds>();
  p->testAds = ads;
  struct Call {
    const char* name;
    void (TestAds::*fn)();
  };
  // The first three entries must stay in this order, as the loop below gives buttons 0, 1 and 2 to
  // the fields of TestAds by position.
  const Call calls[] = {{"ShowVideoBtn", &TestAds::ShowVideoAd},   {"ShowSplashBtn", &TestAds::ShowSplashAd},
                        {"ShowFullScreenBtn", &TestAds::ShowFullScreen}, {"Login", &TestAds::Login},
                        {"AccountSwitch", &TestAds::AccountSwitch}, {"AccountBind", &TestAds::AccountBind},
                        {"RealName", &TestAds::RealName},          {"RealNameCheck", &TestAds::RealNameCheck},
                        {"IDFA", &TestAds::IDFA},                  {"GetABTest", &TestAds::GetABTest},
                        {"RecordStart", &TestAds::RecordStart},    {"RecordEnd", &TestAds::RecordEnd},
                        {"RecordShare", &TestAds::RecordShare}};
  for (size_t i = 0; i < std::size(calls); ++i) {
    // The column is i % 3 and the line is i / 3: AccountSwitch, i = 4, gets x -185 + 185 = 0 and y
    // 180 - 70 = 110.
    const float x = -185.0f + 185.0f * static_cast<float>(i % 3);
    const float y = 180.0f - 70.0f * static_cast<float>(i / 3);
    ui::Button* b = SmallButton(sdk->transform(), calls[i].name, calls[i].name, {175, 60}, {x, y},
                                engine::Delegate<>::Bind(ads, calls[i].fn), 18);
    if (i == 0) ads->ShowVideoBtn = b;
    if (i == 1) ads->ShowSplashBtn = b;
    if (i == 2) ads->ShowFullScreenBtn = b;
  }
  if (ui::Button* close = popupframe::CloseButton(p)) close->onClick += engine::Delegate<>::Bind(p, &DebugConsolePage::OnClick_Close);
  const std::vector<std::string> pages = p->Pages();
  p->ShowPage(pages.empty() ? std::string(kSdkPage) : pages.front());
  return p;
}

DebugConsolePage* DebugConsolePage::Open(engine::Transform* parent) {
  DebugConsolePage* p = nullptr;
  // A page built earlier is found by its object name, which must stay the one Build gives it;
  // otherwise each opening would build another.
  if (parent)
    if (engine::Transform* t = parent->Find("DebugConsolePage")) p = t->gameObject()->GetComponent<DebugConsolePage>();
  if (!p) p = Build(parent);
  p->transform()->SetAsLastSibling();
  p->Show({}, 0.3f);
  // A reused page still holds the texts of its last redraw, and values may have changed since.
  p->UpdateInfo();
  return p;
}

// Each category is listed once, at its first appearance: entries of categories A, B, A give A, B
// and the SDK page. The list is never empty, which OnClick_Prev and OnClick_Next need for their
// remainder.
std::vector<std::string> DebugConsolePage::Pages() const {
  std::vector<std::string> pages;
  for (const DebugEntry& e : DebugConsole::entries())
    if (std::find(pages.begin(), pages.end(), e.category) == pages.end()) pages.push_back(e.category);
  pages.push_back(kSdkPage);
  return pages;
}

// Gives the rows in order to the entries of the category. Only the first kRows entries find a row;
// on the SDK page none does, so the loop at the end hides them all.
void DebugConsolePage::ShowPage(const std::string& category) {
  page_ = category;
  if (ui::Text* t = txtPage.Get()) t->SetText(category);
  const bool sdk = category == kSdkPage;
  if (engine::GameObject* g = goSdk.Get()) g->SetActive(sdk);
  size_t i = 0;
  if (!sdk)
    for (const DebugEntry& e : DebugConsole::entries()) {
      if (e.category != category || i >= rows_.size()) continue;
      rows_[i].entry = e.name;
      if (ui::Text* t = rows_[i].label.Get()) t->SetText(e.label.empty() ? e.name : e.label);
      // A number gets minus and plus, an action or switch the run button, and a text entry none of
      // them.
      const bool number = e.kind == DebugEntry::Kind::Number;
      if (auto* g = rows_[i].minus.Get()) g->SetActive(number);
      if (auto* g = rows_[i].plus.Get()) g->SetActive(number);
      if (auto* g = rows_[i].run.Get()) g->SetActive(e.kind == DebugEntry::Kind::Action || e.kind == DebugEntry::Kind::Switch);
      if (auto* t = rows_[i].run.Get() ? rows_[i].run->transform()->Find("txt") : nullptr)
        t->gameObject()->GetComponent<ui::Text>()->SetText(e.kind == DebugEntry::Kind::Switch ? "Toggle" : "Run");
      if (auto* g = rows_[i].root.Get()) g->SetActive(true);
      ++i;
    }
  // Clearing the name matters as well as hiding: UpdateInfo skips a row without one.
  for (; i < rows_.size(); ++i) {
    rows_[i].entry.clear();
    if (auto* g = rows_[i].root.Get()) g->SetActive(false);
  }
  UpdateInfo();
}

void DebugConsolePage::UpdateInfo() {
  for (Row& r : rows_) {
    const DebugEntry* e = r.entry.empty() ? nullptr : DebugConsole::Find(r.entry);
    ui::Text* value = r.value.Get();
    if (!e || !value) continue;
    switch (e->kind) {
      case DebugEntry::Kind::Number: value->SetText(e->get ? std::to_string(e->get()) : ""); break;
      case DebugEntry::Kind::Switch: value->SetText(e->get && e->get() ? "ON" : "OFF"); break;
      case DebugEntry::Kind::Text: value->SetText(e->text ? e->text() : ""); break;
      case DebugEntry::Kind::Action: value->SetText(""); break;
    }
  }
}

// Works relative to the current value: at 5, minus asks for 4. The redraw afterwards shows what
// the console really holds, whether or not it took the new value.
void DebugConsolePage::Step(size_t row, int64_t delta) {
  if (row >= rows_.size()) return;
  const DebugEntry* e = DebugConsole::Find(rows_[row].entry);
  if (!e || !e->get) return;
  DebugConsole::Set(e->name, e->get() + delta);  // refused outside the entry's range
  UpdateInfo();
}

void DebugConsolePage::Press(size_t row) {
  if (row >= rows_.size()) return;
  const DebugEntry* e = DebugConsole::Find(rows_[row].entry);
  if (!e) return;
  // A switch is flipped by storing 0 for a non-zero value and 1 for zero; an action, or a switch
  // without a getter, is run by name.
  if (e->kind == DebugEntry::Kind::Switch && e->get) DebugConsole::Set(e->name, e->get() ? 0 : 1);
  else DebugConsole::Run(e->name);
  UpdateInfo();
}

void DebugConsolePage::OnClick_Prev() {
  const std::vector<std::string> pages = Pages();
  auto it = std::find(pages.begin(), pages.end(), page_);
  const size_t at = it == pages.end() ? 0 : static_cast<size_t>(it - pages.begin());
  // Adding the size before taking 1 keeps the unsigned index from wrapping below zero: with 3
  // pages, page 0 goes to (0 + 3 - 1) % 3 = 2.
  ShowPage(pages[(at + pages.size() - 1) % pages.size()]);
}

void DebugConsolePage::OnClick_Next() {
  const std::vector<std::string> pages = Pages();
  auto it = std::find(pages.begin(), pages.end(), page_);
  // A page no longer in the list counts as index 0, so the step leads to the second page, or stays
  // on the only one.
  const size_t at = it == pages.end() ? 0 : static_cast<size_t>(it - pages.begin());
  ShowPage(pages[(at + 1) % pages.size()]);
}

void DebugConsolePage::OnClick_Close() {
  if (isShow()) Hide({}, 0.2f);
}

// ---- the cheat panel ----

CheatPanel* BuildCheatPanel(engine::Transform* parent) {
  engine::GameObject* holder = uibuild::Node("CheatPanel", parent, {200, 520}, {-250, 200});
  // The component sits on the holder and not on goCheatPanel, so hiding that root leaves the
  // panel's own object active.
  CheatPanel* p = holder->AddComponent<CheatPanel>();
  engine::GameObject* root = uibuild::Fill("goCheatPanel", holder->transform());
  p->goCheatPanel = root;
  p->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  auto button = [&](engine::Transform* at, const std::string& name, engine::Vector2 pos, engine::Delegate<> onClick,
                    engine::Ref<ui::Image>& image) {
    engine::GameObject* go = uibuild::Node(name, at, {180, 70}, pos);
    image = uibuild::AddImage(go, engine::Color::black(), true);
    uibuild::AddButton(go, std::move(onClick))->SetTransition(ui::Transition::None);
    ui::Text* t = uibuild::AddText(uibuild::Fill("txt", go->transform()), 20);
    t->SetColor(engine::Color::white());
    return std::pair{go, t};
  };
  p->txtToggle = button(root->transform(), "btnToggle", {0, 220}, engine::Delegate<>::Bind(p, &CheatPanel::OnToggle_CheatPanel),
                        p->imgBtnToggle).second;
  engine::GameObject* group = uibuild::Node("goCheatGroup", root->transform(), {200, 440}, {0, -40});
  p->goCheatGroup = group;
  engine::Transform* g = group->transform();
  p->txtImmotalPlayer = button(g, "btnImmotalPlayer", {0, 140}, engine::Delegate<>::Bind(p, &CheatPanel::OnToggle_ImmotalPlayer),
                               p->imgBtnImmotalPlayer).second;
  p->txtImmotalEnemy = button(g, "btnImmotalEnemy", {0, 60}, engine::Delegate<>::Bind(p, &CheatPanel::OnToggle_ImmotalEnemy),
                              p->imgBtnImmotalEnemy).second;
  p->txtAutoMerge = button(g, "btnAutoMerge", {0, -20}, engine::Delegate<>::Bind(p, &CheatPanel::OnToggle_AutoMerge),
                           p->imgAutoMerge).second;
  // The click delegate is empty because this button works by holding: HoldButton passes press and
  // release on to the panel.
  auto [spd, spdText] = button(g, "btnSpd", {0, -100}, {}, p->imgBtnSpd);
  spdText->SetText("加速");
  spd->AddComponent<HoldButton>()->panel = p;
  engine::Ref<ui::Image> silverImage, levelImage;
  button(g, "btnGetSilver", {0, -180}, engine::Delegate<>::Bind(p, &CheatPanel::OnClick_GetSilver), silverImage).second->SetText("+1000");
  button(g, "btnAllBlockLevelUp", {0, -260}, engine::Delegate<>::Bind(p, &CheatPanel::OnClick_AllBlockLevelUp), levelImage)
      .second->SetText("Lv+1");
  // Starts folded, with the toggle button left outside the group so it can be reached. UpdateInfo
  // comes last, when the panel's references are set.
  group->SetActive(false);
  p->UpdateInfo();
  return p;
}

#endif

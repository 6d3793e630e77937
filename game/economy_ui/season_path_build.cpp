// The season path popup's code-built layout: the header, the level bar, the premium button and
// the tabs; the reward track (a scroll view of one row per path level, the divider under the
// current level and the next-reward bubble); the mission list.
#include "engine/ui/mask.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/econ_texts.h"
#include "game/economy_ui/season_path.h"
#include "game/economy_ui/season_path_cells.h"
#include "game/economy_ui/ui_item_content_desc.h"
#include "game/framework/assets.h"

namespace {

using engine::Color;
using engine::Vector2;

// The layout below counts positions from the centre of this body, so it reaches 340 units to each
// side and 610 up and down. A change to either size moves the edges that the fixed offsets were
// fitted to.
constexpr float kBodyWidth = 680;
constexpr float kBodyHeight = 1220;
// The page around the track is 20 taller, 900 in all, and its centre is worked out from that
// height, so a taller track grows downwards from a fixed top. At 880 the page ends at -580 and the
// body at -610, which leaves 30 units to spare. The mission view takes its height from this value
// too.
constexpr float kTrackHeight = 880;

// The tint defaults to white, which leaves the sprite's own colours unchanged.
engine::ui::Image* Picture(engine::Transform* parent, const std::string& name, Vector2 size, Vector2 pos,
                           const engine::Sprite& sprite, Color color = Color::white()) {
  engine::ui::Image* img = uibuild::AddImage(uibuild::Node(name, parent, size, pos), color);
  img->SetSprite(sprite);
  return img;
}

// Puts both anchors on the middle of the parent's top edge, so the node's y counts from that edge
// and turns negative on the way down. Rows need this because the content's height follows the
// number of table rows: with centre anchors the same y would land elsewhere for each height.
engine::ui::RectTransform* TopAnchored(engine::GameObject* go) {
  engine::ui::RectTransform* rt = uibuild::RectOf(go);
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});
  return rt;
}

// A masked vertical scroll view on `view`, its content "rtContent" hanging from the view's top.
engine::ui::ScrollRect* VerticalList(engine::GameObject* view, float contentHeight) {
  uibuild::AddImage(view, Color(0.1f, 0.12f, 0.18f, 1), true);
  // Clips the rows to the view's rectangle; without it the rows scrolled out of view would draw
  // over the header and the tabs.
  view->AddComponent<engine::ui::RectMask2D>();
  engine::GameObject* content = uibuild::Node("rtContent", view->transform(), {kBodyWidth - 20, contentHeight});
  engine::ui::RectTransform* contentRt = TopAnchored(content);
  // With the pivot on the top edge as well, a y of 0 lines the content up with the view's top, and
  // extra height extends downwards only.
  contentRt->SetPivot({0.5f, 1});
  auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
  scroll->SetContent(contentRt);
  // Both callers make the view exactly as wide as the content, 660 units, so there is nothing to
  // reach sideways. Clamped movement stops the list at its ends instead of letting it overshoot.
  scroll->SetHorizontal(false);
  scroll->SetMovementType(engine::ui::ScrollRect::MovementType::Clamped);
  return scroll;
}

// One reward button of a row.
UIItemPathRewardBtn* RewardButton(CellPathReward* cell, engine::Transform* row, const std::string& n, bool premium) {
  // The two buttons of a row differ in name, place and handler. Premium is centred at -70 and
  // covers -185 to 45, normal at 175 covers 60 to 290, so a gap of 15 stays between them and the
  // level icon, which ends at -223, keeps clear of both.
  engine::GameObject* b = econbuild::Button(
      row, (premium ? "btnPathPremium" : "btnPathNormal") + n, "", {230, 184}, {premium ? -70.0f : 175.0f, 0},
      premium ? engine::Delegate<>::Bind(cell, &CellPathReward::OnClick_GetRewardPremium)
              : engine::Delegate<>::Bind(cell, &CellPathReward::OnClick_GetRewardNormal));
  // The button is made with an empty text; its label is switched off because the row writes to its
  // own txtName and txtValue instead.
  if (engine::Transform* label = b->transform()->Find("txt")) label->gameObject()->SetActive(false);
  auto* btn = b->AddComponent<UIItemPathRewardBtn>();
  // SetState reads this flag to decide whether the lock may show, so it has to be set before the
  // row is first displayed.
  btn->isPremiumReward = premium;
  btn->statePresetList = UIItemPathRewardBtn::DefaultPresets(premium);
  btn->rtBody = uibuild::RectOf(b);
  btn->imgBg = b->GetComponent<engine::ui::Image>();
  btn->imgBgInner = uibuild::AddImage(uibuild::Node("imgBgInner", b->transform(), {214, 168}));
  btn->imgGradation = uibuild::AddImage(uibuild::Node("imgGradation", b->transform(), {214, 60}, {0, -50}));
  btn->goLight = uibuild::Node("goLight", b->transform(), {240, 194});
  uibuild::AddImage(btn->goLight, Color(1, 0.9f, 0.4f, 0.3f));
  btn->goLight->SetActive(false);
  // The picture sits in a holder of its own because SetState pulses the holder's scale: the image
  // grows with it while the background, the texts and the badges keep their size.
  engine::GameObject* pic = uibuild::Node("rtReward", b->transform(), {100, 100}, {0, 25});
  btn->rtReward = uibuild::RectOf(pic);
  btn->imgReward = uibuild::AddImage(uibuild::Node("imgReward", pic->transform(), {100, 100}));
  btn->txtName = econbuild::Label(b->transform(), "txtName", {220, 30}, {0, -42}, 18);
  btn->txtValue = econbuild::Label(b->transform(), "txtValue", {220, 30}, {0, -70}, 22);
  btn->goLock = uibuild::Node("goLock", b->transform(), {110, 34}, {55, 70});
  uibuild::AddImage(btn->goLock, Color(0.15f, 0.1f, 0.2f, 0.85f));
  econbuild::TextLabel(btn->goLock->transform(), "txtLock", {110, 34}, {0, 0}, 18, econtext::kPathPremium);
  // Takes the same spot as goLock. SetState never shows both, since the check needs the Rewarded
  // state and the lock needs any other.
  btn->goCheck = uibuild::Node("goCheck", b->transform(), {110, 34}, {55, 70});
  Picture(btn->goCheck->transform(), "imgCheck", {30, 30}, {-40, 0}, Assets::GetIconSprite("check_00"));
  econbuild::TextLabel(btn->goCheck->transform(), "txtClaimed", {80, 30}, {15, 0}, 18, econtext::kClaimed);
  btn->goCheck->SetActive(false);
  return btn;
}

// Builds one row per entry of the path table, then the divider and the bubble, and stores them on
// the popup. The rows stay blank here: their texts and states come from
// CellPathReward::DisplayItem, so the cells must be given data before they mean anything.
void BuildTrack(PopupSeasonEventPath* p, engine::Transform* page) {
  engine::GameObject* view = uibuild::Node("scrollRectReward", page, {kBodyWidth - 20, kTrackHeight}, {0, 0});
  const auto* table = DataManager::seasonEventPathData();
  // Without a table the count is 0: the content gets no height and no rows, but the divider and
  // the bubble are still built, so the popup's pointers to them are set either way.
  const int32_t rows = table ? static_cast<int32_t>(table->dataList().size()) : 0;
  engine::ui::ScrollRect* scroll = VerticalList(view, PopupSeasonEventPath::cellHeight * static_cast<float>(rows));
  engine::GameObject* content = scroll->content()->gameObject();
  p->scrollRectReward = scroll;
  for (int32_t i = 0; i < rows; ++i) {
    // Names count from 1 while positions and the cell list count from 0, so the first row is
    // pathRow1 at index 0. The number shown to the player comes from the data's id, not from this
    // string.
    const std::string n = std::to_string(i + 1);
    // GetRewardCellPos is negated because it is used as a distance down from the content's top,
    // while y grows upwards.
    engine::GameObject* row = uibuild::Node("pathRow" + n, content->transform(), {kBodyWidth - 20, 200},
                                            {0, -PopupSeasonEventPath::GetRewardCellPos(i)});
    TopAnchored(row);
    auto* cell = row->AddComponent<CellPathReward>();
    cell->rtBody = uibuild::RectOf(row);
    cell->imgLevelIcon = Picture(row->transform(), "imgLevelIcon", {84, 84}, {-265, 0}, Assets::GetIconSprite("exp"));
    // The label is a child of the icon and has its size, so the number stays centred on the icon
    // if that is moved.
    cell->txtLevel = econbuild::Label(cell->imgLevelIcon->transform(), "txtLevel", {84, 84}, {0, 0}, 30);
    cell->rewardPremium = RewardButton(cell, row->transform(), n, true);
    cell->rewardNormal = RewardButton(cell, row->transform(), n, false);
    // Cells are added in table order, so a cell's place in this list is also its place in the
    // table and on the track.
    p->rewardCells.emplace_back(cell);
  }
  // The divider: its line runs along its top edge, between the current level and the next, with
  // the quick complete on it; the gradations dim the next level's two rewards.
  engine::GameObject* div = uibuild::Node("UIItemSeasonEventPathDivision", content->transform(),
                                          {kBodyWidth - 20, PopupSeasonEventPath::cellHeight});
  auto* d = div->AddComponent<UIItemSeasonEventPathDivision>();
  d->rtBody = TopAnchored(div);
  // Size and x repeat those of the two reward buttons, 230 by 184 at -70 and 175. Moving or
  // resizing a button in RewardButton means changing these as well, or the shade no longer covers
  // it.
  d->rtGradationPremium = uibuild::RectOf(uibuild::Node("rtGradationPremium", div->transform(), {230, 184}, {-70, 0}));
  uibuild::AddImage(d->rtGradationPremium->gameObject(), Color(0, 0, 0, 0.2f));
  d->rtGradationNormal = uibuild::RectOf(uibuild::Node("rtGradationNormal", div->transform(), {230, 184}, {175, 0}));
  uibuild::AddImage(d->rtGradationNormal->gameObject(), Color(0, 0, 0, 0.2f));
  // The 110 is a fixed offset from the divider's centre and does not follow cellHeight. The line,
  // the quick complete button and the MAX label share it and have to move together.
  uibuild::AddImage(uibuild::Node("imgLine", div->transform(), {kBodyWidth - 20, 8}, {0, 110}), Color(1, 0.75f, 0.3f, 1));
  d->goSkip = econbuild::Button(div->transform(), "btnPathQuickComp", "", {150, 48}, {-250, 110},
                                engine::Delegate<>::Bind(p, &PopupSeasonEventPath::OnClick_QuickComp), Color(0.3f, 0.5f, 0.3f, 1));
  Picture(d->goSkip->transform(), "imgGem", {34, 34}, {-45, 0}, Assets::GetCurrencyIconSprite(CurrencyType::Gem));
  d->txtPrice = econbuild::ButtonText(d->goSkip);
  // Shifts the price to the right to make room for the gem, which covers -62 to -28 on the button.
  if (d->txtPrice) uibuild::RectOf(d->txtPrice->gameObject())->SetAnchoredPosition({20, 0});
  // Occupies the quick complete button's place, so it starts hidden and the two should not be
  // shown together.
  d->goComplete = econbuild::Label(div->transform(), "goComplete", {150, 48}, {-250, 110}, 26, "MAX")->gameObject();
  d->goComplete->SetActive(false);
  p->division = d;
  // The next-reward bubble floats over the track's lower corner.
  engine::GameObject* bubble = econbuild::Button(page, "btnNextReward", "", {150, 150}, {230, -350},
                                                 engine::Delegate<>::Bind(p, &PopupSeasonEventPath::OnClick_NextReward),
                                                 Color(1, 1, 1, 0));
  // The bubble is a child of the page, not of the content, so it stays put while the track
  // scrolls. Its button image is fully transparent and only provides the tap area; what the player
  // sees hangs under goSpeach.
  auto* nr = bubble->AddComponent<UIItemSeasonEventPathNextReward>();
  nr->goSpeach = uibuild::Node("goSpeach", bubble->transform(), {150, 150});
  nr->rtPivot = uibuild::RectOf(uibuild::Node("rtPivot", nr->goSpeach->transform(), {150, 150}));
  uibuild::AddImage(nr->rtPivot->gameObject(), Color(1, 0.97f, 0.88f, 0.95f));
  nr->imgReward = uibuild::AddImage(uibuild::Node("imgReward", nr->rtPivot->transform(), {100, 100}, {0, 15}));
  p->txtNextReward = econbuild::Label(nr->rtPivot->transform(), "txtNextReward", {150, 30}, {0, -55}, 16);
  p->txtNextReward->SetColor(Color(0.25f, 0.18f, 0.1f, 1));
  // Only the visible part is switched off; the button object around it stays active.
  nr->goSpeach->SetActive(false);
  p->nextReward = nr;
}

// Builds one blank cell per entry of the mission table. CellPathMission::DisplayItem later
// attaches the player's record, and until then a cell's UpdateInfo does nothing.
void BuildMissions(PopupSeasonEventPath* p, engine::Transform* page) {
  p->txtMissionDesc = econbuild::Label(page, "txtMissionDesc", {kBodyWidth - 40, 36}, {0, 420}, 20);
  // The view is 60 shorter than the track and 30 lower, which frees the top of the page for the
  // description: the view ends at 380 and the text, centred at 420, starts at 402.
  engine::GameObject* view = uibuild::Node("scrollRectMission", page, {kBodyWidth - 20, kTrackHeight - 60}, {0, -30});
  const auto* table = DataManager::seasonEventMissionData();
  const int32_t cells = table ? static_cast<int32_t>(table->dataList().size()) : 0;
  constexpr float step = PopupSeasonEventPath::missionCellHeight;
  engine::GameObject* content = VerticalList(view, step * static_cast<float>(cells))->content()->gameObject();
  // Fetched once before the loop, since each cell gets the same styles.
  const std::vector<CellPathMission::DecoInfo> styles = CellPathMission::DefaultDecoInfo();
  for (int32_t i = 0; i < cells; ++i) {
    const std::string n = std::to_string(i);
    // The row is 6 units lower than the step, which leaves a strip between neighbours.
    // MissionCellPos goes in as it is, whereas the track negates its own position helper, so the
    // two must not be swapped.
    engine::GameObject* row = uibuild::Node("missionRow" + n, content->transform(), {kBodyWidth - 30, step - 6},
                                            {0, PopupSeasonEventPath::MissionCellPos(i)});
    TopAnchored(row);
    auto* cell = row->AddComponent<CellPathMission>();
    cell->decoInfoList = styles;
    cell->rtBody = uibuild::RectOf(row);
    cell->imgBg = uibuild::AddImage(row, Color::white());
    cell->imgRibbon = uibuild::AddImage(uibuild::Node("imgRibbon", row->transform(), {10, 78}, {-320, 0}));
    cell->txtTitle = econbuild::Label(row->transform(), "txtTitle", {250, 30}, {-175, 18}, 20);
    cell->txtDesc = econbuild::Label(row->transform(), "txtDesc", {250, 26}, {-175, -16}, 15);
    engine::GameObject* bar = uibuild::Node("rtFillBg", row->transform(), {150, 22}, {40, 0});
    cell->imgProgressBg = uibuild::AddImage(bar);
    cell->rtFillBg = uibuild::RectOf(bar);
    // Starts with no width, so a new bar is empty.
    engine::GameObject* fill = uibuild::Node("rtFill", bar->transform(), {0, 22});
    cell->rtFill = uibuild::RectOf(fill);
    // Anchor and pivot both sit on the bar's left end, so changing the width alone moves the right
    // end: a width of 75 fills the left half of the 150 wide bar.
    cell->rtFill->SetAnchors({0, 0.5f}, {0, 0.5f});
    cell->rtFill->SetPivot({0, 0.5f});
    uibuild::AddImage(fill, Color(0.45f, 0.85f, 0.4f, 1));
    cell->imgProgressCover = uibuild::AddImage(uibuild::Node("imgProgressCover", bar->transform(), {150, 4}, {0, -11}));
    cell->txtRate = econbuild::Label(bar->transform(), "txtRate", {150, 22}, {0, 0}, 16);
    engine::GameObject* reward = uibuild::Node("imgRewardBg", row->transform(), {80, 60}, {160, 0});
    cell->imgRewardBg = uibuild::AddImage(reward);
    Picture(reward->transform(), "imgToken", {34, 34}, {0, 8}, Assets::GetCurrencyIconSprite(CurrencyType::SeasonEventToken));
    cell->txtRewardValue = econbuild::Label(reward->transform(), "txtRewardValue", {80, 24}, {0, -18}, 16);
    // The claim button, the quick complete, the claimed mark and the lock are all laid on the same
    // 100 by 56 spot; CellPathMission::UpdateInfo switches them by the mission's state.
    cell->goReward = econbuild::Button(row->transform(), "btnMissionClear" + n, "", {100, 56}, {260, 0},
                                       engine::Delegate<>::Bind(cell, &CellPathMission::OnClick_Clear));
    econbuild::BindText(econbuild::ButtonText(cell->goReward), 1310);
    // Raised by 10 so that the reward amount fits on a second line below it, at -14.
    uibuild::RectOf(econbuild::ButtonText(cell->goReward)->gameObject())->SetAnchoredPosition({0, 10});
    cell->txtRewardValue2 = econbuild::Label(cell->goReward->transform(), "txtRewardValue2", {100, 22}, {0, -14}, 15);
    cell->goItems = uibuild::Node("goItems", row->transform(), {100, 56}, {260, 0});
    // The price is written once, at build time, from the same constant that OnClick_QuickComp
    // hands to the gem prompt, so label and charge agree. The lambda is there to drop that
    // method's bool result, which a plain click handler has no use for.
    engine::GameObject* quick = econbuild::Button(cell->goItems->transform(), "btnMissionQuick" + n,
                                                  std::to_string(ConfigData::seasonEventQuickCompleteMission), {100, 56},
                                                  {0, 0}, engine::Delegate<>::Owned(cell, [cell] { cell->OnClick_QuickComp(); }),
                                                  Color(0.3f, 0.5f, 0.3f, 1));
    Picture(quick->transform(), "imgGem", {28, 28}, {-32, 0}, Assets::GetCurrencyIconSprite(CurrencyType::Gem));
    cell->goClear = uibuild::Node("goClear", row->transform(), {100, 56}, {260, 0});
    Picture(cell->goClear->transform(), "imgCheck", {30, 30}, {-32, 0}, Assets::GetIconSprite("check_00"));
    econbuild::TextLabel(cell->goClear->transform(), "txtClaimed", {70, 30}, {14, 0}, 16, econtext::kClaimed);
    cell->goLock = uibuild::Node("goLock", row->transform(), {100, 56}, {260, 0});
    uibuild::AddImage(cell->goLock, Color(0.15f, 0.1f, 0.2f, 0.85f));
    econbuild::TextLabel(cell->goLock->transform(), "txtLock", {100, 30}, {0, 0}, 16, econtext::kPathPremium);
    // Stretched over the whole row and hidden at first, so it does not cover the cell's contents.
    cell->imgLight = uibuild::AddImage(uibuild::Fill("imgLight", row->transform()), Color::FromBytes(255, 166, 64, 255));
    cell->imgLight->gameObject()->SetActive(false);
    p->missionCells.emplace_back(cell);
  }
}

// Makes one tab; the caller supplies the text id, the place and the handler, and the handler is
// moved on into the button.
UIItemPathBtn* Tab(engine::Transform* body, const char* name, int32_t textId, Vector2 pos, engine::Delegate<> onClick) {
  engine::GameObject* b = econbuild::Button(body, name, "", {170, 56}, pos, std::move(onClick));
  econbuild::BindText(econbuild::ButtonText(b), textId);
  auto* t = b->AddComponent<UIItemPathBtn>();
  t->rtPivot = uibuild::RectOf(b);
  // The button's own image takes the taps and dims when off; the backdrop behind the label shows
  // only while on.
  t->imgFill = b->GetComponent<engine::ui::Image>();
  t->imgBg = uibuild::AddImage(uibuild::Node("imgBg", b->transform(), {170, 8}, {0, -24}), Color(1, 0.85f, 0.3f, 1));
  // The badge hangs on the tab's upper right corner: centred at 75, 22 on a 170 by 56 button, it
  // reaches past both edges. It stays hidden until there is a count to show.
  t->goNoti = uibuild::Node("goNoti", b->transform(), {30, 30}, {75, 22});
  uibuild::AddImage(t->goNoti, Color(0.9f, 0.2f, 0.2f, 1));
  t->txtNotiCount = econbuild::Label(t->goNoti->transform(), "txtNotiCount", {30, 30}, {0, 0}, 18);
  t->goNoti->SetActive(false);
  return t;
}

}  // namespace

void PopupSeasonEventPath::BuildContent() {
  // The build runs once per popup. A second pass would add another set of nodes to the body and
  // append duplicates to rewardCells and missionCells.
  if (built_) return;
  built_ = true;
  // The popup adds its own btnPathClose below, wired to OnClick_Close.
  econbuild::HideFrameClose(this);
  engine::ui::RectTransform* bodyRect = rtBody.Get();
  // Everything below hangs on the body, so without one there is nothing to build on.
  if (!bodyRect) return;
  bodyRect->SetSizeDelta({kBodyWidth, kBodyHeight});
  engine::Transform* body = bodyRect->transform();
  // The body's upper edge, 610. Header heights are written as distances below it: the title at 45
  // below is y 565, the tabs at 240 below are y 370.
  const float top = kBodyHeight / 2;
  // The header: the frame's title shows the season's name.
  if (engine::Transform* t = body->Find("txtTitle")) {
    uibuild::RectOf(t->gameObject())->SetAnchoredPosition({0, top - 45});
    txtTitle = t->gameObject()->GetComponent<engine::ui::Text>();
  }
  txtSubTitle = econbuild::Label(body, "txtSubTitle", {kBodyWidth - 100, 30}, {0, top - 90}, 20);
  txtEventTime = econbuild::Label(body, "txtEventTime", {kBodyWidth - 100, 30}, {0, top - 125}, 22);
  // Centred at 295 and 70 wide, the button ends 10 units inside the body's right edge of 340.
  econbuild::Button(body, "btnPathClose", "X", {70, 70}, {kBodyWidth / 2 - 45, top - 45},
                    engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_Close), Color(0.55f, 0.25f, 0.2f, 1));
  // The level bar.
  engine::GameObject* bar = uibuild::Node("UIItemPathProgress", body, {kBodyWidth - 60, 50}, {0, top - 175});
  auto* pr = bar->AddComponent<UIItemPathProgress>();
  Picture(bar->transform(), "imgLevelIcon", {50, 50}, {-290, 0}, Assets::GetIconSprite("exp"));
  pr->txtLevel = econbuild::Label(bar->transform(), "txtPathLevel", {50, 50}, {-290, 0}, 24);
  Picture(bar->transform(), "imgToken", {40, 40}, {-240, 0}, Assets::GetCurrencyIconSprite(CurrencyType::SeasonEventToken));
  uibuild::AddImage(uibuild::Node("rtBg", bar->transform(), {480, 24}, {30, 0}), Color(0.1f, 0.1f, 0.1f, 1));
  pr->txtXp = econbuild::Label(bar->transform(), "txtPathXp", {300, 40}, {30, 0}, 22);
  progress = pr;
  // The premium pass button and the tabs.
  engine::GameObject* prem = econbuild::Button(body, "btnPremiumPath", "", {230, 60}, {200, top - 240},
                                               engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_PremiumPath),
                                               Color(0.7f, 0.5f, 0.1f, 1));
  auto* pb = prem->AddComponent<UIItemPremiumPassBtn>();
  pb->txtPrice = econbuild::ButtonText(prem);
  // Moves the price up to leave room for the purchase caption at -16.
  uibuild::RectOf(pb->txtPrice->gameObject())->SetAnchoredPosition({0, 10});
  pb->goPremiumPurchase = econbuild::TextLabel(prem->transform(), "goPremiumPurchase", {230, 22}, {0, -16}, 15,
                                               econtext::kPathBuyPremium)
                              ->gameObject();
  pb->goPremiumActive = uibuild::Node("goPremiumActive", prem->transform(), {30, 30}, {95, 0});
  uibuild::AddImage(pb->goPremiumActive)->SetSprite(Assets::GetIconSprite("check_00"));
  pb->goEffectGroup = uibuild::Node("goEffectGroup", prem->transform(), {230, 60});
  // Starts at -250, well outside the button's left edge at -115, so the streak has room to enter
  // from the side.
  pb->rtLineLight = uibuild::RectOf(uibuild::Node("rtLineLight", pb->goEffectGroup->transform(), {20, 60}, {-250, 0}));
  uibuild::AddImage(pb->rtLineLight->gameObject(), Color(1, 1, 1, 0.4f));
  pb->rtStartLight = uibuild::RectOf(uibuild::Node("rtStartLight", pb->goEffectGroup->transform(), {60, 60}));
  uibuild::AddImage(pb->rtStartLight->gameObject(), Color(1, 1, 0.8f, 0.6f));
  pb->goEffectGroup->SetActive(false);
  // Touches the button's left edge from outside. In body units it covers 55 to 85, which fits
  // between the mission tab, ending at 30, and the button, starting at 85.
  pb->goPremiumPathArrow = uibuild::Node("goPremiumPathArrow", prem->transform(), {30, 30}, {-130, 0});
  uibuild::AddImage(pb->goPremiumPathArrow, Color(1, 0.85f, 0.3f, 1))->SetSprite(Assets::GetIconSprite("play_small"));
  premiumBtn = pb;
  // The tabs are 170 wide, so centres at -235 and -55 leave 10 units between them.
  btnReward = Tab(body, "btnRewardMenu", econtext::kPathRewards, {-235, top - 240},
                  engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_RewardMenu));
  btnMission = Tab(body, "btnMissionMenu", econtext::kPathMissions, {-55, top - 240},
                   engine::Delegate<>::Bind(this, &PopupSeasonEventPath::OnClick_MissionMenu));
  // The two pages below the header.
  const Vector2 pageSize{kBodyWidth, kTrackHeight + 20};
  // Places the page's top 290 below the body's, whatever its height: 610 - 290 - 450 gives a
  // centre of -130 and a top of 320, which is 20 below the premium button.
  const Vector2 pagePos{0, top - 290 - pageSize.y / 2};
  goRewardMenu = uibuild::Node("goRewardMenu", body, pageSize, pagePos);
  goMissionMenu = uibuild::Node("goMissionMenu", body, pageSize, pagePos);
  BuildTrack(this, goRewardMenu->transform());
  BuildMissions(this, goMissionMenu->transform());
  // Both pages fill the same rectangle, so one has to be off; the reward track is the page left
  // showing.
  goMissionMenu->SetActive(false);
  contentDesc = UIItemContentDesc::Build(body);
}

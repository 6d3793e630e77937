/*
 * Builds and fills a panel of ranked rows, each with a day, a new mark and a strip of block cells.
 * Build makes the whole tree and returns it hidden; SetInfo on the panel then shows it, loads the
 * logs and passes one to each row, which in turn fills its cells. Rows and cells keep no pointer
 * to a log, so the panel has to be filled again when the logs change. Filling is not read-only: it
 * clears the new flag of each log it shows.
 */
#include "game/economy_ui/play_log.h"

#include "game/data/rows.h"
#include "game/economy_ui/econ_build.h"
#include "game/economy_ui/economy_rules.h"
#include "game/framework/assets.h"
#include "game/player/user_data_manager.h"
#include "game/services/haptic_wrapper.h"

// A blockId of 0 or less means an empty cell: icon, stars and count are hidden, and the method
// returns before it looks up any block.
void ItemBlockLogInfo::SetInfo(int32_t blockId, int32_t tier, int32_t makeCount) {
  id = blockId;
  const bool shown = blockId > 0;
  if (imgIcon) imgIcon->gameObject()->SetActive(shown);
  if (goStarGroup) {
    goStarGroup->SetActive(shown);
    engine::Transform* stars = goStarGroup->transform();
    // Stars with an index below tier turn bronze, the rest stay dull: tier 2 colours stars 0 and
    // 1.
    for (int32_t j = 0; j < stars->childCount(); ++j) {
      engine::Transform* star = stars->GetChild(j);
      if (engine::ui::Image* img = star->gameObject()->GetComponent<engine::ui::Image>())
        img->SetColor(j < tier ? engine::Color(205 / 255.0f, 127 / 255.0f, 51 / 255.0f, 1)
                               : engine::Color(179 / 255.0f, 169 / 255.0f, 138 / 255.0f, 1));
    }
  }
  if (txtMakeCount) {
    txtMakeCount->gameObject()->SetActive(shown);
    txtMakeCount->SetText(makeCount == 0 ? std::string("-") : std::to_string(makeCount));
  }
  if (!shown) {
    if (imgBg) imgBg->SetColor(engine::Color(196 / 255.0f, 180 / 255.0f, 133 / 255.0f, 1));
    return;
  }
  if (imgIcon) imgIcon->SetSprite(Assets::GetBlockUnitSprite(blockId, 0));
  const UserBlockData* b = UserDataManager::GetUserBlockData(blockId);
  const BlockInfoDataRow* info = b ? b->infoData() : nullptr;
  // Without a profile entry or its table row the background keeps the colour of the previous fill.
  if (imgBg && info) imgBg->SetColor(Assets::GetAbilityBgColor(info->blockType));
}

// A null log still draws the row: it keeps its rank and blanks the rest.
void ItemPlayLog::SetInfo(int32_t rank, UserPlayLog* log) {
  if (txtRank) txtRank->SetText(economy_rules::RankText(rank));
  if (!log) {
    if (txtDay) txtDay->SetText("-");
    if (goNew) goNew->SetActive(false);
    for (auto& cell : blockInfoList)
      if (cell) cell->SetInfo(0, 0, 0);
    return;
  }
  if (txtDay) txtDay->SetText(std::to_string(log->day));
  if (goNew) goNew->SetActive(log->isNew);
  // Cleared only after the badge has read it, so the mark shows on one fill and is gone on the
  // next.
  log->isNew = false;
  // Cell i shows block i of the log with its count.
  for (size_t i = 0; i < blockInfoList.size(); ++i) {
    if (!blockInfoList[i]) continue;
    // The count list may be shorter than the row; cells past its end get 0, which is written as a
    // dash.
    const int32_t count = i < log->blockMakeCountList.size() ? log->blockMakeCountList[i] : 0;
    blockInfoList[i]->SetInfo(static_cast<int32_t>(i), 1, count);
  }
}

void PanelPlayLog::SetInfo() {
  gameObject()->SetActive(true);
  auto& logs = UserDataManager::LoadPlayLog();
  // Ranks start at 1, so logs[0] becomes rank 1. With 3 logs and 5 rows, rows 3 and 4 get null;
  // logs beyond the last row are not shown.
  for (size_t i = 0; i < playLogList.size(); ++i)
    if (playLogList[i]) playLogList[i]->SetInfo(static_cast<int32_t>(i) + 1, i < logs.size() ? logs[i].get() : nullptr);
}

void PanelPlayLog::OnClick_Close() {
  gameObject()->SetActive(false);
  HapticWrapper::Haptic(HapticTypes::Selection);
}

engine::GameObject* PanelPlayLog::Build(engine::Transform* parent, int32_t rows, int32_t cells) {
  engine::GameObject* root = uibuild::Fill("PanelPlayLog", parent);
  uibuild::AddImage(root, engine::Color(0.1f, 0.1f, 0.15f, 0.95f), true);
  auto* panel = root->AddComponent<PanelPlayLog>();
  for (int32_t r = 0; r < rows; ++r) {
    // Rows of height 100 step down by 110 from y 300, so row 4 sits at -140.
    engine::GameObject* row = uibuild::Node("playLog" + std::to_string(r), root->transform(), {640, 100}, {0, 300.0f - 110.0f * r});
    auto* item = row->AddComponent<ItemPlayLog>();
    item->txtRank = econbuild::Label(row->transform(), "txtRank", {80, 40}, {-280, 0}, 24);
    item->txtDay = econbuild::Label(row->transform(), "txtDay", {80, 40}, {-200, 0}, 24);
    item->goNew = econbuild::Label(row->transform(), "goNew", {60, 30}, {-200, 35}, 16, "NEW")->gameObject();
    for (int32_t c = 0; c < cells; ++c) {
      // Cells of width 80 step by 90 from x -100, so cell 4 sits at 260.
      engine::GameObject* cell = uibuild::Node("block" + std::to_string(c), row->transform(), {80, 90}, {-100.0f + 90.0f * c, 0});
      auto* info = cell->AddComponent<ItemBlockLogInfo>();
      info->imgBg = uibuild::AddImage(cell);
      info->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", cell->transform(), {60, 60}, {0, 10}));
      info->txtMakeCount = econbuild::Label(cell->transform(), "txtMakeCount", {80, 24}, {0, -32}, 18);
      info->goStarGroup = uibuild::Node("goStarGroup", cell->transform(), {80, 12}, {0, 40});
      for (int32_t s = 0; s < 3; ++s)
        uibuild::AddImage(uibuild::Node("star" + std::to_string(s), info->goStarGroup->transform(), {12, 12}, {-20.0f + 20.0f * s, 0}));
      item->blockInfoList.emplace_back(info);
    }
    panel->playLogList.emplace_back(item);
  }
  econbuild::Button(root->transform(), "btnPlayLogClose", "X", {70, 70}, {300, 580},
                    engine::Delegate<>::Bind(panel, &PanelPlayLog::OnClick_Close), engine::Color(0.55f, 0.25f, 0.2f, 1));
  root->SetActive(false);
  return root;
}

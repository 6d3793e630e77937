/*
 * Declares the panel, its rows and their cells, each level filling the one below through its own
 * SetInfo.
 */
#pragma once
// The title screen's play-log page: the best runs of the app run, one row each.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"

class UserPlayLog;

class ItemBlockLogInfo : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtMakeCount;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::Image> imgIcon;
  // Its children are the stars, coloured by their index.
  engine::GameObject* goStarGroup = nullptr;
  // Last blockId given, including 0 for an empty cell.
  int32_t id = 0;
  void SetInfo(int32_t blockId, int32_t tier, int32_t makeCount);
};

class ItemPlayLog : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtRank;
  engine::Ref<engine::ui::Text> txtDay;
  std::vector<engine::Ref<ItemBlockLogInfo>> blockInfoList;
  engine::GameObject* goNew = nullptr;
  // log may be null; otherwise its isNew flag is cleared.
  void SetInfo(int32_t rank, UserPlayLog* log);
};

class PanelPlayLog : public engine::Behaviour {
 public:
  std::vector<engine::Ref<ItemPlayLog>> playLogList;
  void SetInfo();
  void OnClick_Close();
  // Returns the root inactive; SetInfo activates it.
  static engine::GameObject* Build(engine::Transform* parent, int32_t rows = 5, int32_t cells = 5);
};

#pragma once
// The local notifications' list popup: the seven kinds' switches one by one, and all at once.
#include <cstdint>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/popup_base.h"

// One row of the notification list: a kind and its check box.
class CellNotice : public engine::Behaviour {
 public:
  struct CellNoticeData {
    int32_t id = 0;
    int32_t textId = 0;
  };
  // Redraws every row that exists.
  static inline engine::Action<> UpdateInfo;

  CellNoticeData cachedData;
  engine::Ref<engine::ui::Image> imgCheck;
  engine::Ref<engine::ui::Text> text;
  engine::Sprite sprCheckBoxOn, sprCheckBoxOff;

  void DisplayItem(const CellNoticeData& data);
  void SetCheckSprite();
  void OnClick();
  void OnDestroy() override;
  bool checked() const { return checked_; }

 private:
  bool checked_ = false;
};

class PopupNoticeDetail : public PopupBase {
 public:
  engine::Ref<engine::ui::Image> imgNotiAll;
  std::vector<CellNotice::CellNoticeData> notiList;
  std::vector<engine::Ref<CellNotice>> cells;
  engine::Sprite sprCheckBoxOn, sprCheckBoxOff;
  bool mInit = false;
  bool allOn = false;  // what imgNotiAll shows

  void Show(Callback completeEvent, float duration) override;
  void Init();
  void UpdateCheckAll();
  void UpdateNotiList();
  void OnClick_NotiAll();
  void OnClick_Close();
  void OnDestroy() override;
};

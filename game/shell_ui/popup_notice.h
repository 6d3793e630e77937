#pragma once
// The server's notices on the lobby's notice board (opened from the settings popup): one card per
// notice with its title, its text, its picture once fetched and, for a web notice, a button that
// opens its page.
#include <cstdint>
#include <memory>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/popup_base.h"

class NoticeController;
class UINoticeHandler;

// One notice card (the board's card template).
class PopupNotice : public engine::Behaviour {
 public:
  std::shared_ptr<NoticeController> noticeController;
  engine::Ref<engine::ui::Image> testImage;
  engine::Ref<engine::ui::Text> txtTitle, txtText;
  engine::Ref<engine::GameObject> goLink;

  // A card for the notice under the parent, the index-th from the top.
  static PopupNotice* Make(engine::Transform* parent, const std::shared_ptr<NoticeController>& notice, int32_t index);
  static constexpr float kHeight = 220.0f;

  void Start() override;
  void Update() override;
  // The developer log line of the notice.
  void ShowNotice();
  // A web notice's page, https only (its address is outside input).
  void ConnectLink();
};

class PopupNoticeBoard : public PopupBase {
 public:
  engine::Ref<UINoticeHandler> noticeHandler;
  engine::Ref<engine::ui::RectTransform> rtContent;
  engine::Ref<engine::GameObject> goEmpty;

  // The board under the lobby's popup layer.
  static PopupNoticeBoard* Build(engine::Transform* parent);
  // Shows the board (with its back-key entry); the list is asked for while none has come.
  void Open();
  void Show(Callback completeEvent, float duration) override;
  // Reports the notices read and hides the board.
  void OnClick_Close();

 private:
  void OnList();
  bool shown_ = false;
};

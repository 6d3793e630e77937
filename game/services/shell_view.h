#pragma once
// What rules and services show on the app-wide overlay: toasts, the loading spinner and the saving
// mark, the shared message popup, the quest notice, a payment's refusal, an ad's answer, the
// battle's fast-start question and the cloud save's choice. The overlay implements ShellView and
// registers itself when it wakes. With no overlay the calls show nothing; what does not belong to
// the overlay (the back-key lock while the spinner shows, the sound manager's ad mark, the refusal
// sound) still happens, in the shell:: calls below.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/data/enums.h"
#include "game/framework/view_slot.h"

class UserData;

class ShellView {
 public:
  virtual ~ShellView() = default;
  static ShellView* instance() { return ViewSlot<ShellView>::instance(); }

  virtual void ShowToast(const std::string& text) = 0;
  // The spinner's and the saving mark's looks.
  virtual void ShowLoading(bool isShow) = 0;
  virtual void ShowSave(bool isShow) = 0;
  // The shared message popup with one button; closed runs once it has closed. False when there is
  // no popup to show it on.
  virtual bool ShowMessage(const std::string& title, const std::string& content, const std::string& button,
                           std::function<void()> closed) = 0;
  // The shared message popup is open.
  virtual bool IsMessageOpen() const = 0;
  virtual void ShowQuestNoti() = 0;
  // The feedback for a payment that cannot be made.
  virtual void MsgPurchaseFail(CurrencyType type) = 0;
  // The question before a wave that may not start at once; action starts it.
  virtual void ShowFastStartPopup(StageReadyResult result, std::function<void()> action) = 0;
  // The bind flow's choice between the device's and the cloud's profile; false when no screen can
  // ask (chosen is then not called).
  virtual bool ShowDataSelect(std::shared_ptr<UserData> cloud, std::function<void(bool)> chosen) = 0;
  // A scene change is under way (the back key waits).
  virtual bool ChangingNow() const = 0;
  // The back key with nothing to close, in the lobby.
  virtual void ShowQuitPopup() = 0;
};

namespace shell {

void ShowToast(int32_t textId);
void ShowToast(const std::string& text);
// The spinner; while it shows, the back key and the back stack's Undo do nothing.
void SetLoading(bool isShow);
void SetSave(bool isShow);
bool ShowMessage(const std::string& title, const std::string& content, const std::string& button,
                 std::function<void()> closed = {});
bool IsMessageOpen();
void ShowQuestNoti();
void MsgPurchaseFail(CurrencyType type);
// After a rewarded ad answered: the spinner off and the sound manager's ad mark cleared.
void AfterRewardedAd();
// The refusal of an ad that was not watched to its end: toast 1044 and the refusal sound.
void ShowAdNotEarned();

}  // namespace shell

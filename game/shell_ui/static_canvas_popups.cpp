// The app-wide popups the overlay builds on its shared popup. Each follows one pattern: initialise,
// set the close action (as a rule it takes the popup's own back-key entry off the stack, then does
// the popup's cancel work), set the buttons, push one back-key entry, open with the texts.
#include <climits>

#include "engine/application.h"
#include "engine/log.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/framework/module_text.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/home_manager.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/purchase_manager.h"
#include "game/player/user_data_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/shell_view.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"

namespace {

using Callback = std::function<void()>;

std::string T(int32_t id) { return ModuleText::Get(id); }

CommonPopup* Popup() {
  CommonPopup* p = StaticCanvasManager::CommonPopupInstance();
  // Logged here once, so the popup functions can simply return on null.
  if (!p) engine::Debug::LogError("CommonPopup is null");
  return p;
}

// A label button: text and background style.
CommonPopup::ButtonSetup Label(std::string text, int32_t style) {
  // The closure owns its text, so it does not matter when the popup runs the setup.
  return [text = std::move(text), style](UIItemButton* b) { b->SetCond(text)->SetBg(style); };
}

// The close path of the shared popup (its close action, then the close), on a later tap.
Callback ClosePath(CommonPopup* p) {
  // A tap comes later than this call; if the popup is gone by then, the Ref gives null and the tap
  // does nothing.
  engine::Ref<CommonPopup> ref(p);
  return [ref] {
    if (CommonPopup* q = ref.Get()) q->OnClick_Close();
  };
}

// Runs `fn`, then the close path.
Callback ThenClose(CommonPopup* p, Callback fn) {
  engine::Ref<CommonPopup> ref(p);
  // Since `fn` runs while the popup is still open, it must not open the shared popup anew: the
  // close that follows would take that one down.
  return [ref, fn = std::move(fn)] {
    if (fn) fn();
    if (CommonPopup* q = ref.Get()) q->OnClick_Close();
  };
}

// The close action that only takes the popup's own entry off the stack.
Callback PopOwn(CommonPopup* p) {
  engine::Ref<CommonPopup> ref(p);
  return [ref] {
    if (CommonPopup* q = ref.Get()) q->PopOwnEntry();
  };
}

// A back-key entry that runs `fn`, with the popup's identity.
engine::Delegate<> Entry(CommonPopup* p, uintptr_t key, Callback fn) {
  // Stored functions cannot be compared with each other, so popup and key together mark the entry
  // on the stack.
  return engine::Delegate<>::Keyed(p, key, std::move(fn));
}

// The popup object is the same for each entry, so only different keys tell these entries apart.
enum EntryKey : uintptr_t { kStoreQuit = 1, kQuit = 2, kGiveupBack = 3 };

void OpenStoreAndQuit() {
  // The page is requested first, since after Quit there may be no chance to do so.
  engine::Application::OpenURL(StaticCanvasManager::storePageUrl);
  engine::Application::Quit();
}

void SaturatingIncrement(int32_t& v) {
  // Stops at INT32_MAX, because signed overflow is undefined behaviour.
  if (v < INT32_MAX) ++v;
}

}  // namespace

void StaticCanvasManager::AfterRewardedAd() { shell::AfterRewardedAd(); }

void StaticCanvasManager::ShowAdNotEarned() { shell::ShowAdNotEarned(); }

CommonPopup* StaticCanvasManager::ShowCommonPopup(const std::string& title, const std::string& content,
                                                  const engine::Sprite& picture, const std::string& buttonText) {
  CommonPopup* p = Popup();
  if (!p) return nullptr;
  p->InitPopup();
  // Button and close path both end in this action, which keeps the back stack in step with what is
  // on screen.
  p->SetCloseAction(PopOwn(p));
  // An empty button text falls back to text 1013.
  p->SetButton1(Label(buttonText.empty() ? T(1013) : buttonText, 0), ClosePath(p));
  if (picture) p->SetImage(picture, true);
  p->PushBackEntry(p->QuietCloseEntry());
  p->OpenPopup(title, content);
  // The open popup is returned so that the caller can add to it, as StaticCanvasShell::ShowMessage
  // does with its close-complete action.
  return p;
}

void StaticCanvasManager::ShowQuitPopup() {
  CommonPopup* p = Popup();
  if (!p) return;
  p->InitPopup();
  p->SetCloseAction(PopOwn(p));
  // Quits without popping the back entry, as the app ends here; the second button takes the normal
  // close path.
  p->SetButton1(Label(T(1064), 1), [] { engine::Application::Quit(); });
  p->SetButton2(Label(T(1049), 0), ClosePath(p));
  p->PushBackEntry(p->QuietCloseEntry());
  p->OpenPopup(T(1231), T(1232));
}

void StaticCanvasManager::ShowNeedUpdatePopup() {
  CommonPopup* p = Popup();
  if (!p) return;
  p->InitPopup()->SetForce();
  // Close action, button and back key share one function, so no way out of this popup leads back
  // into the game.
  p->SetCloseAction(OpenStoreAndQuit);
  p->SetButton1(Label(T(1064), 0), OpenStoreAndQuit);
  p->PushBackEntry(Entry(p, kStoreQuit, OpenStoreAndQuit));
  p->OpenPopup(T(1224), T(1225));
}

void StaticCanvasManager::ShowRestartPopup() {
  CommonPopup* p = Popup();
  if (!p) return;
  p->InitPopup()->SetForce();
  engine::Ref<CommonPopup> ref(p);
  // The whole restart sits in the close action, so the button needs nothing but the close path.
  p->SetCloseAction([ref] {
    if (CommonPopup* q = ref.Get()) q->PopOwnEntry();
    // Saved before the scene change, so the player's data is written before Home is loaded again.
    UserDataManager::SaveUserData();
    // Material and colour set for an earlier change stay on the curtain, so both are put back
    // before this one.
    SetSceneChangerMaterial(nullptr);
    SetSceneChangeColor(engine::Color::black());
    SceneChange(SceneType::Home, 0.5f, false);
  });
  p->SetButton1(Label(T(1064), 1), ClosePath(p));
  p->PushBackEntry(p->QuietCloseEntry());
  p->OpenPopup(T(1124), T(1131));
}

void StaticCanvasManager::ShowContinuePopup(GameMode mode) {
  CommonPopup* p = Popup();
  if (!p) return;
  // Without a snapshot, or in another mode, `saved` stays empty and the popup still opens, only
  // without that line's text.
  UserIngameData* snapshot = UserDataManager::LoadUserIngameData();
  std::string saved;
  if (snapshot && mode == GameMode::Endless) {
    saved = textfmt::Format(T(1425), T(1259), snapshot->day);
  } else if (snapshot && mode == GameMode::Stage) {
    const StageDataTable* stages = DataManager::stageData();
    // A stage id missing from the table gives an empty name; the day is still shown.
    const StageDataRow* stage = stages ? stages->Get(snapshot->stageId) : nullptr;
    saved = textfmt::Format(T(1425), stage ? T(stage->name()) : std::string(), snapshot->day);
  }
  const std::string content = textfmt::Format(
      "{0}\n\n<size=45><color=#AB9177>{1}</color></size>\n<size=35><color=#8E3D3F>{2}</color></size>\n", T(1024),
      T(1424), saved);

  p->InitPopup()->SetForce();
  engine::Ref<CommonPopup> ref(p);
  // Discarding the saved run: an endless run starts its repair time (saved) before the snapshot goes.
  p->SetCloseAction([ref] {
    if (CommonPopup* q = ref.Get()) q->PopOwnEntry();
    // Loaded again at the tap instead of captured, since the popup may have been open for a while.
    UserIngameData* data = UserDataManager::LoadUserIngameData();
    if (data && data->gameMode == static_cast<int32_t>(GameMode::Endless)) {
      if (UserData* user = UserDataManager::userData()) {
        // Counts from server time: with a repair time of 600 seconds, a run discarded at 12:00:00
        // gives 12:10:00.
        user->endlessModeTime = Infra::serverTime().AddSeconds(ConfigData::endlessModeRepairTime);
        UserDataManager::SaveUserData();
      }
    }
    UserDataManager::DeleteIngameData();
  });
  p->SetButton1(Label(T(1049), 1), ClosePath(p));
  p->SetButton2(Label(T(1013), 4), [ref, mode] {
    CommonPopup* q = ref.Get();
    if (!q) return;
    // Popped by hand, because the close action that would do it is removed two lines below.
    q->PopOwnEntry();
    // Set before the game start calls, so that they already run with it.
    Global::isContinue = true;
    // The close action discards the saved run. Left in place, OnClick_Close at the end would
    // delete the very run being continued.
    q->SetCloseAction(nullptr);
    HomeManager* home = HomeManager::instance();
    // Without a HomeManager no game starts, but the popup still closes and the saved run is kept.
    if (!home) engine::Debug::LogError("HomeManager is null");
    if (home && mode == GameMode::Endless) {
      home->GameStartEndless();
    } else if (home && mode == GameMode::Stage) {
      UserIngameData* data = UserDataManager::LoadUserIngameData();
      // Passes null when the saved run can no longer be loaded.
      home->GameStart(data ? UserDataManager::GetUserStageData(data->stageId) : nullptr);
    }
    q->OnClick_Close();
  });
  p->PushBackEntry(p->QuietCloseEntry());
  p->OpenPopup(T(1020), content);
}

void StaticCanvasManager::ShowQuestRefreshPopup(std::function<void()> action) {
  CommonPopup* p = Popup();
  if (!p) return;
  // Static, so the button callbacks can use both strings without capturing them and long after
  // this function has returned.
  static const std::string kPlacement = "物品_任务刷新广告";
  static const std::string kType = "物品";
  uibuild::PlaySfx("sfx_ui_move");
  PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kPlacement, kType);
  UserData* user = UserDataManager::userData();
  // Without user data the price counts as not payable.
  const bool payable = user && user->IsPayable(CurrencyType::ViewAd, ConfigData::questRefreshPrice);
  p->InitPopup();
  engine::Ref<CommonPopup> ref(p);
  p->SetCloseAction([ref] {
    uibuild::PlaySfx("sfx_ui_move2");
    if (CommonPopup* q = ref.Get()) q->PopOwnEntry();
  });
  p->SetButton1(
      [payable](UIItemButton* b) { b->SetPrice(CurrencyType::Ad, 0, T(1013), payable)->SetBg(17); },
      [ref, action] {
        PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kPlacement, kType);
        PelorinReporter::SetReportAd(kPlacement, kType);
        // The spinner goes up before the ad is requested, so it is already there while the player
        // waits for the ad.
        SetLoading(true);
        AdWrapper::Inst()->ShowAd(AdType::ResetQuest, [ref, action](bool earned) {
          // No ad view is counted for the refresh.
          if (!PurchaseManager::AdAnswered(earned)) return;
          if (action) action();
          if (CommonPopup* q = ref.Get()) q->OnClick_Close();
        });
      });
  p->PushBackEntry(p->QuietCloseEntry());
  p->OpenPopup(T(1298), T(1299));
}

void StaticCanvasManager::ShowGiveupPopup(std::function<void()> noAction, std::function<void()> yesAction) {
  CommonPopup* p = Popup();
  if (!p) return;
  p->InitPopup();
  engine::Ref<CommonPopup> ref(p);
  // Closing counts as "no": the entry leaves the stack first, then the caller's noAction runs.
  p->SetCloseAction([ref, noAction] {
    if (CommonPopup* q = ref.Get()) q->PopOwnEntry();
    if (noAction) noAction();
  });
  p->SetButton1(Label(T(1064), 1), [ref, yesAction] {
    // Empties the whole back stack, this popup's entry included, so nothing has to be popped
    // afterwards.
    CommandManager::Clear();
    // ClosePopup instead of OnClick_Close: the close path would run the close action and with it
    // noAction, although the player chose yes.
    if (CommonPopup* q = ref.Get()) q->ClosePopup();
    if (yesAction) yesAction();
  });
  // The back step has already taken this entry off the stack, so it closes directly and calls
  // noAction once, without the close action.
  p->PushBackEntry(Entry(p, kGiveupBack, [ref, noAction] {
    if (CommonPopup* q = ref.Get()) q->ClosePopup();
    if (noAction) noAction();
  }));
  p->OpenPopup(T(1019), T(1063));
}

void StaticCanvasManager::ShowEventTokenChargePopup() {
  CommonPopup* p = Popup();
  if (!p) return;
  static const std::string kPlacement = "内容_获得挑战模式机会";
  static const std::string kType = "内容";
  PelorinReporter::ReportAd(PelorinReporter::kButtonShowEvent, kPlacement, kType);
  UserData* user = UserDataManager::userData();
  // Without user data the views count as used up, which makes `left` 0 and the offer not payable.
  const int32_t viewed = user ? user->dailyEventStageTokenAdViewCount : ConfigData::eventStageTokenAdCountMax;
  // With a daily limit of 3 and 1 view used, `left` is 2 and the button shows 2/1.
  const int32_t left = ConfigData::eventStageTokenAdCountMax - viewed;
  const bool payable = viewed < ConfigData::eventStageTokenAdCountMax;
  p->InitPopup();
  p->SetCloseAction(PopOwn(p));
  engine::Ref<CommonPopup> ref(p);
  p->SetButton1(
      [left, payable](UIItemButton* b) {
        b->SetPrice(CurrencyType::Ad, textfmt::Format("{0}/1", left), T(1320), payable)->SetBg(8);
      },
      [ref, payable] {
        // A tap with no views left gets a toast; the popup stays open and no ad is requested.
        if (!payable) {
          ShowToast(1115);
          return;
        }
        PelorinReporter::ReportAd(PelorinReporter::kButtonClickEvent, kPlacement, kType);
        PelorinReporter::SetReportAd(kPlacement, kType);
        SetLoading(true);
        AdWrapper::Inst()->ShowAd(AdType::EventStageToken, [ref](bool earned) {
          if (!PurchaseManager::AdAnswered(earned)) return;
          // Looked up again, because the ad's answer arrives long after the popup was opened.
          if (UserData* u = UserDataManager::userData()) {
            PurchaseManager::CountAdView();
            // Guarded twice: the sum cannot overflow at INT32_MAX, and the result is capped at the
            // maximum. With a maximum of 5, 4 becomes 5 and 5 stays 5.
            u->eventStageToken = std::min(u->eventStageToken < INT32_MAX ? u->eventStageToken + 1 : INT32_MAX,
                                          ConfigData::eventStageTokenMaxCount);
            SaturatingIncrement(u->dailyEventStageTokenAdViewCount);
            UserDataManager::SaveUserData();
          }
          // The hook may be unset. It runs before the popup closes, so the token display is asked
          // to update first.
          if (UIItemEventStageToken::refresh) UIItemEventStageToken::refresh();
          if (CommonPopup* q = ref.Get()) q->OnClick_Close();
        });
      });
  p->PushBackEntry(p->QuietCloseEntry());
  p->OpenPopup(T(1318), "\n" + T(1319) + "\n");
}

void StaticCanvasManager::ShowAllowNotiPopup(LocalNotiType type) {
  int32_t contentId = 0, nameId = 0;
  // Picks the texts before the popup is touched, so an unhandled type logs and returns without
  // disturbing a popup already on screen.
  switch (type) {
    case LocalNotiType::Endless: contentId = 7512, nameId = 1345; break;
    case LocalNotiType::Challenge: contentId = 7513, nameId = 1404; break;
    default:
      engine::Debug::LogError("처리되지 않음 : " + std::string(EnumName(type)));
      return;
  }
  CommonPopup* p = Popup();
  if (!p) return;
  p->InitPopup();
  p->SetCloseAction(PopOwn(p));
  // Only this button switches the notification on; the second one and the close path leave the
  // setting alone.
  p->SetButton1(Label(T(1064), 0), ThenClose(p, [type, nameId] {
                  ShowToast(textfmt::Format(T(1439), T(nameId)));
                  Global::SetLocalNoti(type, true);
                }));
  p->SetButton2(Label(T(1049), 1), ClosePath(p));
  p->PushBackEntry(p->QuietCloseEntry());
  p->OpenPopup(T(1104), T(contentId));
}

void StaticCanvasManager::ShowFastStartPopup(StageReadyResult result, std::function<void()> action) {
  int32_t reasonId = 0;
  // Only these two results have a reason text; any other logs an error and `action` is dropped.
  switch (result) {
    case StageReadyResult::Tile: reasonId = 1441; break;
    case StageReadyResult::Trader: reasonId = 1442; break;
    default:
      engine::Debug::LogError("처리되지 않음 : " + std::string(EnumName(result)));
      return;
  }
  CommonPopup* p = Popup();
  if (!p) return;
  p->InitPopup();
  p->SetCloseAction(PopOwn(p));
  // The action starts first and the popup closes after it; closing by other ways does not run the
  // action.
  p->SetButton1(Label(T(1064), 0), ThenClose(p, action));
  p->PushBackEntry(p->QuietCloseEntry());
  // Line breaks are replaced after formatting, so marks inside the inserted reason are converted
  // too.
  p->OpenPopup(T(1029), ModuleText::ReplaceLineBreaks(textfmt::Format(T(1440), T(reasonId))));
}

void StaticCanvasManager::ShowDisassemblePopup(int32_t itemCount, const std::string& material, bool warning,
                                               std::function<void()> action) {
  CommonPopup* p = Popup();
  if (!p) return;
  p->InitPopup();
  p->SetCloseAction(PopOwn(p));
  engine::Ref<CommonPopup> ref(p);
  // Closes before acting, the reverse of ThenClose, so `action` may open the shared popup again
  // without having it closed at once.
  p->SetButton1(Label(T(1013), 0), [ref, action] {
    if (CommonPopup* q = ref.Get()) q->OnClick_Close();
    if (action) action();
  });
  p->SetButton2(Label(T(1435), 1), ClosePath(p));
  p->PushBackEntry(p->QuietCloseEntry());
  // Without a warning the third placeholder is filled with an empty string.
  p->OpenPopup(T(1458), ModuleText::ReplaceLineBreaks(
                            textfmt::Format(T(1459), itemCount, material, warning ? T(1460) : std::string())));
}

namespace {
// A forced notice whose button, close action and back key all quit the app.
void ShowForcedQuit(const std::string& title, const std::string& content) {
  CommonPopup* p = Popup();
  if (!p) return;
  // One lambda without captures serves as close action, button and back entry alike. None of them
  // pops the stack, since the app ends.
  auto quit = [] { engine::Application::Quit(); };
  p->InitPopup()->SetForce();
  p->SetCloseAction(quit);
  p->SetButton1(Label(T(1231), 0), quit);
  p->PushBackEntry(Entry(p, kQuit, quit));
  p->OpenPopup(title, content);
}
}  // namespace

void StaticCanvasManager::ShowSessionConflictPopup() { ShowForcedQuit(T(1471), T(1472)); }

void StaticCanvasManager::ShowBanPopup(const std::string& reason) {
  // An empty reason drops the blank line as well, leaving the plain text.
  ShowForcedQuit(T(1471), reason.empty() ? T(1473) : textfmt::Format("{0}\n\n{1}", T(1473), reason));
}

void StaticCanvasManager::ShowQuickCompleteUseGem(int32_t titleId, int32_t textId, int32_t price,
                                                  std::function<void()> action) {
  // The popup works with the lobby's currency bar, so in other scenes it does not open and
  // `action` is not run.
  if (Global::currentSceneType != SceneType::Home) return;
  CommonPopup* p = Popup();
  if (!p) return;
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  if (lobby && lobby->currency) lobby->currency->Show();
  UserData* user = UserDataManager::userData();
  // Decides how the price looks when the popup opens; the tap checks again.
  const bool payable = user && user->IsPayable(CurrencyType::Gem, price);
  p->InitPopup();
  engine::Ref<CommonPopup> ref(p);
  p->SetCloseAction([ref] {
    if (CommonPopup* q = ref.Get()) q->PopOwnEntry();
    if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateUIState(-1);
  });
  p->SetButton1(
      [price, payable](UIItemButton* b) { b->SetPrice(CurrencyType::Gem, price, T(1013), payable)->SetBg(2); },
      [ref, price, action] {
        UserData* u = UserDataManager::userData();
        // The balance may have changed while the popup was open, so it is tested again right
        // before paying.
        if (u && u->IsPayable(CurrencyType::Gem, price)) {
          uibuild::PlaySfx("sfx_select_btn");
          // The gems are taken before the action runs; the popup closes last.
          u->UseCurrency(CurrencyType::Gem, price);
          if (action) action();
          if (CommonPopup* q = ref.Get()) q->OnClick_Close();
          return;
        }
        uibuild::PlaySfx("sfx_ui_btn_disable2");
        // The failed tap leaves the popup open and shows the gem toast.
        MsgPurchaseFail(CurrencyType::Gem);
      });
  // The back key takes the close path; the entry leaves the stack once (the back step took it).
  p->PushBackEntry(p->ClosePathEntry());
  p->OpenPopup(T(titleId), T(textId));
}

void StaticCanvasManager::ShowLackOfCurrencyPopup(const std::string& currencyName, int32_t titleId, int32_t contentId,
                                                  std::function<void()> shopAction) {
  StaticCanvasManager* m = instance();
  CommonPopup* p = Popup();
  if (!m || !p) return;
  // Another message may be on the shared popup. It is closed by its own close path first, so its
  // back entry is gone before InitPopup starts over.
  if (p->isShow) p->OnClick_Close();
  // Cleared for each showing, as a move to the shop leaves the flag true.
  m->goingToShop_ = false;
  p->InitPopup();
  engine::Ref<CommonPopup> ref(p);
  engine::Ref<StaticCanvasManager> self(m);
  // On the way to the shop the whole back stack is undone; a plain close removes just this popup's
  // entry.
  p->SetCloseAction([ref, self] {
    StaticCanvasManager* mm = self.Get();
    if (mm && mm->goingToShop_) {
      CommandManager::UndoAll();
    } else if (CommonPopup* q = ref.Get()) {
      q->PopOwnEntry();
    }
  });
  // Runs once the popup has closed. Only a tap on the shop button goes further; a plain close
  // returns here.
  p->SetCloseCompleteAction([self, shopAction] {
    StaticCanvasManager* mm = self.Get();
    if (!mm || !mm->goingToShop_) return;
    // A move still waiting is stopped, so the shop action does not run twice.
    mm->StopCoroutine(mm->shopMove_);
    mm->shopMove_ = mm->StartCoroutine(mm->CoShopMove(shopAction));
  });
  p->SetButton1(Label(T(1305), 0), [ref, self] {
    // Must be set before the close, because both close actions read it.
    if (StaticCanvasManager* mm = self.Get()) mm->goingToShop_ = true;
    if (CommonPopup* q = ref.Get()) q->OnClick_Close();
  });
  p->PushBackEntry(p->QuietCloseEntry());
  p->OpenPopup(textfmt::Format(T(titleId), currencyName), T(contentId));
}

engine::Routine StaticCanvasManager::CoShopMove(std::function<void()> shopAction) {
  co_await engine::WaitForSeconds(0.1f);
  // The handle is released before the action, so a move started from inside it would not have its
  // own handle wiped afterwards.
  shopMove_.Reset();
  if (shopAction) shopAction();
}

void StaticCanvasManager::MsgPurchaseFail(CurrencyType type) {
  switch (type) {
    case CurrencyType::Coin: {
      UserData* user = UserDataManager::userData();
      // Below the shop's unlock level, or without user data, there is no shop to send the player
      // to, so a toast is shown instead.
      if (!user || user->level < ConfigData::unlockLevelShop) {
        ShowToast(1000);
        return;
      }
      ShowLackOfCurrencyPopup(T(1176), 1303, 1304, [] {
        // The lobby is looked up when the move happens, not now, as it may be gone by then.
        if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->MoveCoinShop();
      });
      return;
    }
    case CurrencyType::Gem: ShowToast(1004); return;
    case CurrencyType::Cash: ShowToast(1181); return;
    case CurrencyType::Ad: ShowToast(1115); return;
    case CurrencyType::Honor: ShowToast(1400); return;
    case CurrencyType::Iron: ShowToast(1478); return;
    // Other currencies give no feedback.
    default: return;
  }
}

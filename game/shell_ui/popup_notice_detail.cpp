/*
 * Shows a popup with a check box for each notification kind and one box for all of them, and
 * writes taps straight to Global, which holds the switches. Rows and popup keep only a copy of
 * what they last drew. Two static actions carry the redraw: PopupSetting::InvokeUpdateInfo reaches
 * this popup's UpdateCheckAll, which invokes CellNotice::UpdateInfo to reach the rows. Init has to
 * run before the rows can be filled, so Show calls it first.
 */
#include "game/shell_ui/popup_notice_detail.h"

#include "engine/ui/selectable.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/popup_setting.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;

namespace {

void Sfx(const char* key) {
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX(key);
}

}  // namespace

void CellNotice::DisplayItem(const CellNoticeData& data) {
  // Stored first, because SetCheckSprite looks the switch up by cachedData.id.
  cachedData = data;
  if (ui::Text* t = text.Get()) t->SetText(ModuleText::Get(data.textId));
  SetCheckSprite();
}

void CellNotice::SetCheckSprite() {
  checked_ = Global::GetLocalNoti(cachedData.id);
  if (ui::Image* i = imgCheck.Get()) i->SetSprite(checked_ ? sprCheckBoxOn : sprCheckBoxOff);
}

void CellNotice::OnClick() {
  Sfx("sfx_toggle");
  // The new value is the opposite of what Global holds now, not of checked_, which is just the
  // state last drawn.
  Global::SetLocalNoti(cachedData.id, !Global::GetLocalNoti(cachedData.id));
  HapticWrapper::Haptic(HapticTypes::Selection);
  UpdateInfo.Invoke();
  PopupSetting::InvokeUpdateInfo.Invoke();
}

// The action is static and outlives the row, so a row left subscribed would be called after its
// destruction.
void CellNotice::OnDestroy() { UpdateInfo -= engine::Delegate<>::Bind(this, &CellNotice::SetCheckSprite); }

void PopupNoticeDetail::Show(Callback completeEvent, float duration) {
  PopupBase::Show(std::move(completeEvent), duration);
  Init();
  UpdateNotiList();
  UpdateCheckAll();
}

void PopupNoticeDetail::Init() {
  // Show comes here on each opening; a second pass would add another set of rows and
  // subscriptions.
  if (mInit) return;
  mInit = true;
  sprCheckBoxOn = Assets::GetSprite("UI/Icon/ui_icon_check_00");
  sprCheckBoxOff = Assets::GetSprite("UI/BG/ui_checktbox_off");
  PopupSetting::InvokeUpdateInfo += engine::Delegate<>::Bind(this, &PopupNoticeDetail::UpdateCheckAll);
  static const int32_t labels[7] = {1105, 1106, 1107, 1108, 1344, 1345, 1404};
  engine::Transform* body = rtBody ? rtBody->transform() : transform();
  engine::GameObject* all = uibuild::Node("btnNotiAll", body, {60, 60}, {-220, 250});
  imgNotiAll = uibuild::AddImage(all, engine::Color::white(), true);
  uibuild::AddButton(all, engine::Delegate<>::Bind(this, &PopupNoticeDetail::OnClick_NotiAll));
  for (int32_t k = 0; k < 7; ++k) {
    notiList.push_back({k, labels[k]});
    // Rows go down from y 170 in steps of 70, so the seventh (k = 6) sits at 170 - 420 = -250.
    engine::GameObject* row = uibuild::Node("CellNotice" + std::to_string(k), body, {520, 60}, {0, 170.0f - 70.0f * k});
    auto* cell = row->AddComponent<CellNotice>();
    cell->sprCheckBoxOn = sprCheckBoxOn;
    cell->sprCheckBoxOff = sprCheckBoxOff;
    engine::GameObject* box = uibuild::Node("imgCheck", row->transform(), {50, 50}, {-220, 0});
    cell->imgCheck = uibuild::AddImage(box, engine::Color::white(), true);
    uibuild::AddButton(box, engine::Delegate<>::Bind(cell, &CellNotice::OnClick));
    cell->text = uibuild::AddText(uibuild::Node("text", row->transform(), {400, 50}, {40, 0}), 24);
    CellNotice::UpdateInfo += engine::Delegate<>::Bind(cell, &CellNotice::SetCheckSprite);
    cells.emplace_back(cell);
  }
  if (ui::Button* close = popupframe::CloseButton(this))
    close->onClick += engine::Delegate<>::Bind(this, &PopupNoticeDetail::OnClick_Close);
  UpdateCheckAll();
}

void PopupNoticeDetail::UpdateNotiList() {
  // cells and notiList are filled in the same loop of Init, so an index means the same kind in
  // both.
  for (size_t i = 0; i < cells.size() && i < notiList.size(); ++i)
    if (CellNotice* c = cells[i].Get()) c->DisplayItem(notiList[i]);
}

void PopupNoticeDetail::UpdateCheckAll() {
  CellNotice::UpdateInfo.Invoke();
  // Read again after each change, so turning off a single kind also updates the common box.
  allOn = Global::GetAllLocalNoti();
  if (ui::Image* i = imgNotiAll.Get()) i->SetSprite(allOn ? sprCheckBoxOn : sprCheckBoxOff);
}

void PopupNoticeDetail::OnClick_NotiAll() {
  Sfx("sfx_toggle");
  Global::SetAllLocalNoti(!Global::GetAllLocalNoti());
  HapticWrapper::Haptic(HapticTypes::Selection);
  PopupSetting::InvokeUpdateInfo.Invoke();
}

void PopupNoticeDetail::OnClick_Close() {
  // A popup that is not shown must not pop a command, since the one on top would not be its own.
  if (!isShow()) return;
  CommandManager::Pop();
  Hide([] {
    if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->UpdateCurrentPanel();
  }, 0.2f);
}

void PopupNoticeDetail::OnDestroy() {
  PopupSetting::InvokeUpdateInfo -= engine::Delegate<>::Bind(this, &PopupNoticeDetail::UpdateCheckAll);
}

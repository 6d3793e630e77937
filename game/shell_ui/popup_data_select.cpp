/*
 * Lets the player pick one of two save cards, the loaded profile or the one passed in, and reports
 * the pick through a callback. SetInfo builds the widgets on first use, turns the command manager
 * off, keeps the callback and fills the cards. A click on a card just changes selectType and
 * repaints both cards. The confirm button turns the manager on again, hides the popup and passes
 * the result on, so SetInfo has to run before a confirmation can reach a caller.
 */
#include "game/shell_ui/popup_data_select.h"

#include <string>
#include <utility>

#include "engine/ui/selectable.h"
#include "game/framework/module_text.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/ui_build.h"

namespace {

using engine::Color;
constexpr int32_t kTextDevice = 51501;
constexpr int32_t kTextCloud = 51502;
constexpr int32_t kTextConfirm = 51503;

void Paint(engine::ui::Graphic* g, Color c) {
  if (g) g->SetColor(c);
}

}  // namespace

// ---- card ----

void UIItemAccountData::SetInfo(int32_t level, int32_t gem, int32_t coin) {
  if (auto* t = txtLevel.Get()) t->SetText(std::to_string(level));
  if (auto* t = txtGem.Get()) t->SetText(std::to_string(gem));
  if (auto* t = txtCoin.Get()) t->SetText(std::to_string(coin));
}

// Recolours the whole card for one state. An unchosen card's check mark takes the colour of the
// inner panel, so it fades into the card instead of being switched off; its shadow is disabled
// too, or the outline of the mark would still show.
void UIItemAccountData::SetSelect(bool isSelect) {
  const Color inner = isSelect ? Color::FromBytes(127, 185, 163) : Color::FromBytes(215, 193, 147);
  Paint(txtTitle.Get(), isSelect ? Color::FromBytes(3, 56, 42) : Color::FromBytes(93, 63, 44));
  Paint(imgTitle.Get(), isSelect ? Color::FromBytes(150, 255, 211) : Color::FromBytes(255, 204, 141));
  Paint(imgBg.Get(), isSelect ? Color::FromBytes(170, 252, 255) : Color::white());
  Paint(imgInnerBg.Get(), inner);
  Paint(imgCheckMark.Get(), isSelect ? Color::FromBytes(23, 255, 0) : inner);
  if (auto* s = checkMarkShadow.Get()) s->SetEnabled(isSelect);
}

UIItemAccountData* UIItemAccountData::Build(engine::Transform* parent, const std::string& name, engine::Vector2 pos) {
  engine::GameObject* root = uibuild::Node(name, parent, {250, 360}, pos);
  auto* card = root->AddComponent<UIItemAccountData>();
  card->imgBg = uibuild::AddImage(root, Color::white(), true);
  engine::GameObject* inner = uibuild::Node("imgInnerBg", root->transform(), {230, 240}, {0, -40});
  card->imgInnerBg = uibuild::AddImage(inner);
  engine::GameObject* title = uibuild::Node("imgTitle", root->transform(), {230, 60}, {0, 140});
  card->imgTitle = uibuild::AddImage(title);
  card->txtTitle = uibuild::AddText(uibuild::Fill("txtTitle", title->transform()), 26);
  const char* rows[] = {"txtLevel", "txtGem", "txtCoin"};
  engine::Ref<engine::ui::Text>* into[] = {&card->txtLevel, &card->txtGem, &card->txtCoin};
  // The two arrays run in step, so a name and its field must share an index. The rows sit 60 apart
  // around the panel's centre: y is 70, 10 and -50 for i = 0, 1 and 2.
  for (int i = 0; i < 3; ++i)
    *into[i] = uibuild::AddText(uibuild::Node(rows[i], inner->transform(), {200, 50}, {0, 70.0f - 60.0f * i}), 26);
  engine::GameObject* mark = uibuild::Node("imgCheckMark", root->transform(), {50, 50}, {95, 150});
  card->imgCheckMark = uibuild::AddImage(mark);
  card->checkMarkShadow = mark->AddComponent<engine::ui::Shadow>();
  return card;
}

// ---- popup ----

void PopupDataSelect::EnsureBuilt() {
  // Cards that still exist are reused, so a later SetInfo adds no second set of cards and buttons.
  if (itemCurrentData.Get() && itemTargetData.Get()) return;
  engine::ui::RectTransform* body = rtBody.Get();
  // Without a body the widgets hang directly under the popup.
  engine::Transform* parent = body ? static_cast<engine::Transform*>(body) : transform();
  // The choice has no way out but a confirmed choice.
  if (engine::Transform* close = parent->Find("btnClose")) close->gameObject()->SetActive(false);
  itemCurrentData = UIItemAccountData::Build(parent, "itemCurrentData", {-140, 40});
  itemTargetData = UIItemAccountData::Build(parent, "itemTargetData", {140, 40});
  if (auto* t = itemCurrentData->txtTitle.Get()) t->SetText(ModuleText::Get(kTextDevice));
  if (auto* t = itemTargetData->txtTitle.Get()) t->SetText(ModuleText::Get(kTextCloud));
  // The click handlers hold this reference and test it before the call, so a click does nothing
  // once the popup is gone.
  engine::Ref<PopupDataSelect> self(this);
  uibuild::AddButton(itemCurrentData->gameObject(), engine::Delegate<>::Owned(this, [self] {
                       if (auto* p = self.Get()) p->OnClick_SelectCurrent();
                     }));
  uibuild::AddButton(itemTargetData->gameObject(), engine::Delegate<>::Owned(this, [self] {
                       if (auto* p = self.Get()) p->OnClick_SelectTarget();
                     }));
  engine::GameObject* confirm = uibuild::Node("btnConfirm", parent, {240, 80}, {0, -280});
  uibuild::AddImage(confirm, Color(0.3f, 0.6f, 0.35f, 1), true);
  uibuild::AddButton(confirm, engine::Delegate<>::Owned(this, [self] {
                       if (auto* p = self.Get()) p->OnClick_Confirm();
                     }));
  uibuild::AddText(uibuild::Fill("txtConfirm", confirm->transform()), 28)->SetText(ModuleText::Get(kTextConfirm));
}

// Does not reset selectType, so a choice made in an earlier opening is marked again and can be
// confirmed at once. A side without a profile is skipped and its card keeps the texts it had.
void PopupDataSelect::SetInfo(std::shared_ptr<UserData> targetData, std::function<void(bool)> selectCallback) {
  EnsureBuilt();
  // Stays off until OnClick_Confirm turns it on again.
  if (CommandManager* c = CommandManager::instance()) c->isEnable = false;
  onSelectCallback = std::move(selectCallback);
  target_ = std::move(targetData);
  if (const UserData* u = UserDataManager::userData()) itemCurrentData->SetInfo(u->level, u->gem, u->coin);
  if (target_) itemTargetData->SetInfo(target_->level, target_->gem, target_->coin);
  UpdateInfo();
}

void PopupDataSelect::UpdateInfo() {
  if (auto* c = itemCurrentData.Get()) c->SetSelect(selectType == SelectType::Current);
  if (auto* t = itemTargetData.Get()) t->SetSelect(selectType == SelectType::Target);
}

void PopupDataSelect::OnClick_SelectCurrent() {
  selectType = SelectType::Current;
  UpdateInfo();
}

void PopupDataSelect::OnClick_SelectTarget() {
  selectType = SelectType::Target;
  UpdateInfo();
}

void PopupDataSelect::OnClick_Confirm() {
  if (selectType == SelectType::None) return;
  if (CommandManager* c = CommandManager::instance()) c->isEnable = true;
  Hide(nullptr, 0.2f);
  // The callback is moved out and the member cleared before the call. A second confirmation then
  // finds nothing to run, and a callback that calls SetInfo again does not have its new callback
  // wiped afterwards.
  auto callback = std::move(onSelectCallback);
  onSelectCallback = nullptr;
  // True means the target card and false the current one; None has already returned above.
  if (callback) callback(selectType == SelectType::Target);
}

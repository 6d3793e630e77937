#include "game/economy_ui/ui_item_player_level.h"

#include "game/data/text_format.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/ui_build.h"

void UIItemPlayerLevel::Show() {
  isShow = true;
  gameObject()->SetActive(true);
}

void UIItemPlayerLevel::Hide() {
  isShow = false;
  gameObject()->SetActive(false);
}

void UIItemPlayerLevel::UpdateInfo() {
  if (engine::ui::Text* t = txtLevel.Get()) t->SetText(textfmt::Format("Lv {0}", cachedLevel));
}

void UIItemPlayerLevel::Start() {
  const UserData* u = UserDataManager::userData();
  cachedLevel = u ? u->level : 0;
  UpdateInfo();
}

void UIItemPlayerLevel::Update() {
  const UserData* u = UserDataManager::userData();
  if (!u || cachedLevel >= u->level) return;
  cachedLevel = u->level;
  UpdateInfo();
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->ShowPopupPlayerLevelUp();
}

engine::GameObject* UIItemPlayerLevel::Build(engine::Transform* parent) {
  engine::GameObject* go = uibuild::Node("playerLevel", parent, {150, 60});
  auto* w = go->AddComponent<UIItemPlayerLevel>();
  w->canvasGroup = go->AddComponent<engine::ui::CanvasGroup>();
  uibuild::AddImage(go, engine::Color(0.15f, 0.2f, 0.3f, 0.9f));
  w->txtLevel = uibuild::AddText(uibuild::Fill("txtLevel", go->transform()), 28);
  return go;
}

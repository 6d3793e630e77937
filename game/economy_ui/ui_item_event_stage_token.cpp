#include "game/economy_ui/ui_item_event_stage_token.h"

#include "game/data/config_data.h"
#include "game/data/text_format.h"
#include "game/player/user_data_manager.h"
#include "game/ui_kit/ui_build.h"

void UIItemEventStageToken::Show() {
  isShow = true;
  gameObject()->SetActive(true);
  UpdateInfo();
}

void UIItemEventStageToken::Hide() {
  isShow = false;
  gameObject()->SetActive(false);
}

void UIItemEventStageToken::UpdateInfo() {
  const UserData* u = UserDataManager::userData();
  const int32_t held = u ? u->GetCurrency(CurrencyType::EventStageToken) : 0;
  if (engine::ui::Text* t = txtCount.Get())
    t->SetText(textfmt::Format("{0}/{1}", held, ConfigData::eventStageTokenMaxCount));
}

engine::GameObject* UIItemEventStageToken::Build(engine::Transform* parent) {
  engine::GameObject* go = uibuild::Node("eventStageToken", parent, {200, 60});
  auto* w = go->AddComponent<UIItemEventStageToken>();
  uibuild::AddImage(go, engine::Color(0.3f, 0.15f, 0.3f, 0.9f));
  w->txtCount = uibuild::AddText(uibuild::Fill("txtCount", go->transform()), 28);
  go->SetActive(false);
  return go;
}

#include "game/battle_ui/ingame_widgets.h"

#include <cmath>

#include "game/battle/game_manager.h"
#include "game/player/user_data_manager.h"

void UIWaveSkip::OnClick_Skip() {
  if (GameManager* gm = GameManager::instance()) gm->DaySkip();
}

void PopupTrader::SetData(const std::vector<int32_t>& ids, bool) {
  artifactIds = ids;
  ++loads;
}

void UISellGroup::Show(BlockSystem::BlockActor*) { shown = true; }

void UISellGroup::Hide() {
  shown = false;
  hasIcon = false;
}

bool UISellGroup::Contain(float worldX, float worldY) const {
  if (UserDataManager::CheckNeedTutorial(TutorialType::End)) return false;
  const float dx = worldX - center.x;
  const float dy = worldY - center.y;
  return std::sqrt(dx * dx + dy * dy) <= 2.0f;
}

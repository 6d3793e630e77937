#include "game/tutorial/outgame_tutorial_manager.h"

#include <string>

#include "engine/log.h"

std::vector<TutorialType>& OutgameTutorialManager::started() {
  static std::vector<TutorialType> list;
  return list;
}

void OutgameTutorialManager::StartTutorialProcess(TutorialType type) {
  // A hostile record could start the same step without end; the list is only a record.
  constexpr size_t kKept = 256;
  if (started().size() >= kKept) started().erase(started().begin());
  started().push_back(type);
  engine::Debug::Log("Lobby tutorial: " + std::string(EnumName(type)));
}

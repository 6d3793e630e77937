#pragma once
// The quest-completed toast on the overlay: one notice per 1.4 s while the queue holds quests.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/player/lobby_view.h"

class UIItemQuestNoti : public engine::Behaviour {
 public:
  // Ids of the quests just completed, waiting to be announced, oldest first.
  static inline std::deque<int32_t>& clearQuestIdxQ = ProfileNotices::clearQuestIdxQ;
  static constexpr size_t kQueueMax = 64;

  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Text> txtContent;
  float duration = 1.4f;

  // Starts the pump unless one runs; nothing with an empty queue.
  virtual void StartProcess();
  // Shrinks the toast away and stops the pump; the queue keeps its entries.
  virtual void Hide();
  // One notice for the quest of that id.
  void Show(int32_t questId);
  bool isPumping() const { return pumping_; }

  // The notice's text for a quest id: its name, description and progress; empty for an id no
  // quest row has.
  static std::string ContentOf(int32_t questId);

 private:
  void EnsureWidgets();
  engine::Routine CoPump();
  engine::RoutineHandle effectProcess;
  bool pumping_ = false;
};

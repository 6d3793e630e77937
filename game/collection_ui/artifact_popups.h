#pragma once
// The keyword glossary popup: one titled card per given keyword id, the body fitted to its cards.
// (The battle's artifact popup and artifact cell are in battle_cards.h.)
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/popup_base.h"

class KeywordDataRow;
class SimplePanel;

class PopupKeyword : public PopupBase {
 public:
  static constexpr int32_t scrollableCount = 4;
  static constexpr float heightOffset = 97.0f;
  static constexpr float maxHeight = 645.0f;

  // Keyword id in decimal -> its row, built once from the keyword table in file order.
  static const std::map<std::string, const KeywordDataRow*>& Dictionary();
  static void ResetDictionary();

  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<engine::ui::VerticalLayoutGroup> layout;
  engine::Ref<engine::ui::RectTransform> content;
  std::vector<engine::Ref<SimplePanel>> panels;
  float cardHeight = 160.0f;  // the card template's height
  // The back-key entry its opener pushed, taken off when the backdrop closes it.
  CommandManager::CloseAction closeEntry;

  void Init(const std::vector<std::string>& ids);
  void OnClickBackground();
  void OnDisable() override;

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void DespawnAll();
  SimplePanel* Spawn();
  std::vector<engine::Ref<SimplePanel>> pool_;
};

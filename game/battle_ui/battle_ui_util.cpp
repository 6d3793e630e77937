/*
 * Helpers shared by the battle screen's UI: they turn points between UI, screen and battle world,
 * build labels, buttons and the artifact list, and report the deck to the quests. The point
 * conversions go through BattleCamera, so they agree on one camera. ShowRunArtifacts fills a list
 * made by ArtifactList with one cell for each distinct artifact. The functions keep no state of
 * their own; they read the managers at each call and give a plain fallback when one is absent.
 */
#include "game/battle_ui/battle_ui_util.h"

#include "game/battle/camera_controller.h"

namespace battleui {

// Prefers the battle controller's camera and falls back to the engine's main one. The result can
// still be null, which the callers here check.
engine::Camera* BattleCamera() {
  CameraController* cc = CameraController::instance();
  if (cc && cc->mainCamera) return cc->mainCamera;
  return engine::Camera::main();
}

engine::Vector2 ScreenCenter(const engine::ui::RectTransform* rt) {
  if (!rt) return {};
  const engine::Rect r = rt->screenRect();
  // The middle of the rectangle: x 100 with width 40 gives 120.
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Gives the battle point under a UI element's centre. Without a camera the screen coordinates come
// back unchanged, so the result is then in pixels, not world units.
engine::Vector3 WorldOf(const engine::ui::RectTransform* rt) {
  const engine::Vector2 c = ScreenCenter(rt);
  engine::Camera* cam = BattleCamera();
  if (!cam) return {c.x, c.y, 0.0f};
  engine::Vector3 w = cam->ScreenToWorldPoint({c.x, c.y, 0.0f});
  // The camera's depth is dropped so that the point lies on the z = 0 plane.
  w.z = 0.0f;
  return w;
}

engine::Vector2 ScreenOf(engine::Vector3 world) {
  engine::Camera* cam = BattleCamera();
  if (!cam) return {world.x, world.y};
  const engine::Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace battleui

#include <algorithm>

#include "engine/ui/selectable.h"
#include "game/abilities/artifact_manager.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "game/player/user_data_manager.h"

namespace battleui {

engine::ui::Text* Label(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                        engine::Vector2 size, int32_t fontSize) {
  engine::ui::Text* t = uibuild::AddText(uibuild::Node(name, parent, size, pos), fontSize);
  t->SetSupportRichText(true);
  return t;
}

engine::ui::Button* TextButton(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                               engine::Vector2 size, const std::string& label, engine::Delegate<> onClick) {
  engine::GameObject* go = uibuild::Node(name, parent, size, pos);
  uibuild::AddImage(go, engine::Color(0.35f, 0.6f, 0.3f, 1.0f), true);
  engine::ui::Button* b = uibuild::AddButton(go, std::move(onClick));
  uibuild::AddText(uibuild::Fill("txt", go->transform()), 28)->SetText(label);
  return b;
}

// Without an artifact manager the text is made for a stack of 0 with no value growing; the same
// flags apply when the manager has no such artifact.
std::string ArtifactEffectText(const ArtifactDataRow& row, EArtifactPreviewType type) {
  const ArtifactManager* artifacts = ArtifactManager::instance();
  const int32_t stack = artifacts ? artifacts->GetArtifactSlotStack(row.id()) : 0;
  // Which of the three values grow with the stack is the artifact definition's.
  const ArtifactSystem::Artifact* artifact = artifacts ? artifacts->GetArtifact(row.id()) : nullptr;
  const std::array<bool, 3> related = artifact ? artifact->StackRelated() : std::array<bool, 3>{};
  return ModuleText::GetArtifactEffectText(row, type, stack, related);
}

// Keeps the order in which each id first appears: 7, 3, 7 gives 7, 3.
std::vector<int32_t> DistinctArtifactIds() {
  std::vector<int32_t> out;
  const ArtifactManager* artifacts = ArtifactManager::instance();
  if (!artifacts) return out;
  for (int32_t id : artifacts->ArtifactIdList())
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

// Counts the entries of artifactList without dropping repeats, so it can be higher than the number
// of cells ShowRunArtifacts makes.
int32_t ArtifactCount() {
  const ArtifactManager* artifacts = ArtifactManager::instance();
  return artifacts ? static_cast<int32_t>(artifacts->artifactList.size()) : 0;
}


}  // namespace battleui

#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "game/collection_ui/battle_cards.h"
#include "game/ui_kit/sui_loop_scroll.h"

namespace battleui {

SUILoopScroll* ArtifactList(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                            int32_t columns) {
  namespace ui = engine::ui;
  engine::GameObject* view = uibuild::Node(name, parent, size);
  uibuild::AddImage(view, engine::Color(0, 0, 0, 0.2f), true);
  view->AddComponent<ui::RectMask2D>();
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  scroll->SetVertical(true);
  scroll->SetHorizontal(false);
  scroll->SetMovementType(ui::ScrollRect::MovementType::Clamped);
  scroll->SetContent(uibuild::RectOf(ui::CreateUIObject("Content", view->transform())));
  auto* list = view->AddComponent<SUILoopScroll>();
  list->cellTemplate = engine::Template(CellArtifact::kTemplatePath, &CellArtifact::Build);
  list->spacing = {10, 10};
  // More than one column makes a grid: 4 gives four cells a row. For 1, 0 or a negative number it
  // is a plain list with a gridCount of 1.
  list->isGrid = columns > 1;
  list->gridCount = columns > 1 ? columns : 1;
  return list;
}

void ShowRunArtifacts(SUILoopScroll* list) {
  if (!list) return;
  std::vector<ScrollItem> items;
  for (int32_t id : DistinctArtifactIds()) items.push_back(std::make_shared<ArtifactCellData>(id));
  list->SetData(items);
  list->UpdateAll();
}

}  // namespace battleui

#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"

#include "game/player/user_entities.h"

namespace battleui {

// Reports two quest conditions for each filled deck slot and one for the commander. A deck of 5,
// 0, 7 makes five reports, as ids of 0 or less are skipped. Each call reports again, so call it
// once per use of the deck.
void ReportDeckUse() {
  UserData* u = UserDataManager::userData();
  if (!u) return;
  for (int32_t id : u->currentDeck()) {
    if (id <= 0) continue;
    UserDataManager::ReportQuest(QuestConditionType::UseBlock, 1, id);
    const UserBlockData* data = UserDataManager::GetUserBlockData(id);
    const BlockInfoDataRow* row = data ? data->infoData() : nullptr;
    // A block without user data or an info row is still reported, with type None.
    UserDataManager::ReportQuest(QuestConditionType::UseBlockType, 1,
                                 static_cast<int32_t>(row ? row->blockType : BlockType::None));
  }
  UserDataManager::ReportQuest(QuestConditionType::UseCommander, 1, u->currentCommander);
}

}  // namespace battleui

namespace battleui {

// Goes from battle world to screen, to a local point of the given rectangle, and back out to the
// world space the UI uses. When there is no rectangle or the conversion fails, the battle point is
// returned as it came.
engine::Vector3 UiWorldOf(engine::Vector3 battlePoint, const engine::ui::RectTransform* space) {
  if (!space) return battlePoint;
  engine::Vector2 local;
  if (!engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(space, ScreenOf(battlePoint), local))
    return battlePoint;
  return space->TransformPoint({local.x, local.y, 0.0f});
}

}  // namespace battleui

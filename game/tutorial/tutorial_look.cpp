#include "game/tutorial/tutorial_look.h"

#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/selectable.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/buy_strip.h"
#include "game/battle_ui/hud_tile.h"
#include "engine/ui/ui_query.h"
#include "game/tutorial/scenario_manager.h"

namespace TutorialLook {

namespace {

bool UnderPresenter(const engine::GameObject* go, const ScenarioManager* s) {
  for (const engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t == s->transform()) return true;
  return false;
}

engine::GameObject* Parent(const engine::GameObject* g) {
  engine::Transform* p = g->transform()->parent();
  return p ? p->gameObject() : nullptr;
}
bool Under(const engine::GameObject* go, const engine::GameObject* ancestor) {
  for (const engine::GameObject* g = go; g; g = Parent(g))
    if (g == ancestor) return true;
  return false;
}

// What a tap that reaches the object works on: its nearest button or strip button, else itself.
engine::GameObject* Taker(engine::GameObject* go) {
  for (engine::GameObject* g = go; g; g = Parent(g))
    if (g->GetComponent<UIBuyBlock>() || g->GetComponent<engine::ui::Selectable>()) return g;
  return go;
}

// The widget's name when a tap by that name reaches it, else its path (several widgets share
// the name, as the cells of a list do).
std::string TapName(engine::GameObject* go) {
  if (engine::ui::UiQuery::Resolve(go->name()) == go) return go->name();
  return engine::ui::UiQuery::PathOf(go);
}

// What a tap at the point reaches first: with `pastPresenter`, past the presenter's own widgets
// (a talk box over the spotlight takes the tap only until it is answered).
engine::GameObject* TopAt(engine::Vector2 point, const ScenarioManager* s, bool pastPresenter) {
  if (!pastPresenter) return engine::ui::EventSystem::RaycastTop(point);
  for (const engine::ui::RaycastResult& r : engine::ui::EventSystem::RaycastAll(point))
    if (r.gameObject && !UnderPresenter(r.gameObject, s)) return r.gameObject;
  return nullptr;
}

// A name whose tap (at the named widget's centre, through everything in front, the presenter's
// overlay included unless `pastPresenter`) works on `taker`: the taker's own, else one of the
// widgets inside it on the way down to `hit`. Empty when no name does.
std::string ReachingName(engine::GameObject* hit, engine::GameObject* taker, const ScenarioManager* s,
                         bool pastPresenter) {
  std::vector<engine::GameObject*> candidates{taker};
  std::vector<engine::GameObject*> inside;
  for (engine::GameObject* g = hit; g && g != taker; g = Parent(g)) inside.push_back(g);
  candidates.insert(candidates.end(), inside.rbegin(), inside.rend());
  for (engine::GameObject* c : candidates) {
    if (!engine::ui::UiQuery::IsVisible(c)) continue;
    const std::optional<engine::Vector2> centre = engine::ui::UiQuery::ScreenCenterOf(c);
    if (!centre) continue;
    engine::GameObject* top = TopAt(*centre, s, pastPresenter);
    if (!top || !Under(top, c) || Taker(top) != taker) continue;
    const std::string name = TapName(c);
    if (engine::ui::UiQuery::Resolve(name) == c) return name;
  }
  return {};
}

// The name a script taps for what takes a tap at the screen point, past the presenter's own
// overlay; empty when nothing does or no name's tap would reach it (with `pastPresenter`, once
// the presenter's widgets are out of the way).
std::string NameAt(engine::Vector2 point, const ScenarioManager* s, bool pastPresenter) {
  for (const engine::ui::RaycastResult& r : engine::ui::EventSystem::RaycastAll(point)) {
    if (!r.gameObject || UnderPresenter(r.gameObject, s)) continue;
    bool hidden = false;
    for (engine::GameObject* g = r.gameObject; g; g = Parent(g)) {
      if (const HudTile* h = g->GetComponent<HudTile>(); h && h->targetTile) {
        // A land marker names its tile only while it shows (in land mode).
        if (!engine::ui::UiQuery::IsVisible(g)) {
          hidden = true;
          break;
        }
        return "land:" + std::to_string(h->targetTile->indexX) + "," + std::to_string(h->targetTile->indexY);
      }
    }
    if (hidden) continue;
    return ReachingName(r.gameObject, Taker(r.gameObject), s, pastPresenter);
  }
  // A board tile under the point.
  const TileManager* board = TileManager::instance();
  engine::Camera* cam = battleui::BattleCamera();
  if (!board || !cam) return {};
  const engine::Vector3 w = cam->ScreenToWorldPoint({point.x, point.y, 0});
  for (int32_t y = 0; y < board->tileLengthY; ++y)
    for (int32_t x = 0; x < board->tileLengthX; ++x) {
      const TileBase* t = board->Item(x, y);
      if (!t) continue;
      const engine::Vector3 p = t->transform()->position();
      if (std::fabs(p.x - w.x) <= 0.5f && std::fabs(p.y - w.y) <= 0.5f)
        return "tile:" + std::to_string(x) + "," + std::to_string(y);
    }
  return {};
}

std::string Quote(const std::string& text) { return "\"" + engine::ui::StripRichText(text) + "\""; }

}  // namespace

std::string HandTarget() {
  const ScenarioManager* s = ScenarioManager::instance();
  if (!s || !s->cursorShown()) return {};
  // The hand points along its rotation: 0 up, 180 down, 90 left.
  const float r = s->cursorRotation() * 3.14159265f / 180.0f;
  const engine::Vector2 dir{-std::sin(r), std::cos(r)};
  engine::Camera* cam = battleui::BattleCamera();
  const float unit = cam && cam->unitsPerPixel() > 0 ? 1.0f / cam->unitsPerPixel() : 100.0f;  // pixels per world unit
  const engine::Vector2 hand = s->CursorScreenPoint();
  // The tours place the hand 1.2 units from its target: nearest that distance first.
  for (int32_t step = 0; step <= 8; ++step)
    for (const int32_t sign : {1, -1}) {
      if (step == 0 && sign < 0) continue;
      const float d = 1.2f + static_cast<float>(sign * step) * 0.1f;
      const std::string name = NameAt(hand + dir * (d * unit), s, false);
      if (!name.empty()) return name;
    }
  // Nothing a tap reaches along the hand: what the spotlight's hole holds (the hand points into
  // it, between the parts of a list, say), when a tap reaches it now.
  if (!s->dimShown() || !s->isPlayEvent) return {};
  return NameAt(s->HoleScreenRect().center(), s, false);
}

std::string SpotTarget() {
  const ScenarioManager* s = ScenarioManager::instance();
  if (!s || !s->dimShown() || !s->isPlayEvent) return {};
  return NameAt(s->HoleScreenRect().center(), s, true);
}

void Print(std::ostream& out) {
  ScenarioManager* s = ScenarioManager::instance();
  if (!s) return;
  const std::string line = s->ScriptText();
  if (!line.empty()) out << "  guide: " << Quote(line) << "  (tap goNpc for the next line)\n";
  if (const TutorialType t = s->shownTalkbox(); t != TutorialType::Max) {
    const std::string text = s->TalkboxText();
    out << "  talk box: " << Quote(text) << "  (tap btnTalkboxContinue)\n";
  }
  if (const std::string m = s->MessageText(); !m.empty()) out << "  message: " << Quote(m) << "\n";
  if (s->dimShown() && s->isPlayEvent) {
    const std::string spot = SpotTarget();
    out << "  spotlight on " << (spot.empty() ? std::string("(nothing tappable)") : spot) << "\n";
  }
  if (s->cursorShown()) {
    const std::string target = HandTarget();
    if (!target.empty())
      out << "  hand points at " << target << "\n";
    else if (s->blockOn())
      out << "  hand points at (nothing to tap yet: the tutorial holds input, wait)\n";
    else
      out << "  hand points at (nothing tappable)\n";
  }
  if (s->blockOn()) out << "  (input blocked by the tutorial)\n";
}

}  // namespace TutorialLook

// Raycast and layout costs of a long list screen (a scroll view of 400 rows, each a button with
// an icon and two texts, in a vertical group).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_query.h"

namespace {

using namespace engine;
using namespace engine::ui;

RectTransform* BuildList(int rows) {
  Engine::ResetAll();
  Debug::SetSinkNone();
  Canvas* canvas = CreateCanvas("Canvas");
  auto* view = static_cast<RectTransform*>(CreateUIObject("View", canvas->transform())->transform());
  view->SetSizeDelta({600, 1000});
  view->gameObject()->AddComponent<Image>();
  view->gameObject()->AddComponent<RectMask2D>();
  auto* content = static_cast<RectTransform*>(CreateUIObject("Content", view)->transform());
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetChildControlHeight(false);
  group->SetSpacing(4);
  content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < rows; ++i) {
    auto* row = static_cast<RectTransform*>(CreateUIObject("Row" + std::to_string(i), content)->transform());
    row->SetSizeDelta({600, 120});
    row->gameObject()->AddComponent<Image>();
    row->gameObject()->AddComponent<Button>();
    CreateUIObject("Icon", row)->AddComponent<Image>();
    CreateUIObject("Name", row)->AddComponent<Text>()->SetText("Row " + std::to_string(i));
    CreateUIObject("Desc", row)->AddComponent<Text>()->SetText("<color=#ffcc00>+10</color> 攻击");
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  return content;
}

void BM_RaycastLongList(benchmark::State& state) {
  BuildList(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastTop({360, 640}));
  Engine::ResetAll();
}
BENCHMARK(BM_RaycastLongList)->Arg(50)->Arg(400);

void BM_RebuildLongList(benchmark::State& state) {
  RectTransform* content = BuildList(static_cast<int>(state.range(0)));
  for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  Engine::ResetAll();
}
BENCHMARK(BM_RebuildLongList)->Arg(50)->Arg(400);

void BM_ListVisible(benchmark::State& state) {
  BuildList(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(UiQuery::ListVisible());
  Engine::ResetAll();
}
BENCHMARK(BM_ListVisible)->Arg(400);

}  // namespace

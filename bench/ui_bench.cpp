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
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_query.h"
#include "engine/template.h"
#include "game/ui_kit/sui_loop_scroll.h"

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

// The same 400 rows on a recycling list: a scroll of one row re-binds the handful of cells, then
// a raycast at the centre.
struct BenchItem : ISUIScrollData {
  int n = 0;
};
class BenchRow : public Behaviour, public ISUIScrollItem {
 public:
  Text* label = nullptr;
  void DisplayItem(const ScrollItem& data) override {
    label->SetText("Row " + std::to_string(std::static_pointer_cast<BenchItem>(data)->n));
  }
};

void BM_RecycledListScroll(benchmark::State& state) {
  Engine::ResetAll();
  Debug::SetSinkNone();
  Canvas* canvas = CreateCanvas("Canvas");
  auto* view = static_cast<RectTransform*>(CreateUIObject("View", canvas->transform())->transform());
  view->SetSizeDelta({600, 1000});
  view->gameObject()->AddComponent<Image>();
  view->gameObject()->AddComponent<RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetContent(static_cast<RectTransform*>(CreateUIObject("Content", view)->transform()));
  auto* list = view->gameObject()->AddComponent<SUILoopScroll>();
  list->spacing = {0, 4};
  list->cellTemplate = engine::Template("Bench/Row", [](Transform* parent) {
    GameObject* row = CreateUIObject("Row", parent);
    static_cast<RectTransform*>(row->transform())->SetSizeDelta({600, 120});
    row->AddComponent<Image>();
    row->AddComponent<Button>();
    CreateUIObject("Icon", row->transform())->AddComponent<Image>();
    auto* r = row->AddComponent<BenchRow>();
    r->label = CreateUIObject("Name", row->transform())->AddComponent<Text>();
    CreateUIObject("Desc", row->transform())->AddComponent<Text>()->SetText("<color=#ffcc00>+10</color> 攻击");
    return row;
  });
  std::vector<ScrollItem> items;
  for (int i = 0; i < state.range(0); ++i) {
    auto item = std::make_shared<BenchItem>();
    item->n = i;
    items.push_back(item);
  }
  list->SetData(items);
  list->UpdateAll();
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % (static_cast<int>(state.range(0)) - 10);
    list->SetPos(124.0f * static_cast<float>(row));
    list->OnScrollPosChanged({});
    benchmark::DoNotOptimize(EventSystem::RaycastTop({360, 640}));
  }
  Engine::ResetAll();
}
BENCHMARK(BM_RecycledListScroll)->Arg(400);

}  // namespace

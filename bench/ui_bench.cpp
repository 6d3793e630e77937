// Raycast and layout costs of a long list screen (a scroll view of 400 rows, each a button with
// an icon and two texts, in a vertical group), and of the same rows on a recycling list.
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

// One row: a button with an icon and two texts.
GameObject* BuildRow(Transform* parent, const std::string& name, const std::string& label) {
  // The cast is unchecked and relies on CreateUIObject giving its object a RectTransform.
  auto* row = static_cast<RectTransform*>(CreateUIObject(name, parent)->transform());
  // The height of 120 plus the spacing of 4 used by both lists puts rows 124 apart, the step that
  // BM_RecycledListScroll scrolls by.
  row->SetSizeDelta({600, 120});
  row->gameObject()->AddComponent<Image>();
  row->gameObject()->AddComponent<Button>();
  CreateUIObject("Icon", row)->AddComponent<Image>();
  CreateUIObject("Name", row)->AddComponent<Text>()->SetText(label);
  CreateUIObject("Desc", row)->AddComponent<Text>()->SetText("<color=#ffcc00>+10</color> 攻击");
  return row->gameObject();
}

// A fresh engine with a 600 x 1000 masked view at the screen centre.
RectTransform* BuildView() {
  // Clears what an earlier benchmark left, so that only this benchmark's objects are raycast, laid
  // out or listed.
  Engine::ResetAll();
  Debug::SetSinkNone();
  Canvas* canvas = CreateCanvas("Canvas");
  auto* view = static_cast<RectTransform*>(CreateUIObject("View", canvas->transform())->transform());
  view->SetSizeDelta({600, 1000});
  view->gameObject()->AddComponent<Image>();
  view->gameObject()->AddComponent<RectMask2D>();
  return view;
}

// Puts the rows under a content object anchored across the top edge of the view, with its pivot at
// its own top, so the list grows downwards as rows are added. The returned pointer is good until
// the next Engine::ResetAll.
RectTransform* BuildList(int rows) {
  RectTransform* view = BuildView();
  auto* content = static_cast<RectTransform*>(CreateUIObject("Content", view)->transform());
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  // Rows keep their own 120 units instead of being sized by the group, so 400 rows with 399 gaps
  // of 4 need 49596 units, far more than the 1000 of the view.
  group->SetChildControlHeight(false);
  group->SetSpacing(4);
  content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < rows; ++i) BuildRow(content, "Row" + std::to_string(i), "Row " + std::to_string(i));
  // No frame is stepped here, so the layout is forced; the raycast and ListVisible benchmarks need
  // the rows in place before their loops start.
  LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  return content;
}

void BM_RaycastLongList(benchmark::State& state) {
  BuildList(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastTop({360, 640}));
  Engine::ResetAll();
}
BENCHMARK(BM_RaycastLongList)->Arg(50)->Arg(400);

// Nothing changes between iterations, so each pass lays out the same rows again.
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
    // The cast is unchecked: every item given to this list must be a BenchItem.
    label->SetText("Row " + std::to_string(std::static_pointer_cast<BenchItem>(data)->n));
  }
};

void BM_RecycledListScroll(benchmark::State& state) {
  RectTransform* view = BuildView();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetContent(static_cast<RectTransform*>(CreateUIObject("Content", view)->transform()));
  auto* list = view->gameObject()->AddComponent<SUILoopScroll>();
  list->spacing = {0, 4};
  list->cellTemplate = engine::Template("Bench/Row", [](Transform* parent) {
    GameObject* row = BuildRow(parent, "Row", "");
    // The label is found by the child name that BuildRow gives it, so the two must change
    // together. It has to be set before the first DisplayItem, which uses it without a check.
    row->AddComponent<BenchRow>()->label = row->transform()->Find("Name")->gameObject()->GetComponent<Text>();
    return row;
  });
  std::vector<ScrollItem> items;
  for (int i = 0; i < state.range(0); ++i) {
    auto item = std::make_shared<BenchItem>();
    item->n = i;
    items.push_back(item);
  }
  // The list is filled before the loop, so the first binding of cells is not timed.
  list->SetData(items);
  list->UpdateAll();
  int row = 0;
  for (auto _ : state) {
    // With 400 items the row runs from 1 to 389 and then jumps back to 0. The last position, 389 *
    // 124 = 48236, is still short of the list's end, where 49596 - 1000 = 48596. The argument must
    // be above 10, or the divisor is zero or negative.
    row = (row + 1) % (static_cast<int>(state.range(0)) - 10);
    list->SetPos(124.0f * static_cast<float>(row));
    list->OnScrollPosChanged({});
    benchmark::DoNotOptimize(EventSystem::RaycastTop({360, 640}));
  }
  Engine::ResetAll();
}
BENCHMARK(BM_RecycledListScroll)->Arg(400);

}  // namespace

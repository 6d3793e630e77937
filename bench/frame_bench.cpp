// One frame of the loop with many updating objects and many routines waiting on scaled time.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace {

struct Ticker : engine::Behaviour {
  int64_t ticks = 0;
  void Update() override { ++ticks; }
};

// At 60 fixed frames a second a wait of 1000 seconds spans about 60,000 frames, so nearly every
// frame finds the routine still waiting.
engine::Routine CoLongWait() {
  for (;;) co_await engine::WaitForSeconds(1000.0f);
}

void BM_FrameWith10kObjects1kRoutines(benchmark::State& state) {
  engine::Engine::ResetAll();
  engine::Debug::SetSinkNone();
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 10000; ++i) tickers.push_back(engine::GameObject::Create("t")->AddComponent<Ticker>());
  for (int i = 0; i < 1000; ++i) tickers[static_cast<size_t>(i)]->StartCoroutine(CoLongWait());
  // One frame outside the timing, so that first-frame work is not measured.
  engine::Engine::Step(engine::Engine::kFixedFrame);
  for (auto _ : state) {
    engine::Engine::Step(engine::Engine::kFixedFrame);
  }
  // An inverted rate is time divided by iterations, in seconds: 0.5 s over 1000 frames gives
  // 0.0005.
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::Engine::ResetAll();
}
BENCHMARK(BM_FrameWith10kObjects1kRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

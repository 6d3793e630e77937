// Text formatting and the wait cache: screens format counters and routines fetch waits every
// frame, so both should stay cheap and allocation-light.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/framework/my_util.h"
#include "game/data/text_format.h"

namespace {

void BM_FormatCompositeMixed(benchmark::State& state) {
  int32_t gold = 1234567;
  float rate = 0.125f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(textfmt::Format("Gold {0:N0} (+{1:0.##}%) wave {2:D2}", gold, rate * 100, 7));
  }
}
BENCHMARK(BM_FormatCompositeMixed);

void BM_FloatToString(benchmark::State& state) {
  float v = 0.025f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(textfmt::FloatToString(v * 100));
  }
}
BENCHMARK(BM_FloatToString);

void BM_ToKMB(benchmark::State& state) {
  int64_t v = 1234567890123;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MyUtill::ToKMB(v));
  }
}
BENCHMARK(BM_ToKMB);

void BM_GetYieldSecCached(benchmark::State& state) {
  MyUtill::GetYieldSec(0.15f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&MyUtill::GetYieldSec(0.15f));
  }
}
BENCHMARK(BM_GetYieldSecCached);

}  // namespace

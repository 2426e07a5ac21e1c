// Cost of one tween pass over many float tweens, beside a plain loop that computes the same eased
// values straight into an array (the floor any tween system has to pay).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/tween_manager.h"

namespace {

using engine::Ease;
using engine::LoopType;

void BM_TweenPass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::TweenManager tweens;
  std::vector<float> values(n, 0.0f);
  for (int i = 0; i < n; ++i) {
    float* v = &values[i];
    tweens.FromTo<float>(0.0f, 1.0f, 1.0f + 0.001f * i, [v](float x) { *v = x; })
        .SetEase(Ease::OutQuad)
        .SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) {
    tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_ReferencePlainEase(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(n, 0.0f);
  std::vector<double> elapsed(n, 0.0);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      const double d = 1.0 + 0.001 * i;
      elapsed[i] += 1.0 / 60.0;
      const double cycle = elapsed[i] / d;
      const auto c = static_cast<long>(cycle);
      double t = cycle - static_cast<double>(c);
      if (c & 1) t = 1.0 - t;
      values[i] = engine::EvaluateEase(Ease::OutQuad, static_cast<float>(t));
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_TweenPass)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ReferencePlainEase)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

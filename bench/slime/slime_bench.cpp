// The slime's frame step and the decoration update, each beside references measured in the same
// run: the same four passes on one thread, the plain per-element jobs, and a plain copy of the
// bytes the step touches, on one thread and on all of the job runner's threads.
// Items per second are vertices (particles for the decoration update). The "allocs_per_frame"
// counter counts every allocation of the process (allocation_count.h) from the second frame on;
// run one benchmark alone (--benchmark_filter) to see the second frame of a fresh process, when
// oneTBB's workers have only just started.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/slime/allocation_count.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "game/slime/decoration_core.h"
#include "game/slime/job_runner.h"
#include "game/slime/slime_core.h"

namespace {

using Blobmesh::JobMode;
using Blobmesh::SlimeCore;
using engine::Vector2;

// Sheets by cell count across and up, with the default spacing and border.
struct Sheet {
  int cellsX, cellsY;
};
constexpr Sheet kSheets[] = {{34, 66}, {256, 256}, {511, 511}, {1000, 1000}};

Vector2 ViewFor(const Sheet& sheet) {
  const float d = 0.19f;
  const float b = 0.4f;
  return {static_cast<float>(sheet.cellsX) * d - 2 * b, static_cast<float>(sheet.cellsY) * d * 0.8660254f - 2 * b};
}

// The default sheet comes from the default camera (orthographic size 5, aspect 0.5625).
Vector2 ViewForIndex(int index) { return index == 0 ? Vector2{5.625f, 10.0f} : ViewFor(kSheets[index]); }

void Build(SlimeCore& slime, int index) {
  engine::Log::SetConsole(false);
  slime.Enable();
  if (slime.RebuildMesh(true, ViewForIndex(index)) != SlimeCore::RebuildOutcome::Rebuilt) std::abort();
}

// One finger going round a circle in the middle of the sheet.
void Drag(SlimeCore& slime, int frame) {
  const float a = static_cast<float>(frame) * 0.05f;
  slime.OnDrag(0, {std::cos(a) * 1.5f, std::sin(a) * 1.5f});
}

// How the frame step runs: the faster lattice jobs (the default) or the plain per-element jobs,
// and whether the finger's drag reaches the whole sheet so that every vertex moves every frame
// (nothing can be kept from the frame before).
struct StepOptions {
  bool latticeJobs = true;
  bool wholeSheetMoves = false;
};

// Allocations and frames from the second frame on, summed over every run of one benchmark (and
// sheet size), so that the figure includes the benchmark's first run: in a fresh process, the
// frames right after oneTBB's workers started.
struct AllocationTally {
  long long allocations = 0;
  long long frames = 0;
  double PerFrame() const { return frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0; }
};

AllocationTally& TallyOf(int kind, int64_t sheet) {
  static std::map<std::pair<int, int64_t>, AllocationTally> tallies;
  return tallies[{kind, sheet}];
}

void RunStep(benchmark::State& state, JobMode mode, StepOptions options = {}) {
  AllocationTally& tally =
      TallyOf(static_cast<int>(mode) + 2 * options.latticeJobs + 4 * options.wholeSheetMoves, state.range(0));
  SlimeCore slime;
  slime.SetJobMode(mode);
  slime.SetLatticeJobs(options.latticeJobs);
  if (options.wholeSheetMoves) slime.SetDragRadius(1.0e4f);
  Build(slime, static_cast<int>(state.range(0)));
  slime.OnPointerDown(0, {1.5f, 0});
  int frame = 0;
  Drag(slime, frame++);
  slime.Step(1.0f / 60.0f, {});  // the first frame may allocate
  const long long before = bench::AllocationCount();
  for (auto _ : state) {
    Drag(slime, frame++);
    slime.Step(1.0f / 60.0f, {});
    benchmark::ClobberMemory();
  }
  tally.allocations += bench::AllocationCount() - before;
  tally.frames += state.iterations();
  state.SetItemsProcessed(state.iterations() * slime.VertexCount());
  state.counters["vertices"] = slime.VertexCount();
  state.counters["allocs_per_frame"] = tally.PerFrame();
}

void BM_SlimeStep(benchmark::State& state) { RunStep(state, JobMode::Parallel); }
void BM_SlimeStepSingleThreaded(benchmark::State& state) { RunStep(state, JobMode::SingleThreaded); }
// References: the plain per-element jobs, and both forms with the whole sheet moving.
void BM_SlimeStepPlainJobs(benchmark::State& state) { RunStep(state, JobMode::Parallel, {.latticeJobs = false}); }
void BM_SlimeStepPlainJobsSingleThreaded(benchmark::State& state) {
  RunStep(state, JobMode::SingleThreaded, {.latticeJobs = false});
}
void BM_SlimeStepWholeSheetMoving(benchmark::State& state) {
  RunStep(state, JobMode::Parallel, {.wholeSheetMoves = true});
}
void BM_SlimeStepWholeSheetMovingPlainJobs(benchmark::State& state) {
  RunStep(state, JobMode::Parallel, {.latticeJobs = false, .wholeSheetMoves = true});
}
void BM_SlimeStepWholeSheetMovingSingleThreaded(benchmark::State& state) {
  RunStep(state, JobMode::SingleThreaded, {.wholeSheetMoves = true});
}
void BM_SlimeStepWholeSheetMovingPlainJobsSingleThreaded(benchmark::State& state) {
  RunStep(state, JobMode::SingleThreaded, {.latticeJobs = false, .wholeSheetMoves = true});
}

// The unique bytes of the arrays the step reads or writes.
size_t StepBytes(const SlimeCore& slime) {
  const size_t n = static_cast<size_t>(slime.VertexCount());
  return n * (sizeof(Blobmesh::VertexData) + 3 * sizeof(engine::Vector3) + 2 * sizeof(float) + 6 * sizeof(int)) +
         slime.Triangles().size_bytes() + slime.TriangleNormals().size_bytes();
}

// Copies blocks of 64 KiB, one per element.
struct CopyJob {
  static constexpr size_t kBlock = 64 * 1024;
  const unsigned char* from;
  unsigned char* to;
  size_t bytes;
  int Blocks() const { return static_cast<int>((bytes + kBlock - 1) / kBlock); }
  void Execute(int i) const {
    const size_t begin = static_cast<size_t>(i) * kBlock;
    std::memcpy(to + begin, from + begin, std::min(kBlock, bytes - begin));
  }
};

// Those bytes copied once per frame, on the calling thread alone or on all of the job runner's
// threads (the limit that memory bandwidth sets for the step).
void RunCopy(benchmark::State& state, JobMode mode) {
  SlimeCore slime;
  Build(slime, static_cast<int>(state.range(0)));
  const size_t bytes = StepBytes(slime);
  std::vector<unsigned char> from(bytes, 1);
  std::vector<unsigned char> to(bytes, 0);
  const CopyJob copy{from.data(), to.data(), bytes};
  Blobmesh::JobRunner runner;
  runner.SetMode(mode);
  for (auto _ : state) {
    runner.Run(copy, copy.Blocks(), 1, 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * slime.VertexCount());
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes));
  state.counters["vertices"] = slime.VertexCount();
  state.counters["threads"] = mode == JobMode::Parallel ? runner.Threads() : 1;
}

void BM_PlainCopyOfStepBytes(benchmark::State& state) { RunCopy(state, JobMode::SingleThreaded); }
void BM_PlainCopyOfStepBytesAllThreads(benchmark::State& state) { RunCopy(state, JobMode::Parallel); }

void SheetArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 4; ++i) b->Arg(i);
  b->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_SlimeStep)->Apply(SheetArgs);
BENCHMARK(BM_SlimeStepSingleThreaded)->Apply(SheetArgs);
BENCHMARK(BM_SlimeStepPlainJobs)->Apply(SheetArgs);
BENCHMARK(BM_SlimeStepPlainJobsSingleThreaded)->Apply(SheetArgs);
BENCHMARK(BM_SlimeStepWholeSheetMoving)->Apply(SheetArgs);
BENCHMARK(BM_SlimeStepWholeSheetMovingPlainJobs)->Apply(SheetArgs);
BENCHMARK(BM_SlimeStepWholeSheetMovingSingleThreaded)->Apply(SheetArgs);
BENCHMARK(BM_SlimeStepWholeSheetMovingPlainJobsSingleThreaded)->Apply(SheetArgs);
BENCHMARK(BM_PlainCopyOfStepBytes)->Apply(SheetArgs);
BENCHMARK(BM_PlainCopyOfStepBytesAllThreads)->Apply(SheetArgs);

// 1,172 decorations (fill 0.5) on the default sheet with a finger pressing it.
void RunDecorations(benchmark::State& state, JobMode mode) {
  AllocationTally& tally = TallyOf(100 + static_cast<int>(mode), 0);
  SlimeCore slime;
  Build(slime, 0);
  slime.OnPointerDown(0, {0, 0});
  for (int i = 0; i < 30; ++i) slime.Step(1.0f / 60.0f, {});
  engine::Random::InitState(5);
  Blobmesh::DecorationSpawnerCore spawner;
  spawner.SetJobMode(mode);
  Blobmesh::DecorationInfo kind;
  kind.fill = 0.5f;
  kind.normalOffset = 0.1f;
  kind.pressOffset = 0.05f;
  kind.maxRotation = {0, 0, 360};
  spawner.SetDecorationInfos({kind});
  spawner.RebuildIfNeeded(false, slime.VertexCount());
  spawner.PrepareParticleArray(0);
  spawner.UpdateParticlesOf(0, slime.Vertices());
  const long long before = bench::AllocationCount();
  for (auto _ : state) {
    spawner.RebuildIfNeeded(false, slime.VertexCount());
    spawner.PrepareParticleArray(0);
    spawner.UpdateParticlesOf(0, slime.Vertices());
    benchmark::ClobberMemory();
  }
  tally.allocations += bench::AllocationCount() - before;
  tally.frames += state.iterations();
  state.SetItemsProcessed(state.iterations() * spawner.MaxParticles(0));
  state.counters["particles"] = spawner.MaxParticles(0);
  state.counters["allocs_per_frame"] = tally.PerFrame();
}

void BM_DecorationUpdate(benchmark::State& state) { RunDecorations(state, JobMode::Parallel); }
void BM_DecorationUpdateSingleThreaded(benchmark::State& state) { RunDecorations(state, JobMode::SingleThreaded); }
BENCHMARK(BM_DecorationUpdate)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DecorationUpdateSingleThreaded)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

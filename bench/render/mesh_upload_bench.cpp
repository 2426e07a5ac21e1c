// The slime's per-frame upload: a 1001 x 1001-vertex sheet of 40-byte vertices copied whole into a
// dynamic mesh, beside a plain memory copy of the same bytes, measured in the same run on the
// offscreen GL backend.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/graphics_device.h"
#include "engine/render/mesh.h"

namespace {

using namespace engine;

struct Vertex {
  float position[3];
  float normal[3];
  float uv0[4];
};
static_assert(sizeof(Vertex) == 40);

constexpr int kSide = 1001;
constexpr int kCount = kSide * kSide;
constexpr auto kFrameFlags = MeshUpdateFlags::DontValidateIndices | MeshUpdateFlags::DontResetBoneBounds |
                             MeshUpdateFlags::DontNotifyMeshUsers | MeshUpdateFlags::DontRecalculateBounds;

std::vector<Vertex>& Source() {
  static std::vector<Vertex> v = [] {
    std::vector<Vertex> out(kCount);
    for (int i = 0; i < kCount; ++i)
      out[i] = {{static_cast<float>(i % kSide), static_cast<float>(i / kSide), 0}, {0, 0, -1}, {0, 0, 0, 0}};
    return out;
  }();
  return v;
}

Mesh& Sheet() {
  static std::unique_ptr<Mesh> mesh = [] {
    static const VertexAttributeDescriptor layout[] = {
        {VertexAttribute::Position, VertexAttributeFormat::Float32, 3},
        {VertexAttribute::Normal, VertexAttributeFormat::Float32, 3},
        {VertexAttribute::TexCoord0, VertexAttributeFormat::Float32, 4},
    };
    auto m = std::make_unique<Mesh>("Bench Sheet");
    m->MarkDynamic();
    m->SetVertexBufferParams(kCount, layout);
    return m;
  }();
  return *mesh;
}

void EnsureDevice() {
  if (GraphicsDevice::Current()) return;
  Log::SetConsole(false);
  GraphicsOptions o;
  o.backend = GraphicsBackend::Offscreen;
  o.width = 64;
  o.height = 64;
  o.fallbackToNull = true;
  GraphicsDevice::Initialize(o);
}

// Reference: the same bytes with memcpy.
void BM_PlainCopy(benchmark::State& state) {
  auto& src = Source();
  std::vector<Vertex> dst(kCount);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), sizeof(Vertex) * kCount);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(Vertex)) * kCount);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

// The per-frame call: one block copy into the mesh, no validation, no bounds.
void BM_SetVertexBufferData(benchmark::State& state) {
  auto& src = Source();
  Mesh& mesh = Sheet();
  for (auto _ : state) {
    mesh.SetVertexBufferData(std::span<const Vertex>(src), 0, 0, kCount, 0, kFrameFlags);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(Vertex)) * kCount);
}
BENCHMARK(BM_SetVertexBufferData)->Unit(benchmark::kMillisecond);

// The call plus the send to the GL buffer that the next draw does (orphaning: the buffer is defined anew).
void BM_SetVertexBufferDataAndSend(benchmark::State& state) {
  EnsureDevice();
  if (!GraphicsDevice::HasGL()) {
    state.SkipWithError("no GL context");
    return;
  }
  auto& src = Source();
  Mesh& mesh = Sheet();
  for (auto _ : state) {
    mesh.SetVertexBufferData(std::span<const Vertex>(src), 0, 0, kCount, 0, kFrameFlags);
    mesh.BindForDraw();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof(Vertex)) * kCount);
}
BENCHMARK(BM_SetVertexBufferDataAndSend)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Builds slime sheets with RebuildMesh from a view size, then checks cell counts, bounds, vertex
 * records, triangle indices, adjacency slots and normals. Spacing, border and scaling are set on
 * the core first, because a rebuild works from the values it finds there. Several tests write a z
 * value into TargetPositions() as a mark: if it survives, the sheet was left alone, and if it is 0
 * again, the sheet was rebuilt. The expected numbers come from one lattice, with rows 0.8660254 of
 * a spacing apart and every second row shifted by half a spacing.
 */
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/slime/slime_core.h"
#include "tests/game/slime/slime_test_support.h"

namespace Blobmesh {
namespace {

using engine::LogLevel;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using testing::kDefaultView;

class SlimeMeshTest : public testing::QuietLog {
 protected:
  void SetUp() override {
    // The base call empties the log, which the 1000-cell test relies on when it expects no size
    // error after its first build.
    QuietLog::SetUp();
    slime.Enable();
  }
  SlimeCore slime;
};

TEST_F(SlimeMeshTest, DefaultViewBuildsTheWorkedSheet) {
  ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  // The border counts on both sides: (5.625 + 2 * 0.4) / 0.19 = 33.8, so 34 cells across, and 10.8
  // / (0.19 * 0.8660254) = 65.6, so 66 up. That makes 35 * 67 = 2345 vertices.
  EXPECT_EQ(slime.XSize(), 34);
  EXPECT_EQ(slime.YSize(), 66);
  EXPECT_EQ(slime.VertexCount(), 2345);
  // Two triangles per cell: 34 * 66 * 2 = 4488, with three indices each.
  EXPECT_EQ(slime.TriangleNormals().size(), 4488u);
  EXPECT_EQ(slime.Triangles().size(), 13464u);
  EXPECT_EQ(slime.VertexTriangles().size(), 6u * 2345u);
  // Bounds and collider cover the view alone; the border is left out.
  EXPECT_EQ(slime.SlimeBounds(), Vector4(-2.8125f, -5.0f, 2.8125f, 5.0f));
  EXPECT_EQ(slime.ColliderSize(), Vector3(5.625f, 10.0f, 0.1f));

  // Corner positions from the lattice formulas (row 0 is shifted by half a spacing).
  const float d = 0.19f;
  const float b = 0.4f;
  const auto rest = slime.OriginalPositions();
  EXPECT_FLOAT_EQ(rest[0].x, -5.625f / 2 - b + d / 2);
  EXPECT_FLOAT_EQ(rest[0].y, -b - 5.0f);
  EXPECT_FLOAT_EQ(rest[35].x, -5.625f / 2 - b);  // row 1, not shifted
  // Vertex 2344 is the last one, in row 66. Rounding 65.6 up to 66 puts this row at about 5.46, a
  // little above the view's top plus border at 5.4.
  EXPECT_FLOAT_EQ(rest[2344].y, d * 66 * 0.8660254f - b - 5.0f);
  for (int v = 0; v < slime.VertexCount(); ++v) {
    const VertexData& vd = slime.Vertices()[v];
    ASSERT_EQ(vd.position, rest[v]);
    ASSERT_EQ(slime.TargetPositions()[v], rest[v]);
    // A rebuild writes normals along +z; the deformation jobs later replace them with computed
    // ones, which point along -z on a flat sheet.
    ASSERT_EQ(vd.normal, Vector3(0, 0, 1));
    ASSERT_EQ(vd.uv0, Vector4(rest[v].x, rest[v].y, 0, 0));
    ASSERT_EQ(slime.Elasticities()[v], 1.0f);
  }
}

TEST(SlimeVertexLayout, MatchesTheVertexRecord) {
  engine::Mesh mesh;
  ASSERT_TRUE(mesh.SetVertexBufferParams(4, kSlimeVertexLayout));
  // The layout describes VertexData byte for byte: three floats of position, three of normal, then
  // uv0 from byte 24. A member added or moved in the record has to be matched in the layout.
  EXPECT_EQ(mesh.VertexStride(), static_cast<int>(sizeof(VertexData)));
  EXPECT_EQ(mesh.GetVertexAttributeOffset(engine::VertexAttribute::Position), 0);
  EXPECT_EQ(mesh.GetVertexAttributeOffset(engine::VertexAttribute::Normal), 12);
  EXPECT_EQ(mesh.GetVertexAttributeOffset(engine::VertexAttribute::TexCoord0), 24);
}

TEST_F(SlimeMeshTest, UvHoldsTheRestPositionOverTheScaling) {
  slime.SetScaling(2.0f);
  ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  // The bounds are divided by the scaling too, so the view's lower edge at -5 becomes -2.5.
  EXPECT_EQ(slime.SlimeBounds(), Vector4(-2.8125f / 2, -2.5f, 2.8125f / 2, 2.5f));
  for (int v = 0; v < slime.VertexCount(); ++v) {
    const VertexData& vd = slime.Vertices()[v];
    ASSERT_EQ(vd.uv0.x, vd.position.x / 2.0f);
    ASSERT_EQ(vd.uv0.y, vd.position.y / 2.0f);
  }
}

// With spacing 1 and no border the cell count across is the view width itself.
struct RoundingCase {
  float quotient;
  int cells;
};

TEST_F(SlimeMeshTest, CellCountsRoundHalvesToEven) {
  // Ties tell this rounding from the usual half-away-from-zero kind, which would give 41 for 40.5
  // and 3 for 2.5. The values just beside a tie go to the nearest integer either way.
  const RoundingCase cases[] = {{40.5f, 40}, {41.5f, 42}, {2.5f, 2}, {3.5f, 4}, {40.49f, 40}, {40.51f, 41}};
  slime.SetVertexDistance(1.0f);
  slime.SetBorder(0.0f);
  for (const RoundingCase& c : cases) {
    // Across: the quotient is the width.
    ASSERT_EQ(slime.RebuildMesh(true, {c.quotient, 1.0f}), SlimeCore::RebuildOutcome::Rebuilt);
    EXPECT_EQ(slime.XSize(), c.cells) << c.quotient;
    // Up: find the height whose quotient is exactly the case's value in single precision.
    float h = c.quotient * 0.8660254f;
    // Multiplying and then dividing by 0.8660254 can miss the quotient by a last bit, and 40.5
    // would then no longer be a tie. The loop moves h by one representable float at a time, at
    // most 8 times, towards the exact value.
    for (int step = 0; step < 8 && h / 0.8660254f != c.quotient; ++step)
      h = std::nextafter(h, h / 0.8660254f < c.quotient ? 1e9f : 0.0f);
    ASSERT_EQ(h / 0.8660254f, c.quotient);
    ASSERT_EQ(slime.RebuildMesh(true, {1.0f, h}), SlimeCore::RebuildOutcome::Rebuilt);
    EXPECT_EQ(slime.YSize(), c.cells) << c.quotient;
  }
}

TEST_F(SlimeMeshTest, AThousandCellsAreBuiltAndMoreAreRefusedKeepingTheSheet) {
  slime.SetVertexDistance(1.0f);
  slime.SetBorder(0.0f);
  // 1000 is the largest count accepted in either direction, and this sheet reaches it in both.
  ASSERT_EQ(slime.RebuildMesh(true, {1000.0f, 1000.0f * 0.8660254f}), SlimeCore::RebuildOutcome::Rebuilt);
  EXPECT_EQ(slime.XSize(), 1000);
  EXPECT_EQ(slime.YSize(), 1000);
  EXPECT_EQ(slime.VertexCount(), 1001 * 1001);
  EXPECT_FALSE(engine::Log::Contains("Requested mesh size too large"));

  // Leave a mark that a rebuild would undo.
  slime.TargetPositions()[5000].z = 0.5f;
  // An unchanged data pointer shows that a refused rebuild did not reallocate the vertices.
  const VertexData* before = slime.Vertices().data();
  const Vector2 refused[] = {
      {1001.0f, 10.0f},
      {10.0f, 1001.0f * 0.8660254f},
      {1e30f, 10.0f},  // beyond a 32-bit integer
      {std::numeric_limits<float>::infinity(), 10.0f},
      {std::numeric_limits<float>::quiet_NaN(), 10.0f},
  };
  for (Vector2 view : refused) {
    // Cleared for each view, so that an error logged for an earlier one cannot satisfy the check.
    // NaN needs its own case because every ordered comparison with it is false, so a plain
    // "greater than 1000" would let it pass.
    engine::Log::ClearEntries();
    EXPECT_EQ(slime.RebuildMesh(true, view), SlimeCore::RebuildOutcome::Failed) << view;
    EXPECT_TRUE(engine::Log::Contains("Requested mesh size too large", LogLevel::Error)) << view;
    EXPECT_EQ(slime.XSize(), 1000);
    EXPECT_EQ(slime.YSize(), 1000);
    EXPECT_EQ(slime.Vertices().data(), before);
    EXPECT_EQ(slime.TargetPositions()[5000].z, 0.5f);
  }
}

struct BadParameterCase {
  float scaling;
  float spacing;
  const char* error;
};

TEST_F(SlimeMeshTest, BadScalingOrSpacingLogsAndChangesNothing) {
  const BadParameterCase cases[] = {
      {0.0f, 0.19f, "Scaling must be greater than zero"},
      {-1.0f, 0.19f, "Scaling must be greater than zero"},
      {std::numeric_limits<float>::quiet_NaN(), 0.19f, "Scaling must be greater than zero"},
      {1.0f, 0.0f, "VertexDistance must be greater than zero"},
      {1.0f, -0.19f, "VertexDistance must be greater than zero"},
      {0.0f, 0.0f, "Scaling must be greater than zero"},  // the scaling is checked first
  };
  ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  slime.TargetPositions()[100].z = 0.25f;
  for (const BadParameterCase& c : cases) {
    engine::Log::ClearEntries();
    slime.SetScaling(c.scaling);
    slime.SetVertexDistance(c.spacing);
    // A 3 x 3 view would give other counts, (3 + 0.8) / 0.19 = 20 across, so the 2345 vertices
    // below can only be those of the first build.
    EXPECT_EQ(slime.RebuildMesh(true, {3.0f, 3.0f}), SlimeCore::RebuildOutcome::Failed);
    const auto entries = engine::Log::Entries();
    // Exactly one entry: when scaling and spacing are both bad, the check stops at the scaling.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].message, c.error);
    EXPECT_EQ(slime.VertexCount(), 2345);
    // The refused scaling is not recorded as the previous one.
    EXPECT_EQ(slime.PreviousScaling(), 1.0f);
    EXPECT_EQ(slime.SlimeBounds(), Vector4(-2.8125f, -5.0f, 2.8125f, 5.0f));
    EXPECT_EQ(slime.TargetPositions()[100].z, 0.25f);
  }
}

TEST_F(SlimeMeshTest, UnforcedRebuildRunsOnlyWhenACountOrTheScalingChanged) {
  ASSERT_EQ(slime.RebuildMesh(false, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  slime.TargetPositions()[100].z = 0.25f;
  EXPECT_EQ(slime.RebuildMesh(false, kDefaultView), SlimeCore::RebuildOutcome::Unchanged);
  // A slightly wider view with the same counts leaves bounds, collider and rest positions alone.
  EXPECT_EQ(slime.RebuildMesh(false, {kDefaultView.x + 0.01f, kDefaultView.y}), SlimeCore::RebuildOutcome::Unchanged);
  // (5.635 + 0.8) / 0.19 = 33.9 still rounds to 34, so the collider keeps the width of the first
  // view, not 5.635.
  EXPECT_EQ(slime.ColliderSize(), Vector3(5.625f, 10.0f, 0.1f));
  EXPECT_EQ(slime.TargetPositions()[100].z, 0.25f);

  // A changed scaling rebuilds and resets the dent, even when the counts come out the same.
  slime.SetScaling(1.0001f);
  EXPECT_EQ(slime.RebuildMesh(false, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  EXPECT_EQ(slime.XSize(), 34);
  EXPECT_EQ(slime.TargetPositions()[100].z, 0.0f);
  EXPECT_EQ(slime.PreviousScaling(), 1.0001f);

  // So does a forced rebuild with nothing changed.
  slime.TargetPositions()[100].z = 0.25f;
  EXPECT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  EXPECT_EQ(slime.TargetPositions()[100].z, 0.0f);
}

TEST_F(SlimeMeshTest, ReEnablingForgetsTheOldCounts) {
  ASSERT_EQ(slime.RebuildMesh(false, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  slime.Disable();
  EXPECT_EQ(slime.VertexCount(), 0);
  slime.Enable();
  // The view is the same and the rebuild is unforced, so it would be Unchanged if Disable had kept
  // the old counts.
  EXPECT_EQ(slime.RebuildMesh(false, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  EXPECT_EQ(slime.VertexCount(), 2345);
}

TEST_F(SlimeMeshTest, RimVerticesAreLockedAndEvenRowsShiftRight) {
  ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  const int xs = slime.XSize();
  const int ys = slime.YSize();
  const auto rest = slime.OriginalPositions();
  for (int j = 0; j <= ys; ++j) {
    for (int i = 0; i <= xs; ++i) {
      // Vertices are stored row by row with xs + 1 in each row, one more than the cells.
      const int v = j * (xs + 1) + i;
      const bool rim = i == 0 || i == xs || j == 0 || j == ys;
      ASSERT_EQ(slime.Locks()[v], rim ? 0.0f : 1.0f) << i << "," << j;
    }
    // Measured from the left edge of an unshifted row. Even rows sit half a spacing to the right:
    // 0.19 / 2 = 0.095.
    const float shift = rest[j * (xs + 1)].x - (-5.625f / 2 - 0.4f);
    EXPECT_NEAR(shift, j % 2 == 0 ? 0.095f : 0.0f, 1e-6f) << j;
  }
}

// A 2 x 2 sheet small enough to list: vertices 0-2 (row 0, shifted), 3-5, 6-8.
TEST_F(SlimeMeshTest, TrianglesFollowTheRowPattern) {
  slime.SetVertexDistance(1.0f);
  slime.SetBorder(0.0f);
  ASSERT_EQ(slime.RebuildMesh(true, {2.0f, 2.0f * 0.8660254f}), SlimeCore::RebuildOutcome::Rebuilt);
  ASSERT_EQ(slime.XSize(), 2);
  ASSERT_EQ(slime.YSize(), 2);
  // Even rows split a cell along the diagonal 0-4, odd rows along 4-6. The diagonal alternates
  // with the row shift, which keeps the triangles equilateral: vertices 0 and 1 lie at x offsets
  // 0.5 and 1.5, with vertex 4 above them at 1.
  const std::vector<int> expected = {
      0, 4, 1, 0, 3, 4,  1, 5, 2, 1, 4, 5,   // row 0 (even)
      3, 6, 4, 4, 6, 7,  4, 7, 5, 5, 7, 8,   // row 1 (odd)
  };
  EXPECT_EQ(std::vector<int>(slime.Triangles().begin(), slime.Triangles().end()), expected);
}

TEST_F(SlimeMeshTest, AdjacencySlotsRepeatEachVertexsTrianglesInFirstUseOrder) {
  ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  // Independent reference: a map from vertex to its triangles, as the index buffer first uses them.
  std::map<int, std::vector<int>> lists;
  const auto tris = slime.Triangles();
  // Three indices make one triangle, so entry 7 of the index buffer belongs to triangle 7 / 3 = 2.
  for (size_t k = 0; k < tris.size(); ++k) lists[tris[k]].push_back(static_cast<int>(k / 3));
  const auto slots = slime.VertexTriangles();
  const int xs = slime.XSize();
  for (int v = 0; v < slime.VertexCount(); ++v) {
    const std::vector<int>& list = lists.at(v);
    // Short lists wrap around until six slots are full: four triangles a, b, c, d give a, b, c, d,
    // a, b. The at() above throws for a vertex that no triangle uses.
    for (int s = 0; s < 6; ++s) ASSERT_EQ(slots[6 * v + s], list[s % list.size()]) << v << " slot " << s;
    if (slime.Locks()[v] == 1.0f) {
      // Unlocked vertices lie inside the rim and touch six different triangles, so nothing repeats
      // in their slots.
      ASSERT_EQ(list.size(), 6u) << v;
    }
  }
  // Bottom-right corner: one triangle in all six slots.
  for (int s = 0; s < 6; ++s) EXPECT_EQ(slots[6 * xs + s], slots[6 * xs]);
  // Bottom-left corner: two triangles, alternating.
  EXPECT_NE(slots[0], slots[1]);
  for (int s = 2; s < 6; ++s) EXPECT_EQ(slots[s], slots[s % 2]);
}

TEST_F(SlimeMeshTest, FlatSheetNormalsPointTowardsNegativeZ) {
  ASSERT_EQ(slime.RebuildMesh(true, kDefaultView), SlimeCore::RebuildOutcome::Rebuilt);
  slime.RunDeformationJobs(1.0f / 60.0f);
  // The sign follows from the index order: 0, 4, 1 runs clockwise with x to the right and y up, so
  // its cross product points along -z. Reversing the winding would flip every normal.
  for (Vector3 n : slime.TriangleNormals()) ASSERT_EQ(n, Vector3(0, 0, -1));
  for (const VertexData& v : slime.Vertices()) ASSERT_EQ(v.normal, Vector3(0, 0, -1));
}

// Views so small (or borders so negative) that a count comes out 0: a sheet without triangles
// that must step without reading outside its arrays.
struct TinyCase {
  Vector2 view;
  float border;
  int xCells, yCells;
};

TEST_F(SlimeMeshTest, ViewsThatRoundToNoCellsStepSafely) {
  // With the default spacing of 0.19, 0.01 / 0.19 = 0.05 rounds to 0 cells, while 10 / 0.1645 =
  // 60.8 gives 61. The border of -5 makes the width 1 - 10 = -9, and the count stops at 0 instead
  // of going negative.
  const TinyCase cases[] = {
      {{0.01f, 10.0f}, 0.0f, 0, 61},
      {{5.0f, 0.01f}, 0.0f, 26, 0},
      {{0.01f, 0.01f}, 0.0f, 0, 0},
      {{1.0f, 1.0f}, -5.0f, 0, 0},  // negative quotients
  };
  for (const TinyCase& c : cases) {
    slime.SetBorder(c.border);
    ASSERT_EQ(slime.RebuildMesh(true, c.view), SlimeCore::RebuildOutcome::Rebuilt);
    EXPECT_EQ(slime.XSize(), c.xCells);
    EXPECT_EQ(slime.YSize(), c.yCells);
    // Even 0 x 0 cells leave one vertex, and 0 x 61 leaves a column of 62.
    EXPECT_EQ(slime.VertexCount(), (slime.XSize() + 1) * (slime.YSize() + 1));
    EXPECT_TRUE(slime.Triangles().empty());
    slime.OnPointerDown(1, {0, 0});
    slime.Step(0.1f, c.view);
    slime.OnDrag(1, {0.3f, 0.2f});
    slime.Step(0.1f, c.view);
    slime.OnPointerUp(1);
    // The rebuild's +z normals are gone: with no triangle to take a direction from, stepping
    // leaves zero vectors.
    for (const VertexData& v : slime.Vertices()) EXPECT_EQ(v.normal, Vector3(0, 0, 0));
  }
}

}  // namespace
}  // namespace Blobmesh

// The shipped catalogues as a player sees them, drawn offscreen: each material on a dented,
// stretched slime looks clearly unlike every other, and each decoration shows on the slime.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/slime/catalogue_content.h"
#include "content/slime/slime_content.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "tests/content/content_pictures.h"

namespace content::testing {
namespace {

std::string FileName(std::string name) {
  for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

class CataloguePictures : public OffscreenPictures {
 protected:
  void SetUp() override {
    Open(216, 384);
    if (IsSkipped()) return;
    slime_ = MakePlayView();
    catalogues_ = slime::LoadCatalogues();
  }

  // A dent held low on the left and a stretch dragged across the upper right.
  void Play() {
    auto& input = engine::InputState::Current();
    input.QueuePointerDown(1, {Width() * 0.3f, Height() * 0.3f});
    input.QueuePointerDown(2, {Width() * 0.6f, Height() * 0.62f});
    Frame(10);
    for (int i = 1; i <= 12; ++i) {
      input.QueuePointerMove(2, {Width() * 0.6f + 2.0f * i, Height() * 0.62f + 2.5f * i});
      Frame(1);
    }
    Frame(20);
  }

  // The last frame, as linear colours.
  std::vector<Rgb> Picture() const {
    std::vector<Rgb> p;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) p.push_back(Pixel(x, y));
    return p;
  }

  Blobmesh::Slime* slime_ = nullptr;
  slime::Catalogues catalogues_;
};

// Mean absolute difference of two pictures, over the three channels.
float Difference(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
  return static_cast<float>(sum / (3.0 * static_cast<double>(a.size())));
}

TEST_F(CataloguePictures, EveryMaterialLooksClearlyUnlikeTheOthers) {
  auto* renderer = slime_->GetComponent<engine::MeshRenderer>();
  std::vector<std::vector<Rgb>> pictures;
  std::vector<std::string> names;
  for (const SlimeMaterialModel& item : catalogues_.materials->listSlimeMaterials) {
    renderer->SetSharedMaterial(item._slimeMaterial);
    slime_->RebuildMesh(true);
    Play();
    Keep("material_" + FileName(item._slimeMaterial->Name()));
    pictures.push_back(Picture());
    names.push_back(item._slimeMaterial->Name());
    engine::InputState::Current().QueuePointerUp(1, {});
    engine::InputState::Current().QueuePointerUp(2, {});
    Frame();
  }
  ASSERT_EQ(pictures.size(), 8u);
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_GT(Difference(pictures[a], pictures[b]), 0.05f) << names[a] << " and " << names[b] << " look alike";
}

TEST_F(CataloguePictures, EveryDecorationShowsOnTheSlime) {
  Frame(2);
  const std::vector<Rgb> bare = Picture();
  Keep("decoration_none");
  for (const Prefab_3D_Model& item : catalogues_.decorations->listDecorations) {
    engine::GameObject* copy = engine::Instantiate(item._decoration);
    ASSERT_NE(copy, nullptr);
    copy->GetComponent<Blobmesh::DecorationSpawner>()->SetSlime(slime_);
    Play();
    Keep("decoration_" + FileName(item._decoration.Name()));
    // A share of the view shows decorations instead of jelly.
    EXPECT_GT(Difference(Picture(), bare), 0.01f) << item._decoration.Name();
    engine::Destroy(copy);
    engine::InputState::Current().QueuePointerUp(1, {});
    engine::InputState::Current().QueuePointerUp(2, {});
    slime_->RebuildMesh(true);
    Frame(2);
  }
}

TEST_F(CataloguePictures, AFullyDirtySlimeShowsBrownSpecksAndThePlayingSpongeBlowsBubbles) {
  Frame(2);
  const std::vector<Rgb> clean = Picture();
  engine::GameObject* dirt = engine::Instantiate(slime::DirtTemplate());
  auto* spawner = dirt->GetComponent<Blobmesh::DecorationSpawner>();
  spawner->SetSlime(slime_);
  Frame(2);
  EXPECT_LT(Difference(Picture(), clean), 0.001f) << "no dirt shows at first";
  spawner->SetFill(0.08f);  // what the play session sets for a fully dirty slime
  engine::GameObject* sponge = engine::Instantiate(slime::SpongeTemplate());
  sponge->GetTransform()->SetPosition({0.5f, -2.0f, -1.5f});
  sponge->GetComponentInChildren<engine::ParticleSystem>()->Play();
  Frame(40);
  Keep("dirt_and_sponge");
  EXPECT_GT(Difference(Picture(), clean), 0.02f);
  // The sponge's yellow block sits where it was put.
  const engine::Vector3 screen = camera_->WorldToScreenPoint({0.5f, -2.0f, -1.5f});
  const Rgb middle = MeanAround(static_cast<int>(screen.x), static_cast<int>(screen.y), 2);
  EXPECT_GT(middle.r, middle.b + 0.3f) << "yellow";
}

}  // namespace
}  // namespace content::testing

// make_icons: draws the shop icons of the three catalogues and writes them where the catalogues
// name them (their "icon" paths, as PNG files under the assets folder):
//  - a material: a round drop of jelly in that material, with a dent and a stretch in it;
//  - a colour: a round glossy swatch of that colour;
//  - a decoration: its kinds, the first large in the middle, the others smaller beside it.
// Pictures are drawn four times larger offscreen and scaled down, so edges are smooth; their
// outside is transparent. The output depends only on the catalogues and the code: run it after a
// change and commit what it writes.
//
//     build/tools/icons/make_icons [assets folder]      (default: the one the program uses)
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "content/slime/catalogue_content.h"
#include "content/slime/slime_content.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/io/json_reader.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/storage/atomic_write.h"
#include "game/slime/decoration_spawner.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIcon = 192;     // pixels of an icon
constexpr int kSupersample = 4;  // drawn this many times larger
constexpr int kDrawn = kIcon * kSupersample;

// RGBA pixels, rows top to bottom.
using Image = std::vector<float>;

// The icon paths of a catalogue asset, by item position.
std::vector<std::string> IconPaths(const char* asset, const char* list) {
  std::vector<std::string> paths;
  auto text = engine::Resources::LoadText(asset);
  if (!text) return paths;
  auto parsed = engine::JsonReader::Parse(*text);
  if (!parsed) return paths;
  for (const auto& item : parsed.Value().at(list)) paths.push_back(item.value("icon", ""));
  return paths;
}

bool Write(const fs::path& assets, const std::string& iconPath, const Image& image, int size) {
  std::vector<uint8_t> bytes(image.size());
  for (size_t i = 0; i < image.size(); ++i) bytes[i] = static_cast<uint8_t>(std::lround(std::clamp(image[i], 0.0f, 1.0f) * 255));
  const fs::path file = assets / (iconPath + ".png");
  fs::create_directories(file.parent_path());
  const std::vector<uint8_t> png = engine::EncodePng(bytes, size, size, 4);
  if (png.empty() || !engine::AtomicWrite(file, {reinterpret_cast<const char*>(png.data()), png.size()})) {
    std::cerr << "make_icons: cannot write " << file << "\n";
    return false;
  }
  std::cout << "make_icons: " << file.string() << "\n";
  return true;
}

// The last frame (rows bottom to top) as an image (rows top to bottom), box-filtered down.
Image Downsampled(const engine::GraphicsDevice& device) {
  const std::vector<uint8_t>& pixels = device.LastFramePixels();
  const int w = device.LastFrameWidth();
  Image out(static_cast<size_t>(kIcon * kIcon * 4), 0.0f);
  for (int y = 0; y < kIcon; ++y) {
    for (int x = 0; x < kIcon; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          const int px = x * kSupersample + sx, py = (kIcon - 1 - y) * kSupersample + sy;
          const uint8_t* p = &pixels[static_cast<size_t>((py * w + px) * 4)];
          const float a = p[3] / 255.0f;
          // Colour weighted by coverage, so transparent pixels add no dark fringe.
          for (int c = 0; c < 3; ++c) sum[c] += p[c] / 255.0f * a;
          sum[3] += a;
        }
      }
      float* o = &out[static_cast<size_t>((y * kIcon + x) * 4)];
      const float n = kSupersample * kSupersample;
      for (int c = 0; c < 3; ++c) o[c] = sum[3] > 0 ? sum[c] / sum[3] : 0.0f;
      o[3] = sum[3] / n;
    }
  }
  return out;
}

// Keeps a round drop of the picture: a soft-edged circle, a little darker towards its rim.
void RoundDrop(Image& image) {
  for (int y = 0; y < kIcon; ++y) {
    for (int x = 0; x < kIcon; ++x) {
      const float dx = (x + 0.5f) / kIcon * 2 - 1, dy = (y + 0.5f) / kIcon * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      float* p = &image[static_cast<size_t>((y * kIcon + x) * 4)];
      const float rim = std::clamp((r - 0.8f) / 0.16f, 0.0f, 1.0f);
      for (int c = 0; c < 3; ++c) p[c] *= 1.0f - 0.22f * rim * rim;
      p[3] = std::clamp((0.96f - r) * kIcon * 0.5f, 0.0f, 1.0f);
    }
  }
}

Image Swatch(engine::Color colour) {
  Image image(static_cast<size_t>(kIcon * kIcon * 4));
  for (int y = 0; y < kIcon; ++y) {
    for (int x = 0; x < kIcon; ++x) {
      const float dx = (x + 0.5f) / kIcon * 2 - 1, dy = (y + 0.5f) / kIcon * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // A glossy drop: lighter above, darker at the rim below, a soft highlight up on the left.
      const float shade = 1.04f - 0.16f * std::clamp(dy + 0.2f, 0.0f, 1.0f) - 0.18f * std::pow(std::clamp(r, 0.0f, 1.0f), 4.0f);
      const float hx = dx + 0.32f, hy = dy + 0.38f;
      const float highlight = std::exp(-(hx * hx / 0.05f + hy * hy / 0.025f)) * 0.75f;
      float* p = &image[static_cast<size_t>((y * kIcon + x) * 4)];
      const float rgb[3] = {colour.r, colour.g, colour.b};
      for (int c = 0; c < 3; ++c) p[c] = std::clamp(rgb[c] * shade, 0.0f, 1.0f) * (1 - highlight) + highlight;
      p[3] = std::clamp((0.94f - r) * kIcon * 0.5f, 0.0f, 1.0f);
    }
  }
  return image;
}

class IconStudio {
 public:
  bool Open() {
    engine::GraphicsOptions options;
    options.backend = engine::GraphicsBackend::Offscreen;
    options.width = kDrawn;
    options.height = kDrawn;
    const engine::GraphicsInitResult opened = engine::GraphicsDevice::Initialize(options);
    if (!opened) {
      std::cerr << "make_icons: no offscreen GL: " << opened.error << "\n";
      return false;
    }
    device_ = engine::GraphicsDevice::Current();
    device_->SetKeepLastFrame(true);
    engine::Screen::SetSize(device_->PixelWidth(), device_->PixelHeight());
    return true;
  }

  // A fresh engine with the lights of the play view and a camera `size` half-units high.
  engine::Camera* NewScene(float size) {
    engine_.reset();
    engine::InputState::Current().Reset();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
    engine_->AddSystem<engine::InputSystem>();
    engine_->AddSystem<engine::RenderSystem>();
    content::slime::SetUpPlayLighting();
    engine::GameObject* cam = engine::GameObject::Create("Icon Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(size);
    camera->SetBackgroundColor(engine::Color(0, 0, 0, 0));
    return camera;
  }

  Image Material(const engine::MaterialPtr& material) {
    engine::Camera* camera = NewScene(1.45f);
    auto* slime = engine::Instantiate<Blobmesh::Slime>(content::slime::SlimeTemplate());
    slime->SetCamera(camera);
    slime->SetAutoGenerateMesh(true);
    slime->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    Frames(2);
    auto& input = engine::InputState::Current();
    input.QueuePointerDown(1, {kDrawn * 0.56f, kDrawn * 0.42f});
    Frames(30);
    input.QueuePointerDown(2, {kDrawn * 0.3f, kDrawn * 0.7f});
    for (int i = 1; i <= 10; ++i) {
      input.QueuePointerMove(2, {kDrawn * 0.3f - 6.0f * i, kDrawn * 0.7f + 4.0f * i});
      Frames(1);
    }
    Frames(12);
    Image image = Downsampled(*device_);
    RoundDrop(image);
    return image;
  }

  Image Decoration(const engine::Template& decoration) {
    NewScene(1.0f);
    engine::GameObject* copy = engine::Instantiate(decoration);
    const auto& kinds = copy->GetComponent<Blobmesh::DecorationSpawner>()->DecorationInfos();
    // The first kind large in the middle, the others smaller around it; each turned a little so
    // that it reads as a solid shape, its face to the camera.
    const engine::Vector3 places[] = {{-0.06f, -0.1f, 0}, {0.52f, 0.5f, -0.3f}, {-0.55f, 0.52f, -0.3f}};
    const float sizes[] = {1.15f, 0.55f, 0.5f};
    const float turns[] = {-18.0f, 24.0f, -32.0f};
    for (size_t k = 0; k < kinds.size() && k < 3; ++k) {
      engine::GameObject* shape = engine::GameObject::Create("Shape");
      shape->GetTransform()->SetPosition(places[k]);
      shape->GetTransform()->SetRotation(engine::Quaternion::Euler(14.0f, 180.0f + turns[k] * 0.5f, turns[k]));
      const float s = sizes[k];
      shape->GetTransform()->SetLocalScale({s, s, s});
      shape->AddComponent<engine::MeshFilter>()->SetSharedMesh(kinds[k].mesh);
      shape->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(kinds[k].material);
    }
    engine::Destroy(copy);
    Frames(2);
    return Downsampled(*device_);
  }

  void Close() {
    engine_.reset();
    engine::GraphicsDevice::Shutdown();
  }

 private:
  void Frames(int n) { engine_->Step(n, 1.0 / 60.0); }

  engine::GraphicsDevice* device_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::Log::SetConsole(false);
  if (argc > 1) engine::Resources::SetRoot(argv[1]);
  const fs::path assets = engine::Resources::Root();
  const content::slime::Catalogues catalogues = content::slime::LoadCatalogues();
  IconStudio studio;
  if (!studio.Open()) return 1;
  bool ok = true;

  const auto materialIcons = IconPaths(content::slime::kMaterialCatalogue, "listSlimeMaterials");
  for (size_t i = 0; i < catalogues.materials->listSlimeMaterials.size() && i < materialIcons.size(); ++i) {
    ok &= Write(assets, materialIcons[i], studio.Material(catalogues.materials->listSlimeMaterials[i]._slimeMaterial), kIcon);
  }
  const auto colourIcons = IconPaths(content::slime::kColorCatalogue, "listColors");
  for (size_t i = 0; i < catalogues.colors->listColors.size() && i < colourIcons.size(); ++i) {
    ok &= Write(assets, colourIcons[i], Swatch(catalogues.colors->listColors[i].slimeColor), kIcon);
  }
  const auto decorationIcons = IconPaths(content::slime::kDecorationCatalogue, "listDecorations");
  for (size_t i = 0; i < catalogues.decorations->listDecorations.size() && i < decorationIcons.size(); ++i) {
    ok &= Write(assets, decorationIcons[i], studio.Decoration(catalogues.decorations->listDecorations[i]._decoration),
                kIcon);
  }
  studio.Close();
  return ok ? 0 : 1;
}

// Cameras, renderers and particle systems on scene objects, driven by an engine on a manual clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/particle_system.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"

namespace engine {
namespace {

void ExpectNear(Vector3 a, Vector3 b, const std::string& what, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}
// The translation is read from m.m[3], x to z at 0 to 2, so this helper depends on the matrix's
// storage order.
Vector3 TranslationOf(const Matrix4x4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// Runs a whole engine per test on the Null graphics backend, whose recorded draw calls can be
// inspected without a picture. Time moves only through Step. Objects made by the helpers are plain
// pointers that the tests never delete.
class SceneRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // Entries from earlier tests would otherwise be found by Log::Contains.
    Log::ClearEntries();
    engine_ = std::make_unique<Engine>(std::make_unique<ManualClock>());
    renderSystem_ = engine_->AddSystem<RenderSystem>();
    OpenDevice(GraphicsBackend::Null);
  }
  void TearDown() override {
    // The engine goes first, so its systems and scene objects are torn down while the device still
    // exists.
    engine_.reset();
    GraphicsDevice::Shutdown();
  }
  // The default size has aspect 0.5625, which the camera test's expected numbers rest on. The
  // ASSERT leaves only this helper: after a failure in SetUp gtest skips the test body, but a test
  // that calls this itself goes on.
  void OpenDevice(GraphicsBackend backend, int w = 540, int h = 960) {
    GraphicsOptions o;
    o.backend = backend;
    o.width = w;
    o.height = h;
    auto r = GraphicsDevice::Initialize(o);
    ASSERT_TRUE(r) << r.error;
  }
  // The camera stands at z = -10 looking along +z, so an object left at the origin is 10 in front
  // of it. The orthographic size stays at its default unless the test sets it.
  Camera* MakeCamera(const std::string& name, const std::string& tag, float depth) {
    auto* go = GameObject::Create(name);
    go->SetTag(tag);
    auto* cam = go->AddComponent<Camera>();
    cam->SetDepth(depth);
    cam->SetOrthographic(true);
    go->GetTransform()->SetPosition({0, 0, -10});
    return cam;
  }
  MeshRenderer* MakeMeshObject(const std::string& name, MeshPtr mesh, MaterialPtr material) {
    auto* go = GameObject::Create(name);
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
  }
  // Each step is 0.02 s, so Step(2) advances 0.04 s.
  void Step(int n = 1) { engine_->Step(n, 0.02); }

  std::unique_ptr<Engine> engine_;
  // Owned by engine_, so it must not be used once engine_ is reset.
  RenderSystem* renderSystem_ = nullptr;
};

TEST_F(SceneRenderTest, CamerasByTagAndDepthOrder) {
  // The cameras are made in the order 5, 0, -1, so the sorted list below cannot come from creation
  // order.
  Camera* ui = MakeCamera("UI", "UICamera", 5);
  Camera* main = MakeCamera("Main", "MainCamera", 0);
  Camera* back = MakeCamera("Back", "Untagged", -1);
  EXPECT_EQ(Camera::Main(), main);
  EXPECT_EQ(Camera::FindByTag("UICamera"), ui);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{back, main, ui}));
  // A disabled camera, or one on an inactive object, is neither found nor drawn.
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  ui->GetGameObject()->SetActive(false);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{back}));
  main->SetEnabled(true);
  ui->GetGameObject()->SetActive(true);

  // Each camera draws what its culling mask lets through, in depth order.
  auto mat = std::make_shared<Material>("Squish/Lit");
  auto world = MakeMeshObject("World", primitives::Cube(), mat);
  auto overlay = MakeMeshObject("Overlay", primitives::Quad(), mat);
  overlay->GetGameObject()->SetLayer(5);
  // The mask has one bit per layer. Bit 5 lets through only the overlay, and bit 0 only the cube,
  // which stays on the layer it was created on.
  ui->SetCullingMask(1u << 5);
  main->SetCullingMask(1u << 0);
  // A camera that lets nothing through still clears its target, which gives the first "clear" in
  // the list below.
  back->SetCullingMask(0);
  Step();
  std::vector<std::string> drawn;
  for (const auto& c : GraphicsDevice::Current()->LastFrameDrawCalls())
    drawn.push_back(c.kind == DrawCallRecord::Kind::Clear ? "clear" : c.mesh);
  // In depth order: back clears, main clears and draws the cube, ui clears and draws the quad.
  EXPECT_EQ(drawn, (std::vector<std::string>{"clear", "clear", "Cube", "clear", "Quad"}));
  EXPECT_EQ(renderSystem_->FramesRendered(), 1u);
  (void)world;
}

// GetMaterial gives the renderer a copy of its own on the first call and returns that copy
// afterwards. SharedMaterial never copies; it returns whatever the renderer currently uses, which
// after GetMaterial is the copy.
TEST_F(SceneRenderTest, PerRendererMaterialCopyLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<Material>("Squish/Lit");
  shared->SetName("Jelly Pink");
  shared->SetColor(Color::Red());
  auto a = MakeMeshObject("A", primitives::Cube(), shared);
  auto b = MakeMeshObject("B", primitives::Cube(), shared);
  MaterialPtr own = a->GetMaterial();
  ASSERT_NE(own, shared);
  EXPECT_EQ(own->Name(), "Jelly Pink (Instance)");
  EXPECT_EQ(a->GetMaterial(), own);  // made once
  own->SetColor(Color::Blue());
  EXPECT_EQ(shared->GetColor(), Color::Red());
  EXPECT_EQ(b->SharedMaterial()->GetColor(), Color::Red());
  EXPECT_EQ(a->SharedMaterial(), own);
  // Giving it a shared material again ends the copy; the next GetMaterial copies that one.
  a->SetSharedMaterial(shared);
  EXPECT_EQ(a->SharedMaterial(), shared);
  EXPECT_NE(a->GetMaterial(), shared);
  // Red shows that the new copy was taken from the shared material and not from the earlier copy,
  // which had been turned blue.
  EXPECT_EQ(a->SharedMaterial()->GetColor(), Color::Red());
}

TEST_F(SceneRenderTest, MeshRendererDrawsEachSubMeshWithItsMaterial) {
  auto mesh = primitives::Cube();
  mesh->SetName("Two Parts");
  mesh->SetSubMeshCount(2);
  // Start index and index count: the two parts take indices 0 to 17 and 18 to 35, six triangles
  // each.
  mesh->SetSubMesh(0, SubMeshDescriptor(0, 18));
  mesh->SetSubMesh(1, SubMeshDescriptor(18, 18));
  auto r = MakeMeshObject("Obj", mesh, std::make_shared<Material>("Squish/Lit"));
  // Replaces the single material from the helper. Materials pair with sub-meshes by position.
  r->SetSharedMaterials({std::make_shared<Material>("Squish/Lit"), std::make_shared<Material>("Squish/Unlit")});
  MakeCamera("Main", "MainCamera", 0);
  Step();
  const auto& calls = GraphicsDevice::Current()->LastFrameDrawCalls();
  // The camera's clear is call 0, so the two parts are calls 1 and 2.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].shader, "Squish/Lit");
  EXPECT_EQ(calls[1].subMesh, 0);
  EXPECT_EQ(calls[2].shader, "Squish/Unlit");
  EXPECT_EQ(calls[2].subMesh, 1);
  EXPECT_EQ(calls[2].indexCount, 18);
}

TEST_F(SceneRenderTest, CameraConversionsFollowItsTransformAndTarget) {
  Camera* cam = MakeCamera("Main", "MainCamera", 0);
  cam->SetOrthographicSize(5);
  // The slime sits 10 in front of the camera; its view is 5.625 x 10 on a 540 x 960 screen.
  auto corners = cam->CalculateFrustumCorners({0, 0, 1, 1}, 10, MonoOrStereoscopicEye::Mono);
  EXPECT_NEAR(std::fabs(corners[0].x - corners[2].x), 5.625f, 1e-4f);
  EXPECT_NEAR(std::fabs(corners[0].y - corners[2].y), 10.0f, 1e-4f);
  // Depth 10 from a camera at z = -10 lands on z = 0.
  ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {2.8125f, 5, 0}, "top-right at the slime's depth");
  cam->GetTransform()->SetPosition({1, 2, -10});
  ExpectNear(cam->ScreenToWorldPoint({270, 480, 10}), {1, 2, 0}, "centre follows the transform");
  // With a target texture, pixels are the texture's.
  cam->SetTargetTexture(std::make_shared<RenderTexture>(100, 200));
  EXPECT_EQ(cam->PixelWidth(), 100);
  // The texture's aspect is 0.5, so size 5 gives a half width of 2.5 and a half height of 5 around
  // the camera at (1, 2).
  ExpectNear(cam->ScreenToWorldPoint({100, 200, 10}), {1 + 2.5f, 2 + 5, 0}, "target pixels");
  // The rect is in fractions of the target: half of 100 pixels is 50.
  cam->SetRect({0, 0, 0.5f, 1});
  EXPECT_EQ(cam->PixelWidth(), 50);
}

// Particles live in their simulation space and are drawn in world space.
TEST_F(SceneRenderTest, ParticlePlacementInCustomSimulationSpace) {
  auto* slime = GameObject::Create("Slime");
  slime->GetTransform()->SetPosition({3, -1, 2});
  slime->GetTransform()->SetRotation(Quaternion::Euler(0, 0, 90));  // local x runs along world y
  auto* holder = GameObject::Create("Spawner");
  holder->GetTransform()->SetPosition({-5, 0, 0});
  auto* psObject = GameObject::Create("Particle System", holder->GetTransform());
  auto* ps = psObject->AddComponent<ParticleSystem>();
  // Systems play on awake, so without this the Step further down would simulate the particles.
  ps->Stop();
  ps->SetStartSpeed(0);
  ps->SetStartSize(0.3f);
  ps->SetStartLifetime(std::numeric_limits<float>::infinity());
  ps->SetStartRotation3D(true);
  // Enough for the one particle of each row and the two emitted later.
  ps->SetMaxParticles(3);
  auto* renderer = ps->GetRenderer();
  ASSERT_NE(renderer, nullptr);
  renderer->SetMesh(primitives::Cube());
  renderer->SetSharedMaterial(std::make_shared<Material>("Squish/Lit"));
  // With world alignment a particle does not take on the rotation of its simulation space. That is
  // why the rows in the turned slime's space expect the mesh turned by 45 degrees and not by 90 +
  // 45.
  renderer->SetAlignment(ParticleSystemRenderSpace::World);

  struct Case {
    const char* name;
    ParticleSystemSimulationSpace space;
    Transform* custom;
    Vector3 local;     // particle position in the simulation space
    Vector3 expected;  // where it is drawn
  };
  // First row: the slime's 90 degree turn takes (1, 0, 0.5) to (0, 1, 0.5), and adding its
  // position (3, -1, 2) gives (3, 0, 2.5). Local row: the system inherits (-5, 0, 0) from its
  // parent, so x is -5 + 1 = -4.
  const Case cases[] = {
      {"custom: slime space", ParticleSystemSimulationSpace::Custom, slime->GetTransform(), {1, 0, 0.5f}, {3, 0, 2.5f}},
      {"custom: origin", ParticleSystemSimulationSpace::Custom, slime->GetTransform(), {0, 0, 0}, {3, -1, 2}},
      {"local: the system's own", ParticleSystemSimulationSpace::Local, nullptr, {1, 0, 0}, {-4, 0, 0}},
      {"world", ParticleSystemSimulationSpace::World, nullptr, {1, 2, 3}, {1, 2, 3}},
      {"custom without a transform: world", ParticleSystemSimulationSpace::Custom, nullptr, {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    // Each row sets both the space and the transform, so nothing carries over from the row before.
    ps->SetSimulationSpace(c.space);
    ps->SetCustomSimulationSpace(c.custom);
    Particle p;
    p.position = c.local;
    p.startSize = 0.3f;
    p.rotation3D = {0, 0, 45};
    ps->SetParticles(std::span<const Particle>(&p, 1));
    auto m = renderer->ParticleMatrices();
    ASSERT_EQ(m.size(), 1u) << c.name;
    ExpectNear(TranslationOf(m[0]), c.expected, c.name);
    // Size scales the mesh; rotation (world alignment) is the particle's own.
    ExpectNear(m[0].MultiplyVector({1, 0, 0}), Quaternion::Euler(0, 0, 45) * Vector3{0.3f, 0, 0}, c.name);
  }

  // Emit puts new particles at the system's origin expressed in the custom space, and a custom
  // space that moves carries its particles along.
  ps->SetSimulationSpace(ParticleSystemSimulationSpace::Custom);
  // The last row left the custom transform null, so it has to be set again before emitting.
  ps->SetCustomSimulationSpace(slime->GetTransform());
  ps->Clear();
  ps->Emit(2);
  ASSERT_EQ(ps->ParticleCount(), 2);
  // By hand: (-5, 0, 0) less the slime's (3, -1, 2) is (-8, 1, -2), and undoing the 90 degree turn
  // gives (1, 8, -2).
  ExpectNear(ps->Particles()[0].position, slime->GetTransform()->InverseTransformPoint({-5, 0, 0}), "emit origin");
  EXPECT_FLOAT_EQ(ps->Particles()[0].startSize, 0.3f);
  // The slime rises by 10, from y = -1 to 9, so the particle drawn at (-5, 0, 0) must move to (-5,
  // 10, 0) although its stored position has not changed.
  slime->GetTransform()->SetPosition({3, 9, 2});
  ExpectNear(TranslationOf(renderer->ParticleMatrices()[0]), {-5, 10, 0}, "carried along");

  // The slime goes away: its particles fall back to world space instead of a dangling transform.
  Destroy(slime);
  // The checks come after a step, so they cover the state once a frame has run, not the moment
  // right after Destroy.
  Step();
  EXPECT_EQ(ps->CustomSimulationSpace(), nullptr);
  EXPECT_NO_THROW(renderer->ParticleMatrices());
}

TEST_F(SceneRenderTest, ParticleCountsStayWithinTheMaximum) {
  auto* ps = GameObject::Create("PS")->AddComponent<ParticleSystem>();
  ps->Stop();
  ps->SetMaxParticles(5);
  ps->Emit(3);
  // 3 + 4 would be 7; the surplus over the maximum of 5 is dropped, not an error.
  ps->Emit(4);
  EXPECT_EQ(ps->ParticleCount(), 5);
  std::vector<Particle> out(2);
  // The copy stops at the size of the given buffer, and the return value is the number copied.
  EXPECT_EQ(ps->GetParticles(out), 2);
  std::vector<Particle> many(9);
  ps->SetParticles(many);
  EXPECT_EQ(ps->ParticleCount(), 5);
  ps->SetParticles(many, 1);
  EXPECT_EQ(ps->ParticleCount(), 1);
  ps->Emit(10);
  // Lowering the maximum trims live particles at once, from 5 to 2, without waiting for a step.
  ps->SetMaxParticles(2);
  EXPECT_EQ(ps->ParticleCount(), 2);
  ps->Clear();
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->Emit(-3);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// Particles start along the system's +z: speed 2 for 0.04 s is 0.08. Four more steps bring the age
// to 0.12 s, past the 0.1 s lifetime; stopping at 0.10 s would leave the result to float rounding.
TEST_F(SceneRenderTest, PlayingParticlesMoveAndAgeWithScaledTime) {
  auto* ps = GameObject::Create("PS")->AddComponent<ParticleSystem>();
  ps->SetSimulationSpace(ParticleSystemSimulationSpace::World);
  ps->SetStartSpeed(2);
  ps->SetStartLifetime(0.1f);
  ps->Emit(1);
  ASSERT_TRUE(ps->IsPlaying());  // plays on awake by default
  Step(2);  // 0.04 s
  ASSERT_EQ(ps->ParticleCount(), 1);
  EXPECT_NEAR(ps->Particles()[0].position.z, 0.08f, 1e-4f);
  Step(4);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

// Seven particles with an instancing material must give two calls in all: the camera's clear and
// one instanced mesh draw.
TEST_F(SceneRenderTest, InstancedParticlesAreOneDraw) {
  auto* ps = GameObject::Create("PS")->AddComponent<ParticleSystem>();
  ps->Stop();
  ps->SetStartSpeed(0);
  ps->Emit(7);
  auto mat = std::make_shared<Material>("Squish/Lit");
  mat->SetEnableInstancing(true);
  ps->GetRenderer()->SetMesh(primitives::Sphere());
  ps->GetRenderer()->SetSharedMaterial(mat);
  MakeCamera("Main", "MainCamera", 0);
  Step();
  const auto& calls = GraphicsDevice::Current()->LastFrameDrawCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].kind, DrawCallRecord::Kind::MeshInstanced);
  EXPECT_EQ(calls[1].instanceCount, 7);
}

TEST_F(SceneRenderTest, CameraRendersOnceIntoARenderTextureAndTheFrameIsSaved) {
  // SetUp opened the Null device; this test needs real pixels, so that one is shut down before the
  // offscreen device is opened.
  GraphicsDevice::Shutdown();
  OpenDevice(GraphicsBackend::Offscreen, 60, 80);
  auto* dev = GraphicsDevice::Current();
  // Set before the frame is drawn, because SaveScreenshot further down needs that frame after Step
  // has returned.
  dev->SetKeepLastFrame(true);
  auto mat = std::make_shared<Material>("Squish/Unlit");
  mat->SetColor(Color::Red());
  MakeMeshObject("Quad", primitives::Quad(2, 2), mat);  // the middle of the view

  Camera* main = MakeCamera("Main", "MainCamera", 0);
  // The view is 4 high and 4 * 60 / 80 = 3 wide, so the 2 x 2 quad covers about pixels 10 to 50
  // across and 20 to 60 down, leaving background in the corners.
  main->SetOrthographicSize(2);
  main->SetBackgroundColor(Color::Black());
  Camera* capture = MakeCamera("Capture", "Untagged", 1);
  // On the square target the view is exactly 2 x 2, the size of the quad, so even the corner
  // pixels are red.
  capture->SetOrthographicSize(1);  // zoomed in: the quad fills it
  // Disabled, it stays out of the normal frame, but an explicit Render still draws it.
  capture->SetEnabled(false);
  auto rt = std::make_shared<RenderTexture>(16, 16, 24);
  capture->SetTargetTexture(rt);

  // The screenshot's sequence: the target active, the camera rendered once, pixels read back.
  capture->Render();
  auto shot = ReadTarget(rt);
  EXPECT_EQ(Color32::From(shot->GetPixel(0, 0)), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(Color32::From(shot->GetPixel(15, 15)), (Color32{255, 0, 0, 255}));

  Step();
  ASSERT_EQ(dev->LastFrameWidth(), 60);
  // The process id keeps test processes running side by side from writing the same file.
  auto file = std::filesystem::temp_directory_path() / ("squish_render_shot_" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(SaveScreenshot(file, &error)) << error;
  auto png = LoadPngFile(file);
  // Removed before the checks, so a failing ASSERT does not leave the file behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(png) << png.error;
  ASSERT_EQ(png.image.width, 60);
  ASSERT_EQ(png.image.height, 80);
  // Returns the red byte: rows run from the top with 4 bytes a pixel, so (30, 40) is at (40 * 60 +
  // 30) * 4 = 9720. Red is enough to tell the red quad from the black background.
  auto px = [&](int x, int yFromTop) { return png.image.pixels[(static_cast<size_t>(yFromTop) * 60 + x) * 4]; };
  EXPECT_EQ(px(30, 40), 255);  // the quad in the middle
  EXPECT_EQ(px(2, 2), 0);      // background in the corner
  EXPECT_FALSE(Log::Contains("GL error"));
}

TEST_F(SceneRenderTest, ScreenshotToAnUnwritablePlaceFailsCleanly) {
  Step();
  std::string error;
  // /proc does not let a process create folders, root included, so the path is unwritable for
  // whichever user runs the tests.
  EXPECT_FALSE(SaveScreenshot("/proc/no/such/dir/shot.png", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine

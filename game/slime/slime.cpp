/*
 * Connects the deformation core to the scene: it feeds in the camera's view, pointer positions,
 * sounds and frame time, and copies the resulting arrays into a mesh. Enabling creates the mesh
 * before the first rebuild, since a rebuild without one updates only the shader bounds and the
 * collider. Each frame then deforms the vertices and uploads them, with a full mesh upload first
 * when the lattice was rebuilt. Disabling releases both the arrays and the mesh.
 */
#include "game/slime/slime.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/material.h"

namespace Blobmesh {

using engine::Vector2;
using engine::Vector3;

Slime::Slime() = default;
Slime::~Slime() = default;

void Slime::Awake() {
  engine::GameObject* go = GetGameObject();
  m_Filter = go->GetComponent<engine::MeshFilter>();
  if (!m_Filter) m_Filter = go->AddComponent<engine::MeshFilter>();
  if (go->GetComponent<engine::MeshRenderer>() == nullptr) go->AddComponent<engine::MeshRenderer>();
  m_Collider = go->GetComponent<engine::BoxCollider>();
  if (!m_Collider) m_Collider = go->AddComponent<engine::BoxCollider>();
}

void Slime::OnEnable() {
  SlimeCore::Enable();
  m_Mesh = std::make_shared<engine::Mesh>(kMeshName);
  m_Mesh->MarkDynamic();
  if (m_Filter) m_Filter->SetSharedMesh(m_Mesh);
  if (AutoGenerateMesh()) RebuildMesh(true);
  SyncSounds();
  PrepareContinuousSound();
}

void Slime::OnDisable() {
  SlimeCore::Disable();
  // Clears the filter only while it still shows this mesh, so a mesh assigned by other code stays
  // in place.
  if (m_Filter && m_Filter->SharedMesh() == m_Mesh) m_Filter->SetSharedMesh(nullptr);
  m_Mesh.reset();
}

Vector2 Slime::ViewSize() const {
  engine::Camera* camera = m_Camera.Get();
  if (camera == nullptr) return {};
  if (camera->Orthographic()) {
    // The orthographic size is half the view height: size 5 with aspect 1.6 gives a view of 16 by
    // 10.
    const float h = 2.0f * camera->OrthographicSize();
    return {h * camera->Aspect(), h};
  }
  const Vector3 local = camera->GetTransform()->InverseTransformPoint(GetTransform()->Position());
  const auto corners =
      camera->CalculateFrustumCorners(engine::Rect{0, 0, 1, 1}, local.z, engine::MonoOrStereoscopicEye::Mono);
  // Corners 0 and 2 are diagonally opposite, so their differences give the full width and height.
  return {std::fabs(corners[0].x - corners[2].x), std::fabs(corners[0].y - corners[2].y)};
}

Vector2 Slime::ScreenToSlimePoint(Vector2 screenPoint) const {
  engine::Camera* camera = m_Camera.Get();
  if (camera == nullptr) return {};
  engine::Transform* own = GetTransform();
  // The depth is measured along the camera's forward axis, placing the unprojected point at the
  // slime's distance.
  const float depth = camera->GetTransform()->InverseTransformPoint(own->Position()).z;
  const Vector3 world = camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, depth));
  const Vector3 local = own->InverseTransformPoint(world);
  return {local.x, local.y};
}

void Slime::RebuildMesh(bool force) {
  if (!m_Camera) {
    // The scene forgot the camera: say so once, and keep whatever sheet there is.
    if (!m_CameraMissingLogged) engine::Log::Error("Slime: no camera is set, so the sheet cannot be built");
    m_CameraMissingLogged = true;
    return;
  }
  if (SlimeCore::RebuildMesh(force, ViewSize()) == RebuildOutcome::Rebuilt) ApplyRebuild();
}

void Slime::ApplyRebuild() {
  engine::Shader::SetGlobalVector(kBoundsName, SlimeBounds());
  if (m_Collider) m_Collider->SetSize(ColliderSize());
  if (!m_Mesh) return;
  const int n = VertexCount();
  const auto indices = Triangles();
  const int indexCount = static_cast<int>(indices.size());
  m_Mesh->SetVertexBufferParams(n, kSlimeVertexLayout);
  m_Mesh->SetVertexBufferData(Vertices(), 0, 0, n);
  // 32-bit indices are needed because 1000 by 1000 cells make 1001 * 1001 = 1002001 vertices,
  // beyond the 16-bit range.
  m_Mesh->SetIndexBufferParams(indexCount, engine::IndexFormat::UInt32);
  m_Mesh->SetIndexBufferData(indices, 0, 0, indexCount);
  m_Mesh->SetSubMeshCount(1);
  m_Mesh->SetSubMesh(0, engine::SubMeshDescriptor(0, indexCount, engine::MeshTopology::Triangles));
  m_Mesh->RecalculateBounds();
}

// Relies on the buffer size set by the last rebuild; the flags skip index checks and bounds
// updates, so the bounds computed then stay in use.
void Slime::UploadVertices() {
  if (!m_Mesh) return;
  constexpr auto kFlags = engine::MeshUpdateFlags::DontValidateIndices | engine::MeshUpdateFlags::DontResetBoneBounds |
                          engine::MeshUpdateFlags::DontNotifyMeshUsers |
                          engine::MeshUpdateFlags::DontRecalculateBounds;
  m_Mesh->SetVertexBufferData(Vertices(), 0, 0, VertexCount(), 0, kFlags);
}

// The sound wrappers dereference their source unchecked, so this runs before core calls that may
// use a sound.
void Slime::SyncSounds() {
  SlimeCore::SetTouchSound(m_SFXOnTouchDown ? &m_TouchSound : nullptr);
  SlimeCore::SetContinuousSound(m_SFXContinuous ? &m_ContinuousSound : nullptr);
}

void Slime::Update() {
  // Pointer deltas, the continuous sound, the rebuild check, then the four jobs (waited for), and
  // the upload of the frame's vertices.
  SyncSounds();
  // Deltas come first because the continuous sound's volume depends on them.
  UpdatePointerDeltas();
  HandleSFXContinuous(engine::Time::DeltaTime());
  if (AutoGenerateMesh()) RebuildMesh(false);
  RunDeformationJobs(engine::Time::DeltaTime());
  UploadVertices();
}

void Slime::OnPointerDown(engine::PointerEventData& eventData) {
  if (!m_Camera) return;
  SyncSounds();
  SlimeCore::OnPointerDown(eventData.pointerId, ScreenToSlimePoint(eventData.position));
}

// Needs no camera, so a pointer's record is removed even if the camera has gone since the press.
void Slime::OnPointerUp(engine::PointerEventData& eventData) {
  SyncSounds();
  SlimeCore::OnPointerUp(eventData.pointerId);
}

void Slime::OnDrag(engine::PointerEventData& eventData) {
  if (!m_Camera) return;
  SlimeCore::OnDrag(eventData.pointerId, ScreenToSlimePoint(eventData.position));
}

}  // namespace Blobmesh

#include "game/slime/child_transform_toggler.h"

namespace Blobmesh {

void ChildTransformToggler::Start() {
  engine::Transform* transform = GetTransform();
  const int count = transform->ChildCount();
  for (int i = 0; i < count; ++i) transform->GetChild(i)->GetGameObject()->SetActive(false);
  if (count > 0) transform->GetChild(0)->GetGameObject()->SetActive(true);
}

void ChildTransformToggler::Next() {
  engine::Transform* transform = GetTransform();
  const int count = transform->ChildCount();
  if (count == 0) return;
  // Children may have been removed since the index was set: only a child that exists is hidden.
  if (m_Index >= 0 && m_Index < count) transform->GetChild(m_Index)->GetGameObject()->SetActive(false);
  m_Index = (m_Index >= 0 && m_Index + 1 < count) ? m_Index + 1 : 0;
  transform->GetChild(m_Index)->GetGameObject()->SetActive(true);
}

}  // namespace Blobmesh

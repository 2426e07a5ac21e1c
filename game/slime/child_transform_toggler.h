// Shows one child of its object at a time: the first on its first frame, the next on Next().
// Nothing in the game calls Next; a scene can bind it to a control.
#pragma once

#include "engine/core/core.h"

namespace Blobmesh {

class ChildTransformToggler : public engine::Component {
 public:
  int Index() const { return m_Index; }
  // Hides the shown child, moves to the next (back to the first past the last) and shows it.
  void Next();

 protected:
  // Hides every child and shows the first, when there is one.
  void Start() override;

 private:
  int m_Index = 0;
};

}  // namespace Blobmesh

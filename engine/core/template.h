// Templates: named builders of object trees (what a prefab is elsewhere).
//
// A template knows the exact type of its root component, so code can pick a template by type (the
// screen stack does). Instantiate() runs the builder with activation held back: the new tree gets its
// Awake/OnEnable hooks only after the builder has returned, so the builder can set fields first.
#pragma once

#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/game_object.h"

namespace engine {

class Template {
 public:
  // Makes the tree under `parent` (nullptr: a root) and returns its root object.
  using Builder = std::function<GameObject*(Transform* parent)>;

  Template() = default;
  Template(std::string name, std::type_index rootType, Builder builder)
      : name_(std::move(name)), rootType_(rootType), builder_(std::move(builder)) {}
  template <class TRoot>
  static Template Make(std::string name, Builder builder) {
    return Template(std::move(name), typeid(TRoot), std::move(builder));
  }

  const std::string& Name() const { return name_; }
  std::type_index RootType() const { return rootType_; }
  bool Valid() const { return static_cast<bool>(builder_); }
  const Builder& GetBuilder() const { return builder_; }

 private:
  std::string name_;
  std::type_index rootType_ = typeid(void);
  Builder builder_;
};

// Builds a fresh tree; nullptr (with a logged error) for an empty template or a builder that made
// nothing. An exception from the builder propagates after the part already built is activated.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
// The root's component of the template's exact root type, as T (nullptr when it is not a T).
template <class T>
T* Instantiate(const Template& tmpl, Transform* parent = nullptr) {
  GameObject* root = Instantiate(tmpl, parent);
  if (root == nullptr) return nullptr;
  for (size_t i = 0; i < root->ComponentCount(); ++i) {
    Component* c = root->GetComponentAt(i);
    if (std::type_index(typeid(*c)) == tmpl.RootType()) return dynamic_cast<T*>(c);
  }
  return nullptr;
}

}  // namespace engine

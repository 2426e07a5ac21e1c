// State that the advertising keeps once per run (the provider tables, the stored result callbacks,
// the registered loading overlay, ...) belongs to the running engine: it is made on first use in
// an engine and goes with it, so every new engine (every test) starts from a fresh one.
#pragma once

#include <stdexcept>

#include "engine/core/core.h"

template <class T>
class EngineLocal final : public engine::EngineSystem {
 public:
  // The current engine's value, made on first use. Main thread only; throws without an engine.
  static T& Get() {
    engine::Engine* e = engine::Engine::Current();
    if (e == nullptr) throw std::logic_error("the advertising needs a running engine::Engine");
    if (auto* local = e->GetSystem<EngineLocal>()) return local->value_;
    return e->AddSystem<EngineLocal>()->value_;
  }
  // The current engine's value when one was made, else nullptr (also without an engine).
  static T* Find() {
    engine::Engine* e = engine::Engine::Current();
    auto* local = e != nullptr ? e->GetSystem<EngineLocal>() : nullptr;
    return local != nullptr ? &local->value_ : nullptr;
  }

 private:
  T value_{};
};

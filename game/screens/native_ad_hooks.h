// The native advertising as the game's screens see it: the collab native ad the screens ask for
// on their first frame, the home native-ad holder the mode choice borrows for its slot, and the
// bottom native-ad hook whose showing moves the free-play screen's bottom bar.
//
// The native-ad objects implement these interfaces and register through NativeHook<...> when they
// become their type's single object (GameNativeHandle: NativeCollabHook, AdNativeGame:
// NativeHomeHolderHook, NativeBottomHellper: NativeBottomHook). A registration lasts as long as
// the object that made it is alive, so a destroyed holder reads as none. With none registered the
// screens go on without that native ad.
//
// Main thread only.
#pragma once

#include "engine/core/core.h"

// GameNativeHandle's part: asks for the collab native ad (shown 1.618 s later when the native
// session is open and the user is not organic).
class NativeCollabHook {
 public:
  virtual ~NativeCollabHook() = default;
  virtual void _DelayShowCollab() = 0;
};

// AdNativeGame's part: the home native ad that a screen's slot borrows while the screen is up.
class NativeHomeHolderHook {
 public:
  virtual ~NativeHomeHolderHook() = default;
  // The native switch is on and the user is not organic.
  virtual bool UseNativeBanner() const = 0;
  // With a slot: asks for a new home ad and moves the native object into the slot, shown. With
  // nullptr: moves it back under the holder, hidden.
  virtual void SetNativeHomeParent(engine::Transform* slot) = 0;
};

// NativeBottomHellper's part: its isShow flag (the bottom native ad shows), and its
// _OnNativeBottomShow event, raised after the flag changed when the ad is shown or hidden.
class NativeBottomHook {
 public:
  virtual ~NativeBottomHook() = default;
  virtual bool IsBottomShown() const = 0;
  virtual engine::Event<bool>& BottomShowEvent() = 0;
};

// The registered object of one hook interface.
template <class Hook>
class NativeHook {
 public:
  NativeHook() = delete;

  // The registered hook while its owner is alive, else nullptr.
  static Hook* Instance() { return owner_ ? hook_ : nullptr; }
  // `owner` is the component whose life the registration follows (usually `hook` itself).
  static void Register(engine::Component* owner, Hook* hook) {
    owner_ = engine::Ref<engine::Component>(owner);
    hook_ = hook;
  }
  // Clears the registration when `owner` made it.
  static void Unregister(const engine::Component* owner) {
    if (owner_.Get() == owner) {
      owner_.Reset();
      hook_ = nullptr;
    }
  }

 private:
  inline static engine::Ref<engine::Component> owner_;
  inline static Hook* hook_ = nullptr;
};

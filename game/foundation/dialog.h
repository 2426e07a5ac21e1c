// The bases of the game's screens (dialogs) and of the older menu screens, and the pop animations.
//
// C++ cannot give a class and a class template the same name, so the non-generic bases are the
// `void` specialisations: `Dialog<>` is the base of every dialog and `Dialog<UIHome>` the base of the
// home screen; likewise `Menu<>` and `Menu<T>`. The generic halves (Open, Close, Instance) and the
// screen stack that they use live in menu_manager.h.
//
// Main thread only.
#pragma once

#include <functional>

#include "engine/core/core.h"

namespace engine {
class CanvasGroup;
}

template <class T = void>
class Dialog;
template <class T = void>
class Menu;

// The base of every dialog. Its fields are scene data, set by the template that builds the screen.
template <>
class Dialog<void> : public engine::Component {
 public:
  // Closing destroys the dialog's scene object; when false it is only deactivated and the next
  // Open() reuses it.
  bool DestroyWhenClosed = true;
  // The back key closes the dialog.
  bool Cancelable = true;
  // The panel that pops in and out; without one the dialog shows and hides at once.
  engine::Ref<engine::Transform> ObjAnim;
  // The dialog's canvas goes one sorting order above the others (1000000 instead of 999999).
  bool isSpecal = false;

  virtual void OnDialogBecameVisible() = 0;
  virtual void OnBackPressed() = 0;

 protected:
  Dialog() = default;
};
using DialogBase = Dialog<>;

// The base of a menu screen (the menu stack of MenuManager).
template <>
class Menu<void> : public engine::Component {
 public:
  bool DestroyWhenClosed = true;
  // Opening this menu deactivates the menus below it.
  bool DisableMenusUnderneath = true;
  bool Cancelable = true;

  virtual void OnMenuBecameVisible() = 0;
  virtual void OnMenuBecameInvisible() = 0;
  virtual void OnBackPressed() = 0;

 protected:
  Menu() = default;
};
using MenuBase = Menu<>;

// The pop-in and pop-out of a dialog's ObjAnim panel, on unscaled time.
class DialogExtension {
 public:
  DialogExtension() = delete;

  // Canvas group alpha to 1; ObjAnim from scale 0 to 1 (0.2 s, OutBack), to 0.95 (0.1 s, InOutSine)
  // and back to 1 (0.1 s, InOutSine); then `finish`. Without ObjAnim, `finish` at once.
  static void Show(Dialog<>* dialog, std::function<void()> finish = {});
  // ObjAnim to 1.05 (0.1 s, InOutSine), then to 0 (0.2 s, InBack); then `finish`. Without ObjAnim,
  // `finish` at once. The alpha is left as it is.
  static void Hide(Dialog<>* dialog, std::function<void()> finish = {});

 private:
  [[maybe_unused]] static constexpr float duration = 0.2f;
  // The dialog's transform and its canvas group (added when it has none).
  static void GetComponent(Dialog<>* d, engine::Transform*& t, engine::CanvasGroup*& cg);
};

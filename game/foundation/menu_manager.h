// The screen stack: one MenuManager in each scene that opens dialogs. It holds the dialog (and menu)
// templates, makes each screen under itself on its first Open(), keeps the list of open dialogs,
// gives their canvases sorting orders and hands the back key (Escape) to the screen on top.
//
//   class UIHome : public Dialog<UIHome> {
//    public:
//     static void Show() { Open(); }
//     static void Hide() { Close(); }
//   };
//
// Dialogs are stacked by canvas sorting order: Open() gives a dialog's own canvas 999999, or 1000000
// with isSpecal, and the camera of the object tagged "UICamera". The back key goes to the last listed
// dialog whose own canvas lies strictly above the first listed one's, so with every dialog at 999999
// it closes nothing, and a special dialog opened over a plain one is the one it closes.
//
// The menu half (Menu<T>, SimpleMenu<T>, the menu stack) is older; the dialog operations consult it.
//
// Main thread only.
#pragma once

#include <algorithm>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/template.h"
#include "game/foundation/dialog.h"

namespace engine {
class Canvas;
}

class MenuManager : public engine::Component {
 public:
  // The menu opened when the manager is created (empty: none).
  engine::Template mainMenu;
  // Menu templates; their root component types are Menu<T> subclasses.
  std::vector<engine::Template> menuPrefabs;
  // Dialog templates, one per screen class (picked by the exact root component type).
  std::vector<engine::Template> dialogPrefabs;

  // The manager of the current scene (the one created last), or nullptr.
  static MenuManager* Instance() { return instance_.Get(); }
  static void SetInstance(MenuManager* value) { instance_ = engine::Ref<MenuManager>(value); }

  // Open menus, the top one last.
  const std::vector<engine::Ref<Menu<>>>& menuStack() const { return menuStack_; }
  // Open dialogs in the order of opening (a dialog opened again after its close goes to the end).
  const std::vector<engine::Ref<Dialog<>>>& dialogs() const { return dialogs_; }

  // Makes the template of exact type T under this manager; the copy registers itself as
  // Dialog<T>::Instance() when it wakes. No such template: engine::MissingReferenceException
  // "Prefab not found for type " + T's name.
  template <class T>
  void CreateDialog() {
    InstantiateExact(dialogPrefabs, typeid(T));
  }
  // The same for menus, from menuPrefabs.
  template <class T>
  void CreateInstance() {
    InstantiateExact(menuPrefabs, typeid(T));
  }

  // Orders the dialog's first canvas above the open dialogs and the top menu, lists it, and tells
  // it (and the top menu) that it became visible.
  void OpenDialog(Dialog<>* instance);
  // Unlists the dialog, destroys or deactivates it, and tells the dialog (or menu) now on top.
  void CloseDialog(Dialog<>* instance);

  void OpenMenu(Menu<>* instance);
  void CloseMenu(Menu<>* menu);
  // Pops and closes the top menu (the menu stack must not be empty).
  void CloseTopMenu();

  // The canvas on the screen's own object, and the first canvas found on it or its active children.
  static engine::Canvas* OwnCanvas(const engine::Component* screen);
  static engine::Canvas* FirstCanvas(const engine::Component* screen);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void InstantiateExact(const std::vector<engine::Template>& prefabs, const std::type_info& type);
  void OnBackKey();
  // Activates the stacked menus from the top down, stopping after the first one that hides the
  // menus underneath.
  void ActivateStackedMenus();
  Menu<>* TopMenu() const;

  // Which canvas of a screen the stack reads: the one on its own object, or the first one on it or
  // its active children. Opening and closing a dialog read the first canvas; the back key, menus
  // and closing a menu read the own canvas.
  enum class CanvasChoice { Own, First };
  static engine::Canvas* CanvasOf(const engine::Component* screen, CanvasChoice choice);
  // The highest sorting order among the listed dialogs' canvases (0 when none).
  int HighestDialogSortingOrder(CanvasChoice choice) const;
  struct DialogAbove {
    bool hasReference = false;  // false: no reference canvas, so no target either
    Dialog<>* target = nullptr;
  };
  // The last listed dialog whose canvas lies strictly above the reference canvas: the top menu's
  // (when `top` is set), else the first listed dialog's. List order decides, not the height.
  DialogAbove LastDialogAboveReference(CanvasChoice choice, Menu<>* top) const;

  std::vector<engine::Ref<Menu<>>> menuStack_;
  std::vector<engine::Ref<Dialog<>>> dialogs_;
  inline static engine::Ref<MenuManager> instance_;
};

// Whether a screen reference names a live object that is not already on its way out.
inline bool IsLiveScreen(const engine::Component* c) {
  return c != nullptr && !c->IsDestroyPending() && !c->GetGameObject()->IsDestroyPending();
}

// The base of a screen class T (class UIHome : public Dialog<UIHome>).
template <class T>
class Dialog : public Dialog<> {
 public:
  // The dialog of type T that exists (open, or closed and kept), or nullptr.
  static T* Instance() { return instance_.Get(); }

  void OnDialogBecameVisible() override {}
  void OnBackPressed() override {
    if (Cancelable) Close();
  }

  // Screen-space-camera canvas with the "UICamera" camera (else any camera of the scene), at sorting
  // order 999999, or 1000000 with isSpecal. A dialog without its own canvas is left alone.
  void ChangCameraForCanvas();

 protected:
  Dialog() = default;

  void Awake() override { instance_ = engine::Ref<T>(dynamic_cast<T*>(this)); }
  void OnDestroy() override {
    // Only this dialog's own registration: a fresh copy made while this one was on its way out
    // stays registered.
    if (static_cast<Dialog<>*>(instance_.Get()) == this) instance_.Reset();
  }

  // Creates the dialog on first use (or reactivates the kept one), lists it, sets its canvas and
  // pops it in.
  static void Open();
  // Pops the dialog out; when that ends, the screen stack closes it. Nothing when it does not exist.
  static void Close();

 private:
  static void CloseFinished();
  inline static engine::Ref<T> instance_;
};

template <class T>
class Menu : public Menu<> {
 public:
  static T* Instance() { return instance_.Get(); }

  void OnMenuBecameVisible() override {}
  void OnMenuBecameInvisible() override {}
  void OnBackPressed() override {
    if (Cancelable) Close();
  }

  static void Open();
  static void Close();

 protected:
  Menu() = default;

  void Awake() override { instance_ = engine::Ref<T>(dynamic_cast<T*>(this)); }
  void OnDestroy() override {
    if (static_cast<Menu<>*>(instance_.Get()) == this) instance_.Reset();
  }

 private:
  inline static engine::Ref<T> instance_;
};

template <class T>
class SimpleMenu : public Menu<T> {
 public:
  static void Show() { Menu<T>::Open(); }
  static void Hide() { Menu<T>::Close(); }

 protected:
  SimpleMenu() = default;
};

namespace menu_detail {
// The current manager; without one, a missing-reference error naming what needed it.
MenuManager& RequireManager(const char* what);
// After a template was made: the registered screen, or a missing-reference error.
void RequireRegistered(const void* instance, const std::type_info& type);
// ChangCameraForCanvas for any dialog.
void ChangCameraForCanvas(Dialog<>* dialog);
}  // namespace menu_detail

template <class T>
void Dialog<T>::ChangCameraForCanvas() {
  menu_detail::ChangCameraForCanvas(this);
}

template <class T>
void Dialog<T>::Open() {
  MenuManager& manager = menu_detail::RequireManager("Dialog.Open");
  T* current = instance_.Get();
  if (!IsLiveScreen(current)) {
    // A dialog destroyed in this frame is still there until the frame ends; a fresh copy replaces it.
    manager.template CreateDialog<T>();
    current = instance_.Get();
    menu_detail::RequireRegistered(IsLiveScreen(current) ? current : nullptr, typeid(T));
  } else {
    current->GetGameObject()->SetActive(true);
  }
  manager.OpenDialog(current);
  current->ChangCameraForCanvas();
  DialogExtension::Show(current);
}

template <class T>
void Dialog<T>::Close() {
  T* current = instance_.Get();
  if (current == nullptr) return;
  DialogExtension::Hide(current, &Dialog<T>::CloseFinished);
}

template <class T>
void Dialog<T>::CloseFinished() {
  // Reads the instance when the pop-out ends, not when it began.
  MenuManager* manager = MenuManager::Instance();
  if (manager != nullptr) manager->CloseDialog(instance_.Get());
}

template <class T>
void Menu<T>::Open() {
  MenuManager& manager = menu_detail::RequireManager("Menu.Open");
  T* current = instance_.Get();
  if (!IsLiveScreen(current)) {
    manager.template CreateInstance<T>();
    current = instance_.Get();
    menu_detail::RequireRegistered(IsLiveScreen(current) ? current : nullptr, typeid(T));
  } else {
    current->GetGameObject()->SetActive(true);
  }
  manager.OpenMenu(current);
}

template <class T>
void Menu<T>::Close() {
  T* current = instance_.Get();
  MenuManager* manager = MenuManager::Instance();
  if (current != nullptr && manager != nullptr) manager->CloseMenu(current);
}

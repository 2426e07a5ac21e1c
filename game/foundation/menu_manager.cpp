/*
 * Runs a stack of menus and a list of dialogs whose canvases are ranked by sorting order. A screen
 * being opened goes one above the highest order found, and closing one hands visibility back to a
 * screen that remains. Entries are engine::Ref handles, so a destroyed screen reads as nullptr and
 * has to be skipped. LastDialogAboveReference decides, for closing and for the back key alike,
 * whether a dialog or the top menu is in front. Screen callbacks may open or close further
 * screens, so the lists can change during them.
 */
#include "game/foundation/menu_manager.h"

#include <cctype>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace {

// Open() puts a dialog's own canvas at one of these sorting orders, above anything the stack
// itself gives out; a special dialog lies one above the plain ones.
constexpr int kDialogSortingOrder = 999999;
constexpr int kSpecialDialogSortingOrder = 1000000;

engine::Canvas* LiveCanvas(engine::Canvas* c) { return IsLiveScreen(c) ? c : nullptr; }

// A class name as the messages give it: without namespaces ("UIHome", "Box<Item>").
std::string ClassName(const std::type_info& type) {
  std::string qualified = engine::TypeName(type);
  const std::string anonymous = "(anonymous namespace)::";
  // Removed beforehand because the loop below drops plain identifiers before "::"; the brackets
  // and the space in this marker would survive it.
  for (size_t at; (at = qualified.find(anonymous)) != std::string::npos;) qualified.erase(at, anonymous.size());
  std::string out;
  size_t word = 0;  // where the identifier being copied began in `out`
  for (size_t i = 0; i < qualified.size(); ++i) {
    const char c = qualified[i];
    if (c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
      out.erase(word);  // the identifier was a qualifier
      ++i;
      continue;
    }
    // Any character outside an identifier makes the next word start just after it, so qualifiers
    // inside template arguments go too. For "game::Box<game::Item>", the first "::" erases from 0,
    // '<' sets word to 4, the second "::" erases from 4, and "Box<Item>" remains.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') word = out.size() + 1;
    out.push_back(c);
  }
  return out;
}

}  // namespace

namespace menu_detail {

// Turns a missing manager into an exception that names the calling operation, so callers get a
// reference they need not test.
MenuManager& RequireManager(const char* what) {
  MenuManager* manager = MenuManager::Instance();
  if (manager == nullptr) {
    throw engine::MissingReferenceException(std::string(what) + ": there is no MenuManager in the scene");
  }
  return *manager;
}

void RequireRegistered(const void* instance, const std::type_info& type) {
  if (instance == nullptr) {
    throw engine::MissingReferenceException("The template of " + ClassName(type) + " made no active " +
                                            ClassName(type));
  }
}

void ChangCameraForCanvas(Dialog<>* dialog) {
  engine::Canvas* canvas = MenuManager::OwnCanvas(dialog);
  if (canvas == nullptr) return;
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  engine::Camera* camera = nullptr;
  if (engine::GameObject* tagged = engine::FindWithTag("UICamera")) camera = tagged->GetComponent<engine::Camera>();
  // Also reached when the tagged object exists but carries no camera. The result may still be
  // nullptr in a scene without cameras.
  if (camera == nullptr) camera = engine::FindObjectOfType<engine::Camera>();
  canvas->SetWorldCamera(camera);
  canvas->SetSortingOrder(dialog->isSpecal ? kSpecialDialogSortingOrder : kDialogSortingOrder);
}

}  // namespace menu_detail

engine::Canvas* MenuManager::OwnCanvas(const engine::Component* screen) {
  return screen != nullptr ? LiveCanvas(screen->GetComponent<engine::Canvas>()) : nullptr;
}

engine::Canvas* MenuManager::FirstCanvas(const engine::Component* screen) {
  return screen != nullptr ? LiveCanvas(screen->GetComponentInChildren<engine::Canvas>()) : nullptr;
}

void MenuManager::Awake() {
  // Registration comes first, so code that runs while the main menu is being instantiated can
  // already find the manager.
  instance_ = engine::Ref<MenuManager>(this);
  if (mainMenu.Valid()) {
    Menu<>* menu = engine::Instantiate<Menu<>>(mainMenu, GetTransform());
    if (menu != nullptr) OpenMenu(menu);
  }
}

void MenuManager::OnDestroy() {
  // A manager of the next scene may already have registered; only this one's registration goes.
  if (instance_.Get() == this) instance_.Reset();
}

void MenuManager::Update() {
  // Reacts to the release of the key, so holding it down sends one back request and not one per
  // frame.
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) OnBackKey();
}

void MenuManager::InstantiateExact(const std::vector<engine::Template>& prefabs, const std::type_info& type) {
  for (const engine::Template& prefab : prefabs) {
    // The root type must match exactly: a template whose root is a subclass of the requested type
    // is passed over. The first match in the list is used.
    if (prefab.Valid() && prefab.RootType() == std::type_index(type)) {
      engine::Instantiate(prefab, GetTransform());
      return;
    }
  }
  throw engine::MissingReferenceException("Prefab not found for type " + ClassName(type));
}

// Can be nullptr with a non-empty stack, when the menu in the last entry has been destroyed.
Menu<>* MenuManager::TopMenu() const { return menuStack_.empty() ? nullptr : menuStack_.back().Get(); }

// Walks down from the top and stops after the first menu that hides those below it. With A at the
// bottom, then B with DisableMenusUnderneath, then C without it, C and B are activated and A is
// left alone.
void MenuManager::ActivateStackedMenus() {
  for (auto it = menuStack_.rbegin(); it != menuStack_.rend(); ++it) {
    Menu<>* menu = it->Get();
    if (menu == nullptr) continue;
    menu->GetGameObject()->SetActive(true);
    if (menu->DisableMenusUnderneath) break;
  }
}

void MenuManager::OpenDialog(Dialog<>* instance) {
  engine::Canvas* canvas = FirstCanvas(instance);
  int order = HighestDialogSortingOrder(CanvasChoice::First);
  Menu<>* top = TopMenu();
  // The new dialog must clear both the listed dialogs and the top menu. With dialogs at 3 and 5
  // and the menu at 2, it gets 6.
  if (engine::Canvas* c = FirstCanvas(top)) order = std::max(order, c->SortingOrder());
  if (canvas != nullptr) canvas->SetSortingOrder(order + 1);
  // A dialog that is opened again while listed is not added twice, because CloseDialog erases a
  // single entry.
  const bool listed = std::any_of(dialogs_.begin(), dialogs_.end(),
                                  [instance](const engine::Ref<Dialog<>>& d) { return d.Get() == instance; });
  if (!listed) dialogs_.emplace_back(instance);
  if (top != nullptr) top->OnMenuBecameInvisible();
  instance->OnDialogBecameVisible();
}

void MenuManager::CloseDialog(Dialog<>* instance) {
  for (size_t i = 0; i < dialogs_.size(); ++i) {
    try {
      if (instance == nullptr || dialogs_[i].Get() != instance) continue;
      // Erased before the screen is destroyed or deactivated, so the tests below see only the
      // dialogs that remain.
      dialogs_.erase(dialogs_.begin() + static_cast<std::ptrdiff_t>(i));
      if (instance->DestroyWhenClosed) {
        engine::Destroy(instance->GetGameObject());
      } else {
        instance->GetGameObject()->SetActive(false);
      }
      Menu<>* top = TopMenu();
      if (top == nullptr && dialogs_.empty()) return;

      // The closed dialog is no longer listed, so the search cannot pick it.
      const DialogAbove above = LastDialogAboveReference(CanvasChoice::First, top);
      // Without a reference canvas nothing can be ranked, so no remaining screen is notified.
      if (!above.hasReference) return;
      // A dialog in front takes the menu's place as the receiver. If that dialog is inactive,
      // neither of them is notified.
      if (above.target != nullptr) top = nullptr;
      if (above.target != nullptr && above.target->GetGameObject()->ActiveInHierarchy()) {
        above.target->OnDialogBecameVisible();
        return;
      }
      if (top != nullptr) {
        ActivateStackedMenus();
        top->OnMenuBecameVisible();
      }
      return;
    } catch (const std::exception& e) {
      // One entry's failure leaves the walk going with the next index.
      engine::Log::Exception(e);
    }
  }
}

// Own looks on the screen's object itself, First also among its children. A comparison must use
// one choice throughout, since a nested canvas can have a different order from its parent.
engine::Canvas* MenuManager::CanvasOf(const engine::Component* screen, CanvasChoice choice) {
  return choice == CanvasChoice::Own ? OwnCanvas(screen) : FirstCanvas(screen);
}

int MenuManager::HighestDialogSortingOrder(CanvasChoice choice) const {
  // Starting from 0 means that the first screen opened gets order 1. Destroyed dialogs and those
  // without a canvas do not count.
  int order = 0;
  for (const auto& entry : dialogs_) {
    if (engine::Canvas* c = CanvasOf(entry.Get(), choice)) order = std::max(order, c->SortingOrder());
  }
  return order;
}

// The reference is the top menu's canvas or, without a top menu, that of the first dialog.
// hasReference tells "nothing to compare with" apart from "no dialog above".
MenuManager::DialogAbove MenuManager::LastDialogAboveReference(CanvasChoice choice, Menu<>* top) const {
  engine::Canvas* reference = nullptr;
  if (top != nullptr) {
    reference = CanvasOf(top, choice);
  } else if (!dialogs_.empty()) {
    reference = CanvasOf(dialogs_.front().Get(), choice);
  }
  if (reference == nullptr) return {};
  const int referenceOrder = reference->SortingOrder();
  DialogAbove above{true, nullptr};
  for (const auto& entry : dialogs_) {
    Dialog<>* d = entry.Get();
    engine::Canvas* c = CanvasOf(d, choice);
    // Later entries overwrite earlier ones, so the last listed dialog above the reference wins,
    // not necessarily the one with the highest order. A dialog at an equal order does not count as
    // above.
    if (c != nullptr && c->SortingOrder() > referenceOrder) above.target = d;
  }
  return above;
}

void MenuManager::OnBackKey() {
  Menu<>* top = TopMenu();
  if (dialogs_.empty()) {
    if (top != nullptr) top->OnBackPressed();
    return;
  }
  const DialogAbove above = LastDialogAboveReference(CanvasChoice::Own, top);
  if (!above.hasReference) return;
  // Clearing `top` ensures that one key release reaches either the dialog or the menu, not both.
  if (above.target != nullptr) top = nullptr;
  // The handlers may close screens and so change the lists; the targets were chosen beforehand.
  engine::Ref<Dialog<>> targetRef(above.target);
  if (top != nullptr) top->OnBackPressed();
  if (Dialog<>* t = targetRef.Get()) t->OnBackPressed();
}

void MenuManager::OpenMenu(Menu<>* instance) {
  engine::Canvas* canvas = OwnCanvas(instance);
  int order = HighestDialogSortingOrder(CanvasChoice::Own);
  if (!menuStack_.empty()) {
    if (instance->DisableMenusUnderneath) {
      for (auto it = menuStack_.rbegin(); it != menuStack_.rend(); ++it) {
        Menu<>* menu = it->Get();
        if (menu == nullptr) continue;
        menu->GetGameObject()->SetActive(false);
        // Menus further down were already hidden when this one was opened, so the walk can stop.
        if (menu->DisableMenusUnderneath) break;
      }
    }
    if (engine::Canvas* c = OwnCanvas(TopMenu())) order = std::max(order, c->SortingOrder());
  }
  if (canvas != nullptr) canvas->SetSortingOrder(order + 1);
  // Must come before the push below: once the new menu is stacked, TopMenu() would return it and
  // not the menu being covered.
  if (Menu<>* top = TopMenu()) top->OnMenuBecameInvisible();
  instance->OnMenuBecameVisible();
  const bool stacked = std::any_of(menuStack_.begin(), menuStack_.end(),
                                   [instance](const engine::Ref<Menu<>>& m) { return m.Get() == instance; });
  if (!stacked) menuStack_.emplace_back(instance);
  engine::Log::Info("OpenMenu: " + instance->GetGameObject()->Name());
}

void MenuManager::CloseMenu(Menu<>* menu) {
  // Menu has virtual functions, so typeid on the object gives its actual class, such as the
  // derived screen, and not Menu itself. The null test has to come first because typeid on a null
  // pointer's target throws.
  const std::string type = menu != nullptr ? ClassName(typeid(*menu)) : std::string("null");
  if (menuStack_.empty()) {
    engine::Log::Error(type + " cannot be closed because menu stack is empty");
    return;
  }
  // Menus close strictly from the top; any other is refused with a logged error and the stack
  // stays unchanged.
  if (menuStack_.back().Get() != menu) {
    engine::Log::Error(type + " cannot be closed because it is not on top of stack");
    return;
  }
  CloseTopMenu();
}

void MenuManager::CloseTopMenu() {
  if (menuStack_.empty()) return;
  engine::Ref<Menu<>> popped = menuStack_.back();
  // Popped first, so that TopMenu() below finds the menu that was underneath. An entry whose menu
  // is already gone is simply dropped.
  menuStack_.pop_back();
  if (Menu<>* menu = popped.Get()) {
    if (menu->DestroyWhenClosed) {
      engine::Destroy(menu->GetGameObject());
    } else {
      menu->GetGameObject()->SetActive(false);
    }
  }
  Menu<>* top = TopMenu();
  if (dialogs_.empty()) {
    // With no dialogs open, the callback runs before the activation, so the menu's object may
    // still be inactive when it is called.
    if (top != nullptr) top->OnMenuBecameVisible();
    ActivateStackedMenus();
    return;
  }
  const DialogAbove above = LastDialogAboveReference(CanvasChoice::Own, top);
  if (!above.hasReference) return;
  // A dialog lying above the uncovered menu is reactivated and told it is visible; the menus below
  // it are then left as they are.
  if (above.target != nullptr) {
    above.target->GetGameObject()->SetActive(true);
    above.target->OnDialogBecameVisible();
  } else if (top != nullptr) {
    ActivateStackedMenus();
    top->OnMenuBecameVisible();
  }
}

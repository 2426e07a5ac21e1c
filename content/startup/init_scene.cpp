#include "content/startup/init_scene.h"

#include "content/ads/ads_content.h"
#include "content/ads/native_content.h"
#include "content/screens/screen_kit.h"
#include "content/screens/screens_content.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_factory.h"
#include "game/ads/ads_loading.h"
#include "game/ads/ads_manager.h"
#include "game/ads/game_native_handle.h"
#include "game/ads/native_ad_bridge.h"
#include "game/ads/ui_wait_screen.h"
#include "game/analytics/android_bridge.h"
#include "game/analytics/app_flyer_helper.h"
#include "game/analytics/firebase_handle.h"
#include "game/analytics/ump.h"
#include "game/foundation/sc_static.h"

namespace content::startup {

namespace {

// Below the overlay (content::ads::kLoadingSortingOrder): the plain start-up background.
constexpr int kBackgroundOrder = -100;

template <class T>
T* KeptObject(const char* name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  T* component = go->AddComponent<T>();
  engine::DontDestroyOnLoad(go);
  return component;
}

void BuildInitScene(engine::Scene&) {
  // What the player sees while the start-up runs: a camera, the soft background and the overlay.
  content::screens::CreateUICamera(true);
  engine::GameObject* background = content::screens::ScreenRoot("Start-up Background", nullptr, kBackgroundOrder);
  engine::UiFactory::CreateBackground(background->GetTransform());
  BuildStartupObjects();
}

}  // namespace

GameFlowHandle* BuildStartupObjects() {
  // The analytics handler and the attribution helper keep themselves across loads.
  if (FirebaseHandle::Instance() == nullptr) engine::GameObject::Create("FirebaseHandle")->AddComponent<FirebaseHandle>();
  if (AppFlyerHelper::Instance() == nullptr) {
    auto* attribution = engine::GameObject::Create("AppFlyerHelper")->AddComponent<AppFlyerHelper>();
    attribution->getConversionData = true;
  }
  if (AndroidBridge::Instance() == nullptr) {
    engine::GameObject::Create(AndroidBridge::kObjectName)->AddComponent<AndroidBridge>();
  }
  // The consent controller lives with its scene; this one is kept, so the late consent retry of
  // the flow finds it after the start-up has left this scene.
  if (UMP::Instance() == nullptr) KeptObject<UMP>("UMP");
  // The facade reads its configuration asset (assets/ads/AdsSetting) when it is created, and
  // starts the run's default provider, the ad network handler.
  if (AdsManager::Instance() == nullptr) content::ads::CreateAdsManager();
  if (NativeAdBridge::Instance() == nullptr) content::ads::CreateNativeAdBridge();
  if (GameNativeHandle::Instance() == nullptr) content::ads::CreateGameNativeHandle();
  if (UIWaitScreen::Instance() == nullptr) content::ads::CreateWaitScreen();
  if (AdsLoading::instance() == nullptr) {
    engine::GameObject* overlay = engine::Instantiate(content::ads::AdsLoadingTemplate(), nullptr);
    engine::DontDestroyOnLoad(overlay);
  }
  if (GameFlowHandle* flow = GameFlowHandle::Instance()) return flow;
  // It keeps itself across loads.
  return engine::GameObject::Create("GameFlowHandle")->AddComponent<GameFlowHandle>();
}

void RegisterInitScene() { engine::SceneManager::RegisterScene(ScStatic::INITSCENE, &BuildInitScene); }

}  // namespace content::startup

// Small components that designers put on screens and scene objects so that banners and native ads
// come and go with them:
//
//   UISmallBannerHelper   shows the small banner while its screen is up (or hides it, with
//                         showOnEnable off), and the other way round when the screen goes
//   UIMrecDefaultHelper   the default MREC (or, in bridge mode, the library's native banner) while its
//                         screen is up, for non-organic users
//   UIBannerCollabHelper  hides the collab MREC overlay when its screen comes up
//   AdBannerFakeCollab    the collab MREC overlay: the home and game MREC handles with a background
//                         behind whichever shows
//   AdNativeGame          the home native-ad holder: its native ad moves into a screen's slot while
//                         that screen is up (the mode choice borrows it)
//   InitNativeHelper      queues the bottom native banner on its first frame
//   NativeBottomHellper   on the bottom native ad: tells whoever follows it (the free-play screen's
//                         bottom bar) when it shows and hides
//
// Each acts when its object is enabled, disabled or on its first frame; a missing facade,
// orchestrator, bridge or overlay makes a hook do nothing. The facade and the MREC handles apply
// their own switches; the overlay and the home holder test theirs too. Main thread only.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "game/ads/admob_mrect_handle.h"
#include "game/ads/admob_native_panel.h"
#include "game/foundation/singleton.h"

class UISmallBannerHelper : public engine::Component {
 public:
  bool showOnEnable = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(bool show);
};

class UIMrecDefaultHelper : public engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(bool show);
};

class UIBannerCollabHelper : public engine::Component {
 protected:
  void OnEnable() override;
};

class AdBannerFakeCollab : public Singleton<AdBannerFakeCollab> {
 public:
  engine::Ref<AdmobMrectHandle> homeBanner;
  engine::Ref<AdmobMrectHandle> gameBanner;
  engine::Ref<engine::Button> closeBtn;
  // Shown behind the MREC while it is up.
  engine::Ref<engine::GameObject> backGround;
  // Which handle showed last (true: the home one).
  bool useHome = false;
  engine::Ref<AdmobMrectHandle> currentMrect;

  // The facade's MREC switch.
  bool UseMrecBanner() const;
  void _HideBanner();
  void _ShowBanner(bool _useHome);

 protected:
  void Start() override;

 private:
  void OnCloseClick();
  void _Init();
  void ShowBackGround();
};

class AdNativeGame : public engine::Component {
 public:
  // The holder's native-ad object (with `nativeHome` inside), lent to a screen's slot.
  engine::Ref<engine::GameObject> nativeHomeParent;
  engine::Ref<AdmobNativePanel> nativeHome;
  // The holder is placed in a slot.
  bool canShow = false;

  static AdNativeGame* Instance();

  // Native ads are on and the user is not organic.
  bool UseNativeBanner() const;
  // With a slot: asks for a new home ad and moves the native object into the slot, shown. With
  // nullptr: back under the holder, hidden.
  void SetNativeHomeParent(engine::Transform* slot);
  void ShowNativeHome(bool show);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void RequestNativeHome();
};

class InitNativeHelper : public PersistentSingleton<InitNativeHelper> {
 protected:
  void Start() override;
};

class NativeBottomHellper : public Singleton<NativeBottomHellper> {
 public:
  // The bottom native ad shows.
  bool isShow = false;
  // Raised with the new state after `isShow` changed.
  engine::Event<bool> _OnNativeBottomShow;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

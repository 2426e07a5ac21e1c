/*
 * Swaps the window presenters into the ad, consent and native-ad libraries, and on removal
 * detaches them before clearing what they drew.
 */
#include "services/presentation/window_presenters.h"

namespace services::presentation {

WindowPresenters WindowPresenters::Install() {
  WindowPresenters p;
  p.ads = std::make_shared<WindowAdPresenter>();
  p.consent = std::make_shared<WindowConsentFormPresenter>();
  p.nativeLibrary = std::make_shared<WindowNativeLibraryPresenter>();
  ads::AdPresentation::SetPresenter(p.ads);
  ump::ConsentLibrary::SetPresenter(p.consent);
  java::NativeAdLibrary::SetPresenter(p.nativeLibrary);
  return p;
}

void WindowPresenters::Uninstall() {
  // The ad slot is given back only while it still holds this presenter, so one installed later
  // stays in place.
  if (ads && ads::AdPresentation::Presenter() == ads) ads::AdPresentation::SetPresenter(nullptr);
  // The consent and native libraries do not say who draws for them: put their defaults back.
  if (consent) ump::ConsentLibrary::SetPresenter(nullptr);
  if (nativeLibrary) java::NativeAdLibrary::SetPresenter(nullptr);
  if (ads) ads->Clear();
  if (consent) consent->Clear();
  if (nativeLibrary) nativeLibrary->Clear();
  // Emptied pointers make a second Uninstall do nothing.
  ads.reset();
  consent.reset();
  nativeLibrary.reset();
}

}  // namespace services::presentation

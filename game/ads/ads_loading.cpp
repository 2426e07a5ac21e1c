/*
 * Drives the loading overlay through one registered instance, which the static calls look up on
 * the main thread. The progress bar doubles as the timer: in a timed show, the tween that fills it
 * hides the overlay when it ends. Showing, updating and hiding all kill the running tween before
 * starting their own, so a single tween moves the bar at a time. Missing scene objects are
 * skipped, but without a slider nothing times the automatic hide.
 */
#include "game/ads/ads_loading.h"

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/tween/engine_tweens.h"

namespace {

// Kept as a `Ref` and not as a pointer, so a destroyed overlay reads as nullptr in `instance()`.
struct OverlayRegistration {
  engine::Ref<AdsLoading> overlay;
};

// Runs `work` now on the main thread, else hands it to the main-thread dispatcher. True when it ran.
bool OnMainThread(std::function<void()> work) {
  // On the main thread `work` is dropped unrun: true tells the caller to go on with its own body.
  // Otherwise the queued lambda calls the same function again, which then passes this test.
  if (engine::IsMainThread()) return true;
  engine::MainThreadDispatcher::Instance().Enqueue(std::move(work));
  return false;
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

AdsLoading* AdsLoading::instance() {
  const OverlayRegistration* r = engine::Engine::CurrentLocal<OverlayRegistration>();
  return r != nullptr ? r->overlay.Get() : nullptr;
}

float AdsLoading::precent() const {
  const engine::Slider* slider = loadingSlider.Get();
  return slider != nullptr ? slider->Value() : 0.0f;
}

void AdsLoading::Awake() {
  engine::Engine::RequireLocal<OverlayRegistration>().overlay = engine::Ref<AdsLoading>(this);
  // The overlay starts hidden with an empty bar, so the first show fills it from 0.
  SetActive(content, false);
  if (engine::Slider* slider = loadingSlider.Get()) slider->SetValue(0.0f);
}

// --- static operations ----------------------------------------------------------------------------

void AdsLoading::ShowLoading(const std::string& text, float durationAutoHide, bool showLoadingImage,
                             bool showAdsBrake) {
  // The captures are copies, text included, since the queued call runs after the caller's
  // arguments may be gone.
  if (!OnMainThread([=] { ShowLoading(text, durationAutoHide, showLoadingImage, showAdsBrake); })) return;
  AdsLoading* overlay = instance();
  if (overlay == nullptr) {
    engine::Log::Warning("AdsLoading NULL");
    return;
  }
  engine::Log::Info("AdsLoading ShowLoading");
  overlay->DOShow(text, durationAutoHide, showLoadingImage, showAdsBrake);
}

void AdsLoading::SetUpdate(const std::string& text, float process, float durationTime, bool showLoadingImage) {
  if (!OnMainThread([=] { SetUpdate(text, process, durationTime, showLoadingImage); })) return;
  AdsLoading* overlay = instance();
  if (overlay == nullptr) return;
  SetActive(overlay->content, true);
  SetActive(overlay->loadingObject, showLoadingImage);
  if (engine::Text* label = overlay->message.Get()) label->SetText(overlay->Shown(text));
  if (engine::Slider* slider = overlay->loadingSlider.Get()) {
    // Ends the timer of an earlier ShowLoading, which would otherwise pull the bar to 1 and hide
    // the overlay in the middle of the update.
    engine::KillTweens(slider);
    engine::DoFloat(
        slider, [slider] { return slider->Value(); }, [slider](float v) { slider->SetValue(v); }, process,
        durationTime)
        .SetEase(engine::Ease::Linear);
  }
  // Listeners get the text as passed in, before any upper-casing.
  if (overlay->callbackSetText) overlay->callbackSetText(text);
}

void AdsLoading::HideLoading(const std::string& text) {
  if (!OnMainThread([=] { HideLoading(text); })) return;
  AdsLoading* overlay = instance();
  if (overlay == nullptr) {
    engine::Log::Warning("AdsLoading NULL");
    return;
  }
  engine::Log::Info("AdsLoading HideLoading");
  if (engine::Text* label = overlay->message.Get()) label->SetText(overlay->Shown(text.empty() ? messageDefault : text));
  overlay->Hide(0.25f);
}

void AdsLoading::ShowNotice(const std::string& text, float durationAutoHide) {
  ShowLoading(text, durationAutoHide, false, false);
}

// --- instance operations --------------------------------------------------------------------------

void AdsLoading::DOShow(const std::string& text, float durationAutoHide, bool showLoadingImage, bool showAdsBrake) {
  // The picture moves on only for shows that ask for it.
  if (showLoadingImage && !loadingSpriteInReoucesFolder.empty()) {
    const int count = static_cast<int>(loadingSpriteInReoucesFolder.size());
    // Wraps any index into the list, negative ones too: with 3 sprites, 3 gives 0 and -1 gives 2.
    // The public index can therefore be set freely and the list can shrink between shows.
    loadingSpriteIndex = ((loadingSpriteIndex % count) + count) % count;
    if (engine::Image* image = loadingImage.Get()) {
      image->SetSprite(engine::UiArt::LoadSprite(loadingSpriteInReoucesFolder[static_cast<size_t>(loadingSpriteIndex)]));
    }
    ++loadingSpriteIndex;
  }
  if (teaBrakeObject.Get() != nullptr) SetActive(teaBrakeObject, showAdsBrake);
  SetActive(loadingObject, showLoadingImage);

  std::string shown = text;
  // The caller's text wins, then the next message in turn, then the default. The turn advances
  // only when a list message is used.
  if (shown.empty() && !messages.empty()) {
    const int count = static_cast<int>(messages.size());
    messageIndex = ((messageIndex % count) + count) % count;
    shown = messages[static_cast<size_t>(messageIndex)];
    ++messageIndex;
  }
  if (shown.empty()) shown = messageDefault;
  if (engine::Text* label = message.Get()) label->SetText(Shown(std::move(shown)));
  SetActive(content, true);

  if (engine::Slider* slider = loadingSlider.Get()) {
    engine::KillTweens(slider);
    engine::Ref<AdsLoading> self(this);
    // Starts from the bar's present value, not from 0, and takes the whole `durationAutoHide`
    // whatever distance is left.
    engine::DoFloat(
        slider, [slider] { return slider->Value(); }, [slider](float v) { slider->SetValue(v); }, 1.0f,
        durationAutoHide)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
          // The bar stands at 1 here, so Hide takes its immediate branch and the 0.25 s goes
          // unused.
          if (AdsLoading* overlay = self.Get()) overlay->Hide(0.25f);
        });
  }
}

void AdsLoading::Hide(float durationTime) {
  engine::Slider* slider = loadingSlider.Get();
  if (slider != nullptr) engine::KillTweens(slider);
  // A full bar, or none at all, leaves nothing to animate. The bar goes back to 0 so that the next
  // show starts empty.
  if (slider == nullptr || slider->Value() == 1.0f) {
    if (slider != nullptr) slider->SetValue(0.0f);
    SetActive(loadingObject, false);
    SetActive(content, false);
    return;
  }
  // The picture goes at once while the rest stays for the closing run: a bar at 0.4 moves to 1
  // over `durationTime`, and then the content goes off and the bar returns to 0.
  SetActive(loadingObject, false);
  engine::Ref<AdsLoading> self(this);
  engine::DoFloat(
      slider, [slider] { return slider->Value(); }, [slider](float v) { slider->SetValue(v); }, 1.0f, durationTime)
      .SetEase(engine::Ease::OutCubic)
      .SetUpdate(true)
      .OnComplete([self] {
        AdsLoading* overlay = self.Get();
        if (overlay == nullptr) return;
        overlay->SetBar(0.0f);
        SetActive(overlay->content, false);
      });
}

std::string AdsLoading::Shown(std::string text) const {
  // Upper-casing touches ASCII letters only, so UTF-8 sequences pass through whole.
  if (isToUpperCase) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

void AdsLoading::SetBar(float value) {
  if (engine::Slider* slider = loadingSlider.Get()) slider->SetValue(value);
}

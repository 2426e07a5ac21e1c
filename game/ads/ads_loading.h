// AdsLoading: the loading overlay put over the game while something loads. A message, a loading
// picture, a progress bar and an optional "ad break" panel, reached through static operations:
//
//   ShowLoading  shows it; the bar fills over the given seconds, then the overlay hides itself.
//   SetUpdate    shows it with a message and moves the bar to a point; no automatic hide.
//   HideLoading  shows the closing message and hides it over 0.25 s.
//   ShowNotice   ShowLoading without picture and without ad-break panel.
//
// The newest overlay created is the registered one (per engine); a destroyed one counts as
// missing, and without one the static operations log "AdsLoading NULL" (SetUpdate does nothing).
// The static operations may be called from any thread: off the main thread they are handed to the
// main-thread dispatcher.
//
// Its objects (content, picture, label, bar, panel) are scene data: the layout is built in
// content/ads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class AdsLoading : public engine::Component {
 public:
  // The ad-break panel, shown only when a show asks for it; may be absent.
  engine::Ref<engine::GameObject> teaBrakeObject;
  // Receives the loading picture of each show that asks for one.
  engine::Ref<engine::Image> loadingImage;
  // Sprite resource paths (under assets/, without extension), one per such show in turn.
  std::vector<std::string> loadingSpriteInReoucesFolder;
  int loadingSpriteIndex = 0;
  engine::Ref<engine::Text> message;
  bool isToUpperCase = false;
  // Messages used in turn by shows that bring none.
  std::vector<std::string> messages;
  int messageIndex = 0;
  static inline const std::string messageDefault = "We apologize for any inconvenience the advertisement may cause!";
  // The whole overlay; active while it is shown.
  engine::Ref<engine::GameObject> content;
  // The loading picture's object.
  engine::Ref<engine::GameObject> loadingObject;
  // The progress bar, 0 to 1.
  engine::Ref<engine::Slider> loadingSlider;
  // Hears every SetUpdate message.
  std::function<void(const std::string&)> callbackSetText;

  // The registered overlay, or nullptr. Main thread.
  static AdsLoading* instance();
  // The bar's value.
  float precent() const;

  static void ShowLoading(const std::string& text, float durationAutoHide, bool showLoadingImage, bool showAdsBrake);
  static void SetUpdate(const std::string& text, float process, float durationTime, bool showLoadingImage);
  static void HideLoading(const std::string& text);
  static void ShowNotice(const std::string& text, float durationAutoHide);

  void DOShow(const std::string& text, float durationAutoHide, bool showLoadingImage, bool showAdsBrake);
  // Hides at once when the bar is full; otherwise runs the bar to 1 over `durationTime` unscaled
  // seconds and hides then.
  void Hide(float durationTime);

 protected:
  void Awake() override;

 private:
  std::string Shown(std::string text) const;
  void SetBar(float value);
};

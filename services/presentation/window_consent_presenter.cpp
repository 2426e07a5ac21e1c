/*
 * Shows a consent or privacy form and passes the player's choice to the callback that came with
 * the request. Present queues the request, Open builds a canvas with a ConsentFormView on the main
 * thread, and a button press ends in Choose, which calls the callback and destroys the canvas. The
 * view owns the callback, so a form removed by Clear drops it uncalled.
 */
#include "services/presentation/window_consent_presenter.h"

#include "engine/core/dispatcher.h"
#include "services/presentation/ad_views.h"
#include "services/presentation/placement.h"

namespace services::presentation {
namespace {

using engine::Color;
using engine::UiFactory;
using engine::UiPalette;

constexpr const char* kConsentTitle = "Your privacy";
constexpr const char* kConsentText =
    "Squish and its partners use data from this device, such as an advertising identifier, to show "
    "ads that suit you and to measure how they perform. You can change your choice at any time in "
    "the settings.";
constexpr const char* kPrivacyTitle = "Privacy options";
constexpr const char* kPrivacyText =
    "Choose whether Squish and its partners may use data from this device to show ads that suit "
    "you and to measure how they perform.";

}  // namespace

void WindowConsentFormPresenter::Present(ump::FormKind kind, std::function<void(ump::FormAnswer)> answer) {
  std::weak_ptr<WindowConsentFormPresenter> weak = weak_from_this();
  // The lambda is mutable so that the callback can be moved on into Open; in a const lambda the
  // move would quietly become a copy. If the presenter is gone by then, the callback is released
  // without an answer.
  engine::MainThreadDispatcher::Instance().Enqueue([weak, kind, answer = std::move(answer)]() mutable {
    if (auto self = weak.lock()) self->Open(kind, std::move(answer));
  });
}

// An answered form lives on until the frame's end, so forms pending destruction are left out.
std::vector<ConsentFormView*> WindowConsentFormPresenter::Forms() const {
  std::vector<ConsentFormView*> forms;
  for (const auto& ref : forms_)
    if (ConsentFormView* f = ref.Get(); f != nullptr && !f->GetGameObject()->IsDestroyPending()) forms.push_back(f);
  return forms;
}

// Destroys the objects directly instead of going through Choose, which would have to make up an
// answer.
void WindowConsentFormPresenter::Clear() {
  for (ConsentFormView* form : Forms()) engine::Destroy(form->GetGameObject());
  forms_.clear();
}

void WindowConsentFormPresenter::Open(ump::FormKind kind, std::function<void(ump::FormAnswer)> answer) {
  // Forgets forms that have since been destroyed; those still alive keep their place, oldest
  // first.
  std::erase_if(forms_, [](const engine::Ref<ConsentFormView>& r) { return !r; });
  engine::Canvas* canvas = CreateOverlayCanvas("Consent Form", kConsentSortingOrder, false);
  auto* view = canvas->GetGameObject()->AddComponent<ConsentFormView>(kind, std::move(answer));
  view->Build();
  forms_.emplace_back(view);
}

ConsentFormView::ConsentFormView(ump::FormKind kind, std::function<void(ump::FormAnswer)> answer)
    : kind_(kind), answer_(std::move(answer)) {}

void ConsentFormView::Build() {
  engine::Transform* root = GetTransform();
  CreateInputBlocker(root, Color{0.16f, 0.10f, 0.22f, 0.55f});
  const float w = 900, h = 980;
  engine::Image* panel = UiFactory::CreatePanel("Panel", root, {w, h}, UiPalette::Cream);
  panel->SetRaycastTarget(true);
  engine::Transform* p = panel->GetTransform();
  // Selects the title and text only; any kind other than Consent gets the privacy wording, and the
  // buttons and their answers are the same for both.
  const bool consent = kind_ == ump::FormKind::Consent;

  engine::Image* disc = UiFactory::CreateImage("Icon Disc", p, {170, 170}, UiPalette::Lavender, engine::UiArt::Circle());
  disc->GetRectTransform()->SetAnchoredPosition({0, 330});
  disc->SetRaycastTarget(false);
  UiFactory::CreateIcon("Icon", disc->GetTransform(), engine::UiIcon::Lock, 84, UiPalette::Berry);
  engine::Text* title = UiFactory::CreateText("Title", p, consent ? kConsentTitle : kPrivacyTitle, 76, {w - 96, 110});
  title->GetRectTransform()->SetAnchoredPosition({0, 180});
  engine::Text* text = UiFactory::CreateText("Text", p, consent ? kConsentText : kPrivacyText, 42, {w - 130, 330},
                                             UiPalette::Ink, engine::TextAnchor::UpperCenter);
  text->SetLineSpacing(1.15f);
  text->GetRectTransform()->SetAnchoredPosition({0, -40});

  engine::Button* accept = UiFactory::CreateButton("Accept", p, "Accept", {360, 140}, UiPalette::Rose);
  // The two buttons are 360 wide and their centres 400 apart, at 200 and -200, which leaves a gap
  // of 40. Widening them or changing the offsets must keep that gap positive.
  accept->GetRectTransform()->SetAnchoredPosition({200, -370});
  accept->OnClick().AddListener([this] { Choose(ump::FormAnswer::Accept); });
  engine::Button* refuse =
      UiFactory::CreateButton("Refuse", p, "Refuse", {360, 140}, UiPalette::Lavender, UiPalette::Ink);
  refuse->GetRectTransform()->SetAnchoredPosition({-200, -370});
  refuse->OnClick().AddListener([this] { Choose(ump::FormAnswer::Refuse); });
  accept_ = accept;
  refuse_ = refuse;
}

void ConsentFormView::Choose(ump::FormAnswer answer) {
  if (answered_) return;
  // Set before the callback runs, so neither a second press in the same frame nor a call back into
  // Choose can answer twice; the object itself only goes at the frame's end.
  answered_ = true;
  // Calling an empty std::function throws, so a form opened without a callback just closes.
  if (answer_) answer_(answer);
  engine::Destroy(GetGameObject());
}

}  // namespace services::presentation

#include "content/ads/ads_content.h"

#include "engine/ui/ui.h"

namespace content::ads {

namespace {

using engine::Color;
using engine::UiFactory;
using engine::UiPalette;

constexpr float kPanelWidth = 860;
constexpr float kPanelHeight = 900;

// The ribbon over the panel's top edge that says an advertisement comes next.
engine::GameObject* BuildAdBreakRibbon(engine::Transform* panel) {
  engine::Image* ribbon = UiFactory::CreateImage("Ad Break", panel, {440, 118}, UiPalette::Lemon);
  engine::UiArt::Apply(ribbon, engine::UiArt::Pill());
  ribbon->GetRectTransform()->SetAnchoredPosition({0, kPanelHeight / 2});
  engine::Text* icon = UiFactory::CreateIcon("Icon", ribbon->GetTransform(), engine::UiIcon::Play, 46, UiPalette::Rose);
  icon->GetRectTransform()->SetAnchoredPosition({-132, 2});
  engine::Text* label = UiFactory::CreateText("Label", ribbon->GetTransform(), "Ad break", 58, {260, 90}, UiPalette::Ink);
  label->GetRectTransform()->SetAnchoredPosition({34, 2});
  return ribbon->GetGameObject();
}

}  // namespace

const std::vector<std::string>& LoadingPictures() {
  static const std::vector<std::string> pictures = {"ads/loading/slime_pink", "ads/loading/slime_mint",
                                                    "ads/loading/slime_lavender"};
  return pictures;
}

const std::vector<std::string>& LoadingMessages() {
  static const std::vector<std::string> messages = {"Warming up the jelly...", "Fluffing the slime...",
                                                    "Almost squishy..."};
  return messages;
}

const engine::Template& AdsLoadingTemplate() {
  static const engine::Template tmpl = engine::Template::Make<AdsLoading>("AdsLoading", [](engine::Transform* parent) {
    engine::Canvas* canvas = UiFactory::CreateCanvas("AdsLoading", kLoadingSortingOrder, parent);
    engine::GameObject* root = canvas->GetGameObject();

    engine::RectTransform* content = UiFactory::CreateRect("Content", root->GetTransform(), {});
    UiFactory::Stretch(content);

    // The dim takes every press, so nothing under the overlay reacts while it is up.
    engine::Image* dim = UiFactory::CreateImage("Dim", content, {}, Color{0.20f, 0.13f, 0.30f, 0.62f});
    UiFactory::Stretch(dim->GetRectTransform());
    dim->SetRaycastTarget(true);

    engine::Image* panel = UiFactory::CreatePanel("Panel", content, {kPanelWidth, kPanelHeight});

    engine::Image* picture = UiFactory::CreateImage("Loading Image", panel->GetTransform(), {340, 340}, Color::White());
    picture->GetRectTransform()->SetAnchoredPosition({0, 170});
    picture->SetPreserveAspect(true);
    picture->SetRaycastTarget(false);
    // The picture the overlay opens with; each show that asks for one brings the next.
    picture->SetSprite(engine::UiArt::LoadSprite(LoadingPictures().front()));

    engine::Text* message = UiFactory::CreateText("Message", panel->GetTransform(), "", 52, {740, 250}, UiPalette::Ink);
    message->GetRectTransform()->SetAnchoredPosition({0, -118});
    message->SetLineSpacing(1.1f);

    engine::Slider* bar = UiFactory::CreateSlider("Progress", panel->GetTransform(), {660, 64}, UiPalette::Rose,
                                                  UiPalette::Pink);
    bar->GetRectTransform()->SetAnchoredPosition({0, -330});
    bar->SetInteractable(false);
    if (engine::RectTransform* knob = bar->HandleRect()) knob->GetGameObject()->SetActive(false);

    engine::GameObject* ribbon = BuildAdBreakRibbon(panel->GetTransform());
    ribbon->SetActive(false);  // only the shows that ask for it bring it

    auto* overlay = root->AddComponent<AdsLoading>();
    overlay->content = engine::Ref<engine::GameObject>(content->GetGameObject());
    overlay->teaBrakeObject = engine::Ref<engine::GameObject>(ribbon);
    overlay->loadingImage = engine::Ref<engine::Image>(picture);
    overlay->loadingObject = engine::Ref<engine::GameObject>(picture->GetGameObject());
    overlay->message = engine::Ref<engine::Text>(message);
    overlay->loadingSlider = engine::Ref<engine::Slider>(bar);
    overlay->loadingSpriteInReoucesFolder = LoadingPictures();
    overlay->messages = LoadingMessages();
    overlay->isToUpperCase = false;
    return root;
  });
  return tmpl;
}

UIWaitScreen* CreateWaitScreen() {
  engine::GameObject* go = engine::GameObject::Create("UIWaitScreen");
  return go->AddComponent<UIWaitScreen>();
}

AdsManager* CreateAdsManager(std::shared_ptr<AdsSetting> settings) {
  AdsManager* facade = nullptr;
  {
    // The settings are in place before the facade's creation hook looks for them.
    engine::Engine::DeferActivation defer;
    engine::GameObject* go = engine::GameObject::Create("AdsManager");
    facade = go->AddComponent<AdsManager>();
    facade->SetAdsSetting(std::move(settings));
  }
  return facade;
}

}  // namespace content::ads

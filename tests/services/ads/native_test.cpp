/*
 * Loads native ads through AdLoader and checks their outcome, their generated or configured
 * assets, and how registered objects lead to impressions and clicks. The fixture's handlers run on
 * the SDK thread, where they store the ad and note each event; a test pumps, then takes the ad
 * through Ad(). Ads are shared pointers, and the areas registered for clicks last as long as the
 * ad does, so who still holds one matters in the final test.
 */
#include "services/ads/native_ad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/services/ads/ads_fixture.h"

namespace services::ads {
namespace {

class NativeTest : public AdsTest {
 protected:
  // Builds a loader, listens to it and loads; the test keeps only what the handlers stored.
  void Load(const std::string& unit, bool forNative = true) {
    AdLoader::Builder builder(unit);
    // Left out, the loader can still be built and asked to load, but the request is refused
    // through OnAdFailedToLoad.
    if (forNative) builder.ForNativeAd();
    auto loader = builder.Build();
    // The handlers capture the fixture, so each Load below is followed by PumpAll before its test
    // ends.
    loader->OnNativeAdLoaded.Add([this](NativeAdEventArgs args) {
      std::lock_guard lock(mutex_);
      // A later load replaces the ad, while a failed one leaves the earlier ad in place.
      ad_ = args.nativeAd;
      rec_.Note("loaded");
    });
    loader->OnAdFailedToLoad.Add([this](AdFailedToLoadEventArgs args) {
      rec_.Note("failed:" + args.loadAdError.GetMessage());
    });
    loader->OnNativeAdClicked.Add([this] { rec_.Note("clicked"); });
    loader->OnNativeAdImpression.Add([this] { rec_.Note("impression"); });
    loader->LoadAd(AdRequest());
    // `loader` goes out of scope here: the stand-in keeps it until the load reports.
  }
  // Hands out a second owner under the lock, so a test's ad survives the next load replacing
  // `ad_`.
  std::shared_ptr<NativeAd> Ad() {
    std::lock_guard lock(mutex_);
    return ad_;
  }

  std::mutex mutex_;
  std::shared_ptr<NativeAd> ad_;
};

TEST_F(NativeTest, LoadOutcomes) {
  UseSandbox(R"({"ads": {"units": {"none": {"fill": false, "noFillMessage": "no native"}}}})");
  struct Case {
    const char* unit;
    bool forNative;
    const char* expected;
  };
  // Refused requests arrive through the same event and on the same thread as a missing fill; the
  // message is what tells them apart.
  const Case cases[] = {
      {"fills", true, "loaded"},
      {TestUnitIds::Native, true, "loaded"},
      {"none", true, "failed:no native"},
      {"", true, "failed:Invalid request: the ad unit id is empty."},
      {"fills", false, "failed:Invalid request: the loader was built for no ad format."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    rec_.Clear();
    Load(c.unit, c.forNative);
    PumpAll();
    EXPECT_EQ(rec_.Joined(), c.expected);
    EXPECT_TRUE(rec_.AllOn(SdkId()));
  }
}

TEST_F(NativeTest, GeneratedAssetsArePresentAndPlausible) {
  Load("unit");
  PumpAll();
  auto ad = Ad();
  ASSERT_NE(ad, nullptr);
  ASSERT_NE(ad->GetIconTexture(), nullptr);
  EXPECT_EQ(ad->GetIconTexture()->Width(), ad->GetIconTexture()->Height()) << "icons are square";
  // Four bytes per pixel: 128 * 128 * 4 = 65536.
  EXPECT_EQ(ad->GetIconTexture()->Pixels().size(), size_t(128 * 128 * 4));
  ASSERT_NE(ad->GetAdChoicesLogoTexture(), nullptr);
  ASSERT_EQ(ad->GetImageTextures().size(), 1u);
  const auto image = ad->GetImageTextures()[0];
  EXPECT_GT(image->Width(), image->Height()) << "a landscape picture";
  // Not a blank picture: the top (sky) and the bottom (hills) differ, and both are opaque.
  const uint32_t top = image->PixelRGBA(image->Width() / 2, image->Height() - 1);
  // Row 0 is the bottom of the picture and Height() - 1 the top.
  const uint32_t bottom = image->PixelRGBA(image->Width() / 2, 0);
  EXPECT_NE(top, bottom);
  // Alpha is the lowest byte of the packed pixel, so 0xFF there means opaque.
  EXPECT_EQ(top & 0xFF, 0xFFu);
  EXPECT_EQ(bottom & 0xFF, 0xFFu);
  // The icon's corners are rounded off (transparent), its middle is not.
  EXPECT_EQ(ad->GetIconTexture()->PixelRGBA(0, 0) & 0xFF, 0u);
  EXPECT_EQ(ad->GetIconTexture()->PixelRGBA(64, 64) & 0xFF, 0xFFu);
  // The getters return references, so these pointers reach into the ad, which has to stay alive
  // during the loop.
  for (const std::string* text : {&ad->GetHeadlineText(), &ad->GetBodyText(), &ad->GetAdvertiserText(),
                                  &ad->GetCallToActionText(), &ad->GetStore(), &ad->GetPrice()})
    EXPECT_FALSE(text->empty());
  EXPECT_GE(ad->GetStarRating(), 3.5);
  EXPECT_LE(ad->GetStarRating(), 5.0);
  // The game names the textures it makes from the pictures.
  ad->GetIconTexture()->SetName("iconTexture_Home");
  EXPECT_EQ(ad->GetIconTexture()->Name(), "iconTexture_Home");
}

TEST_F(NativeTest, TheSandboxCanLeaveAssetsOut) {
  // An empty text, a zero or false leaves an asset out, whereas a field that is not written is
  // still generated. "bare" omits "advertiser" to show the difference.
  UseSandbox(R"({"ads": {"units": {"bare": {"native": {
      "icon": false, "adChoices": false, "images": 0,
      "headline": "", "body": "", "callToAction": "", "store": "", "price": "", "starRating": 0}},
    "custom": {"native": {"images": 3, "headline": "Exactly this", "starRating": 4.5}}}}})");
  Load("bare");
  PumpAll();
  auto bare = Ad();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetIconTexture(), nullptr);
  EXPECT_EQ(bare->GetAdChoicesLogoTexture(), nullptr);
  EXPECT_TRUE(bare->GetImageTextures().empty());
  EXPECT_EQ(bare->GetHeadlineText(), "");
  EXPECT_EQ(bare->GetBodyText(), "");
  EXPECT_EQ(bare->GetCallToActionText(), "");
  EXPECT_EQ(bare->GetStore(), "");
  EXPECT_EQ(bare->GetPrice(), "");
  EXPECT_EQ(bare->GetStarRating(), 0.0);
  EXPECT_FALSE(bare->GetAdvertiserText().empty()) << "not named: still generated";

  Load("custom");
  PumpAll();
  auto custom = Ad();
  EXPECT_EQ(custom->GetImageTextures().size(), 3u);
  EXPECT_EQ(custom->GetHeadlineText(), "Exactly this");
  EXPECT_EQ(custom->GetStarRating(), 4.5);
}

TEST_F(NativeTest, RegisteredObjectsRecordTheImpressionAndRaiseClicks) {
  Load("unit");
  PumpAll();
  auto ad = Ad();
  ASSERT_NE(ad, nullptr);
  std::mutex m;
  std::vector<int64_t> paid;
  ad->OnPaidEvent.Add([&](AdValue v) {
    std::lock_guard lock(m);
    paid.push_back(v.Value());
  });
  // Plain ints stand for game objects; what counts is their addresses.
  int image = 0, collider = 0, elsewhere = 0;
  // The result is the number of objects registered. An empty list and one holding just null both
  // give 0, and neither leads to an impression of its own.
  EXPECT_EQ(ad->RegisterImageGameObjects(std::vector<int*>{}), 0) << "nothing registered is a failure";
  EXPECT_EQ(ad->RegisterImageGameObjects(std::vector<int*>{nullptr}), 0);
  EXPECT_EQ(ad->RegisterImageGameObjects(std::vector<int*>{&image, &collider}), 2);
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "loaded,impression");
  // Registering again moves the areas; the impression is counted once.
  EXPECT_EQ(ad->RegisterImageGameObjects(std::vector<int*>{&image}), 1);
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "loaded,impression");
  {
    std::lock_guard lock(m);
    // One payment after two successful registrations: it goes with the impression, not with each
    // call.
    EXPECT_EQ(paid, std::vector<int64_t>{2500});
  }

  // A click is matched to its ad by the object's address alone, and the result says whether some
  // ad claimed it. The click event itself follows on the SDK thread, hence the pump before it is
  // checked.
  EXPECT_TRUE(NativeAd::ReportClick(&image));
  EXPECT_FALSE(NativeAd::ReportClick(&collider)) << "replaced by the second registration";
  EXPECT_FALSE(NativeAd::ReportClick(&elsewhere));
  PumpAll();
  EXPECT_EQ(rec_.Joined(), "loaded,impression,clicked");
  EXPECT_TRUE(rec_.AllOn(SdkId()));

  // A released ad's areas are gone.
  ad_.reset();
  // The fixture and this test both own the ad, so both pointers must be dropped before it is
  // released and its areas go with it.
  ad.reset();
  EXPECT_FALSE(NativeAd::ReportClick(&image));
}

}  // namespace
}  // namespace services::ads

/*
 * Plays the player's part in a consent request and checks what the ump library reports afterwards.
 * The parameterised test goes the whole way: it scripts the sandbox, updates the consent
 * information, asks for the form, taps a button in the window and reads the resulting status. The
 * second test leaves the library out and hands the presenter its own callback, so that it can
 * count the answers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/presentation/placement.h"
#include "tests/services/presentation/presentation_fixture.h"

namespace services::presentation {
namespace {

// One button and the state the library must be in after it. The name becomes the test's suffix, so
// it has to be unique and made of identifier characters.
struct AnswerCase {
  const char* name;
  bool accept;
  ump::ConsentStatus status;
  bool canRequestAds;
};

class ConsentFormAnswers : public PresentationTest, public ::testing::WithParamInterface<AnswerCase> {};

// The form waits for the player (the sandbox's headless answer does not come), then answers with
// the pressed button.
TEST_P(ConsentFormAnswers, AnswersWithThePressedButton) {
  // The headless answer would be the opposite, and quick.
  ump::ApplyConsentSection(nlohmann::json{{"region", "EEA"}, {"answer", GetParam().accept ? "refuse" : "accept"},
                                          {"formDelay", 0.1}});
  // Atomic because the library's thread writes them while the test body reads them.
  std::atomic<bool> updated{false}, answered{false};
  std::atomic<bool> onLibraryThread{false};
  ump::ConsentInformation::Update({}, [&](std::optional<ump::FormError>) { updated = true; });
  PumpAll();
  ASSERT_TRUE(updated);
  ump::ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<ump::FormError> error) {
    onLibraryThread = std::this_thread::get_id() == ump::ConsentLibrary::CallbackThread().Id();
    answered = !error.has_value();
  });
  Run();
  auto forms = presenters_.consent->Forms();
  ASSERT_EQ(forms.size(), 1u);
  ConsentFormView* form = forms.front();
  EXPECT_EQ(form->GetGameObject()->GetComponent<engine::Canvas>()->SortingOrder(), kConsentSortingOrder);
  // Eight frames of 0.25 s, far past the 0.1 s formDelay, so a headless answer would have arrived
  // by now.
  RunFor(2.0);
  EXPECT_FALSE(answered) << "nobody pressed a button yet";
  EXPECT_EQ(ump::ConsentInformation::ConsentStatus(), ump::ConsentStatus::Required);
  ASSERT_NE(form->AcceptButton(), nullptr);
  ASSERT_NE(form->RefuseButton(), nullptr);
  EXPECT_EQ(form->AcceptButton()->GetComponentInChildren<engine::Text>()->GetText(), "Accept");
  EXPECT_EQ(form->RefuseButton()->GetComponentInChildren<engine::Text>()->GetText(), "Refuse");

  TapOn(GetParam().accept ? form->AcceptButton() : form->RefuseButton());
  PumpAll();
  EXPECT_TRUE(answered);
  EXPECT_TRUE(onLibraryThread);
  // A refusal leaves the status at Required, as it was before the press, so in that case only the
  // answered flag shows that the answer got through.
  EXPECT_EQ(ump::ConsentInformation::ConsentStatus(), GetParam().status);
  EXPECT_EQ(ump::ConsentInformation::CanRequestAds(), GetParam().canRequestAds);
  EXPECT_TRUE(presenters_.consent->Forms().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentFormAnswers,
                         ::testing::Values(AnswerCase{"Accept", true, ump::ConsentStatus::Obtained, true},
                                           AnswerCase{"Refuse", false, ump::ConsentStatus::Required, false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

// A second press (a double tap, the other button) in the same frames does not answer again.
TEST_F(PresentationTest, AConsentFormAnswersOnce) {
  int answers = 0;
  std::vector<ump::FormAnswer> seen;
  presenters_.consent->Present(ump::FormKind::PrivacyOptions, [&](ump::FormAnswer a) {
    ++answers;
    seen.push_back(a);
  });
  Run();
  ASSERT_EQ(presenters_.consent->Forms().size(), 1u);
  ConsentFormView* form = presenters_.consent->Forms().front();
  // Both presses happen with no frame between them, so the second one reaches a form that has
  // already answered. The first press must win.
  form->AcceptButton()->Press();
  form->RefuseButton()->Press();
  Run();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(seen, (std::vector<ump::FormAnswer>{ump::FormAnswer::Accept}));
}

}  // namespace
}  // namespace services::presentation

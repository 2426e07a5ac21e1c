// The splash questions' stored answers in the preference store.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/storage/data_path.h"
#include "engine/storage/player_prefs.h"
#include "game/startup/splash_helper.h"
#include "tests/temp_folder.h"

namespace {

// The store is one shared instance for the whole process, so each test empties it on the way in
// and again on the way out. An answer left behind by one test would otherwise close a question in
// another.
class SplashHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::DataPath::SetPersistent(dir_.Path() / "data");
    engine::PlayerPrefs::Instance().DeleteAll();
  }
  void TearDown() override {
    // The answers are deleted while the data path still names the temp folder. Only then is the
    // path reset.
    engine::PlayerPrefs::Instance().DeleteAll();
    engine::DataPath::SetPersistent({});
  }

  squish_test::TempFolder dir_{"squish-splash-helper"};
};

TEST_F(SplashHelperTest, KeysAreTheQuestionNames) {
  EXPECT_EQ(SplashPopupKey(SplashPopupType::SelectMode), "SelectMode");
  EXPECT_EQ(SplashPopupKey(SplashPopupType::SelectAge), "SelectAge");
  EXPECT_EQ(static_cast<int>(SplashPopupType::SelectMode), 0);
  EXPECT_EQ(static_cast<int>(SplashPopupType::SelectAge), 1);
}

TEST_F(SplashHelperTest, AQuestionIsOpenUntilAnAnswerOtherThanMinusOneIsStored) {
  struct Case {
    const char* name;
    int mode;  // kUnset: never written
    int age;
    bool open;
  };
  // A separate marker is needed because -1 is itself a value that can be written: "age skipped"
  // stores -1 while "never asked" writes no key. Both read back as -1.
  constexpr int kUnset = -1000;
  const Case cases[] = {
      {"nothing stored", kUnset, kUnset, true},
      {"mode answered, age never asked", 2, kUnset, true},
      {"mode answered, age skipped", 0, -1, true},
      {"mode skipped, age answered", -1, 9, true},
      {"both answered", 0, 5, false},
      {"both answered, large values", 3, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::Instance().DeleteAll();
    if (c.mode != kUnset) SplashHelper::SaveData(SplashPopupType::SelectMode, c.mode);
    if (c.age != kUnset) SplashHelper::SaveData(SplashPopupType::SelectAge, c.age);
    // Both answers must differ from -1 to close the questions. Mode 0 with age -1 is open and mode
    // 0 with age 5 is not, so 0 counts as a real answer.
    EXPECT_EQ(SplashHelper::_CanUseSplashPopup(), c.open);
    EXPECT_EQ(SplashHelper::GetSaveData(SplashPopupType::SelectMode), c.mode == kUnset ? -1 : c.mode);
    EXPECT_EQ(SplashHelper::GetSaveData(SplashPopupType::SelectAge), c.age == kUnset ? -1 : c.age);
  }
}

TEST_F(SplashHelperTest, AnswersSurviveARestartOnceSaved) {
  SplashHelper::SaveData(SplashPopupType::SelectMode, 1);
  SplashHelper::SaveData(SplashPopupType::SelectAge, 12);
  ASSERT_TRUE(engine::PlayerPrefs::Instance().Save());
  // Reload stands in for the restart, so the reads below depend on what Save wrote.
  engine::PlayerPrefs::Instance().Reload();
  EXPECT_EQ(SplashHelper::GetSaveData(SplashPopupType::SelectMode), 1);
  EXPECT_EQ(SplashHelper::GetSaveData(SplashPopupType::SelectAge), 12);
  EXPECT_FALSE(SplashHelper::_CanUseSplashPopup());
}

// An answer stored under another type (a hand-edited or foreign file) counts as no answer, so the
// question is asked again rather than the game trusting a value it cannot read.
TEST_F(SplashHelperTest, AnAnswerOfTheWrongTypeCountsAsOpen) {
  // The text "2" is not converted to the number 2. The valid age of 7 cannot close the questions
  // alone.
  engine::PlayerPrefs::Instance().SetString("SelectMode", "2");
  engine::PlayerPrefs::Instance().SetInt("SelectAge", 7);
  EXPECT_EQ(SplashHelper::GetSaveData(SplashPopupType::SelectMode), -1);
  EXPECT_TRUE(SplashHelper::_CanUseSplashPopup());
}

}  // namespace

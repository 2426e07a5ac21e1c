// The splash questions and their stored answers.
//
// Each question's answer is an integer in the preference store under the question's name
// ("SelectMode", "SelectAge"); -1, or a key never written, means the question is still open and is
// asked on a later launch. Nothing else reads the answers: they only decide whether to ask again.
#pragma once

#include <string>

// The splash questions, in the order they are tested. A value's name is its preference key.
enum class SplashPopupType : int {
  SelectMode = 0,
  SelectAge = 1,
};

// The preference key of a question: "SelectMode" or "SelectAge".
std::string SplashPopupKey(SplashPopupType type);

// Stateless: every call goes to the program's preference store.
class SplashHelper {
 public:
  SplashHelper() = delete;

  // True when any question (tested SelectMode, then SelectAge) has the stored value -1.
  static bool _CanUseSplashPopup();
  // The stored answer of `type`, -1 when none was stored.
  static int GetSaveData(SplashPopupType type);
  // Stores `saveData` under the name of `type` (in memory; the store is written when the program
  // saves its preferences).
  static void SaveData(SplashPopupType type, int saveData);
};

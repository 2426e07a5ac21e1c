// A fresh data folder per test, a quiet log, and no write faults left behind.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/log.h"
#include "engine/storage/atomic_write.h"
#include "engine/storage/data_path.h"

namespace engine {

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearEntries();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir_ is
    // taken from it afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "squish-storage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The fault and the data folder are shared by the process and would carry over into the next
    // test.
    SetAtomicWriteFault(AtomicWriteFault::None);
    DataPath::SetPersistent({});
    std::error_code ec;
    // With an error code, a failed removal does not throw out of TearDown.
    std::filesystem::remove_all(dir_, ec);
  }

  static std::string ReadFile(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // Files in the folder whose names start with `prefix`.
  int CountFiles(const std::string& prefix) const {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      // Searching backwards from position 0 can match only at the start of the name. Subfolders
      // are not entered.
      if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
    }
    return n;
  }

  std::filesystem::path dir_;
};

}  // namespace engine

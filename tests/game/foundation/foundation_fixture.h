// A test engine on a manual clock (Step(n, dt) runs whole frames), a fresh data folder, and the audio
// system with its clock following the frames and no device. The game's caches live on the engine,
// so each test starts with empty ones.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/resources/resources.h"
#include "engine/storage/data_path.h"
#include "engine/storage/save_file.h"
#include "game/foundation/helper_manager.h"

namespace foundation_test {

namespace fs = std::filesystem;

class FoundationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsole(false);
    engine::Log::ClearEntries();
    std::string pattern = (fs::temp_directory_path() / "squish-foundation-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(DataDir());
    engine::DataPath::SetPersistent(DataDir());
    engine::SaveFile::Instance();  // follows the new folder
    auto clock = std::make_unique<engine::ManualClock>();
    clock_ = clock.get();
    engine_ = std::make_unique<engine::Engine>(std::move(clock));
    engine_->AddSystem<engine::AudioSystem>(engine::AudioSystemOptions{false, true});
  }

  void TearDown() override {
    engine_.reset();
    engine::Resources::SetRoot({});
    engine::DataPath::SetPersistent({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void Step(int frames = 1, double dt = 0.02) { engine_->Step(frames, dt); }

  fs::path DataDir() const { return dir_ / "data"; }
  fs::path SaveFilePath() const { return DataDir() / engine::SaveFile::kFileName; }

  // A process restart as far as the player record goes: the cache is empty and the store is read
  // from disk again.
  void Restart() {
    HelperManager::ResetCacheForTests();
    engine::SaveFile::Instance().Reload();
  }

  static std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // A mono 16-bit WAV of a quiet sine.
  static void WriteWav(const fs::path& file, double seconds, int rate = 22050) {
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
      const auto s = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
      data.push_back(static_cast<char>(s & 0xff));
      data.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string wav = "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                      u32(static_cast<uint32_t>(rate)) + u32(static_cast<uint32_t>(rate) * 2) + u16(2) + u16(16) +
                      "data" + u32(static_cast<uint32_t>(data.size())) + data;
    WriteFile(file, wav);
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::ManualClock* clock_ = nullptr;
};

}  // namespace foundation_test

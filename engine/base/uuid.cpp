/*
 * Makes each UUID from two 64-bit draws of the calling thread's own generator, which needs no
 * lock, then sets the fixed bits and prints the bytes as hex.
 */
#include "engine/base/uuid.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

namespace engine {
namespace {

std::mt19937_64& ThreadGenerator() {
  thread_local std::mt19937_64 generator = [] {
    std::random_device device;
    // Mix in the clock and thread id in case the entropy source is weak on this platform.
    const uint64_t extra = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           (std::hash<std::thread::id>{}(std::this_thread::get_id()) << 1);
    // The 64-bit extra goes in as two halves because seed_seq keeps only 32 bits of each value.
    std::seed_seq seq{device(), device(), device(), device(), static_cast<uint32_t>(extra),
                      static_cast<uint32_t>(extra >> 32)};
    return std::mt19937_64(seq);
  }();
  return generator;
}

}  // namespace

std::string NewGuid() {
  std::array<uint8_t, 16> bytes{};
  std::mt19937_64& g = ThreadGenerator();
  for (size_t i = 0; i < bytes.size(); i += 8) {
    const uint64_t r = g();
    for (size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<uint8_t>(r >> (8 * j));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Six random bits stay: 0xFF becomes 0xBF, so this digit is 8, 9, a or b.
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 10xx

  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Two digits per byte put the dashes after 8, 12, 16 and 20 digits; 32 digits and 4 dashes
    // fill the 36 reserved.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

}  // namespace engine

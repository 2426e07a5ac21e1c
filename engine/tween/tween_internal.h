// Cores of the tween module that only its own sources build: sequences, delayed calls and shakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine::tween_detail {

class SequenceCore final : public Core {
 public:
  struct Item {
    double at = 0.0;                // slot start in the sequence
    std::shared_ptr<Core> child;    // a tween, or
    std::function<void()> callback; // a callback (when child is null)
  };

  std::vector<Item> items;
  double duration = 0.0;
  double lastStart = 0.0;

  double Duration() const override { return duration; }
  void Place(Item item, bool setLastStart);

 protected:
  void MoveContent(double content, bool events) override;
  bool Sweeps() const override { return true; }
  void RewindContent(bool toEnd) override;
  void ReleaseContent() override;

 private:
  // Plays every item up to time `t`, from `cursor_`, without crossing any item boundary between.
  void PlayTo(double t, bool events);
  double ChildStart(const Item& item) const { return item.at + item.child->delay; }
  double Eased(double content) const;

  // Where the items were last played to; -1 before the first play of a cycle, so that callbacks at
  // time 0 run.
  double cursor_ = -1.0;
};

// A call after a delay: a zero-length tween whose OnComplete is the call.
class CallCore final : public Core {
 public:
  double Duration() const override { return 0.0; }

 protected:
  void MoveContent(double, bool) override {}
};

// Shakes a Vector3 around the value it has when the shake starts, and ends exactly on that value.
//
// The path visits `points` offsets, then returns: points = max(2, round(vibrato × duration)); each
// offset has the length of `strength` (per axis), shrinking linearly to the last one with fadeOut.
// The first direction is random; each next one is the previous one turned back (reversed) and then
// tilted by a random angle of up to `randomness` degrees about a random perpendicular axis, so a
// randomness of 0 swings back and forth on one line. Every leg has the same length of time and is
// travelled linearly; the tween's ease maps the whole path's time. Random numbers come from `seed`.
class ShakeCore final : public Core {
 public:
  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
  float duration = 0.0f;
  Vector3 strength{};
  int vibrato = 10;
  float randomness = 90.0f;
  bool fadeOut = true;
  uint64_t seed = 0;

  double Duration() const override { return duration; }
  const std::vector<Vector3>& Offsets() const { return offsets_; }

 protected:
  void StartContent() override;
  void MoveContent(double content, bool events) override;
  void ReleaseContent() override {
    getter = nullptr;
    setter = nullptr;
  }

 private:
  Vector3 base_{};
  std::vector<Vector3> offsets_;  // 0, the points, 0
};

// A small deterministic generator (SplitMix64), so shakes repeat exactly for a seed on every platform.
class TweenRandom {
 public:
  explicit TweenRandom(uint64_t seed = 0x5eed) : state_(seed) {}
  uint64_t Next();
  float Unit();  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint64_t state_;
};

}  // namespace engine::tween_detail

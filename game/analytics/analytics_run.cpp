/*
 * Publishes one shared run per engine behind a lock, and converts tiers to and from names and
 * numbers through a single table. The first use on the main thread publishes the run and gives the
 * engine a keeper for it; the keeper's destructor withdraws it, so the next engine gets a fresh
 * one. Code that still holds the shared_ptr can go on using the old run after that.
 */
#include "game/analytics/analytics_run.h"

#include <array>
#include <utility>

#include "engine/base/main_thread.h"
#include "engine/core/engine.h"
#include "game/analytics/firebase_handle.h"

namespace {

// Keeps the engine's run; the engine drops it with its other systems.
class AnalyticsRunKeeper final : public engine::EngineSystem {
 public:
  explicit AnalyticsRunKeeper(std::shared_ptr<AnalyticsRun> run);
  ~AnalyticsRunKeeper() override;

 private:
  std::shared_ptr<AnalyticsRun> run_;
};

struct Published {
  std::mutex mutex;
  std::shared_ptr<AnalyticsRun> run;  // the current engine's, while its keeper lives
};

Published& Shared() {
  static Published* published = new Published();  // reached by SDK threads until the process ends
  return *published;
}

AnalyticsRunKeeper::AnalyticsRunKeeper(std::shared_ptr<AnalyticsRun> run) : run_(std::move(run)) {}

AnalyticsRunKeeper::~AnalyticsRunKeeper() {
  Published& p = Shared();
  std::lock_guard lock(p.mutex);
  // The comparison keeps a keeper from withdrawing a run other than its own.
  if (p.run == run_) p.run.reset();
}

constexpr std::array<std::pair<UserTrackingTier, std::string_view>, 3> kTierNames{{
    {UserTrackingTier::tier_3, "tier_3"},
    {UserTrackingTier::tier_2, "tier_2"},
    {UserTrackingTier::tier_1, "tier_1"},
}};

}  // namespace

std::string_view ToString(UserTrackingTier tier) {
  for (const auto& [value, name] : kTierNames)
    if (value == tier) return name;
  // Reached only by a value outside the table, such as a cast 7, which is then named like the
  // default tier.
  return "tier_3";
}

std::optional<UserTrackingTier> ParseUserTrackingTier(std::string_view name) {
  for (const auto& [value, text] : kTierNames)
    if (text == name) return value;
  return std::nullopt;
}

std::optional<UserTrackingTier> UserTrackingTierFromInt(int value) {
  // 1 gives tier_2; 3 or -1 matches no row and gives nothing.
  for (const auto& [tier, name] : kTierNames)
    if (static_cast<int>(tier) == value) return tier;
  return std::nullopt;
}

std::shared_ptr<AnalyticsRun> AnalyticsRun::Current() {
  Published& p = Shared();
  std::lock_guard lock(p.mutex);
  if (p.run) return p.run;
  auto run = std::make_shared<AnalyticsRun>();
  // The lock is still held from the lookup above, so two callers cannot each publish a run.
  if (engine::IsMainThread()) {
    if (engine::Engine* e = engine::Engine::Current()) {
      p.run = run;
      e->AddSystem<AnalyticsRunKeeper>(run);
    }
  }
  return run;
}

void AnalyticsRun::SetHandler(FirebaseHandle* handler) {
  std::lock_guard lock(mutex_);
  handler_ = handler;
}

void AnalyticsRun::ClearHandler(const FirebaseHandle* handler) {
  std::lock_guard lock(mutex_);
  // A handler that goes after another has registered leaves the newer one in place.
  if (handler_ == handler) handler_ = nullptr;
}

bool AnalyticsRun::HandlerLogDebug() const {
  // Held during the read as well, so ClearHandler waits and the handler cannot be forgotten
  // between the null test and the load.
  std::lock_guard lock(mutex_);
  return handler_ != nullptr && handler_->logDebug.load();
}

std::string AnalyticsRun::GeoServiceOrigin() const {
  std::lock_guard lock(mutex_);
  return geoServiceOrigin_;
}

void AnalyticsRun::SetGeoServiceOrigin(std::string origin) {
  std::lock_guard lock(mutex_);
  geoServiceOrigin_ = std::move(origin);
}

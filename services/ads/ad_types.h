// Plain types of the ad network SDK stand-in: requests, errors, paid values, rewards, sizes and
// positions, the application state and the native ads' images.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace services::ads {

// A request: the stand-in reads nothing from it, but the calls take one as the real ones do.
class AdRequest {
 public:
  AdRequest() = default;
  const std::vector<std::string>& Keywords() const { return keywords_; }
  void AddKeyword(std::string keyword) { keywords_.push_back(std::move(keyword)); }

 private:
  std::vector<std::string> keywords_;
};

// Why a show (AdError) or a load (LoadAdError) failed.
class AdError {
 public:
  AdError(int code, std::string message, std::string domain = "services.ads")
      : code_(code), message_(std::move(message)), domain_(std::move(domain)) {}
  virtual ~AdError() = default;

  int GetCode() const { return code_; }
  const std::string& GetMessage() const { return message_; }
  const std::string& GetDomain() const { return domain_; }
  std::string ToString() const;

 private:
  int code_;
  std::string message_;
  std::string domain_;
};

class LoadAdError : public AdError {
 public:
  using AdError::AdError;
};

// Error codes the stand-in uses.
enum class AdErrorCode : int {
  InternalError = 0,
  InvalidRequest = 1,
  NoFill = 3,
  AlreadyShown = 10,
  NotReady = 11,
  ShowFailed = 12,
  Destroyed = 13,
};

// A paid event's value: micro-units of the currency (2500 = 0.0025) as a 64-bit integer, since a
// large or summed value does not fit 32 bits, and an ISO 4217 code.
class AdValue {
 public:
  enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

  AdValue() = default;
  AdValue(int64_t value, std::string currencyCode, PrecisionType precision = PrecisionType::Estimated)
      : value_(value), currencyCode_(std::move(currencyCode)), precision_(precision) {}

  int64_t Value() const { return value_; }
  const std::string& CurrencyCode() const { return currencyCode_; }
  PrecisionType Precision() const { return precision_; }

 private:
  int64_t value_ = 0;
  std::string currencyCode_ = "USD";
  PrecisionType precision_ = PrecisionType::Unknown;
};

// What a rewarded ad grants when the reward is earned.
class Reward {
 public:
  Reward() = default;
  Reward(std::string type, double amount) : type_(std::move(type)), amount_(amount) {}
  const std::string& Type() const { return type_; }
  double Amount() const { return amount_; }

 private:
  std::string type_ = "reward";
  double amount_ = 1.0;
};

// The start-up result: one entry per mediation adapter (the stand-in has one, itself).
class AdapterStatus {
 public:
  enum class State { NotReady = 0, Ready = 1 };
  AdapterStatus(State state, std::string description, int latencyMillis)
      : state_(state), description_(std::move(description)), latency_(latencyMillis) {}
  State InitializationState() const { return state_; }
  const std::string& Description() const { return description_; }
  int Latency() const { return latency_; }

 private:
  State state_;
  std::string description_;
  int latency_;
};

class InitializationStatus {
 public:
  explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters) : adapters_(std::move(adapters)) {}
  const std::map<std::string, AdapterStatus>& GetAdapterStatusMap() const { return adapters_; }

 private:
  std::map<std::string, AdapterStatus> adapters_;
};

enum class AppState { Background = 0, Foreground = 1 };

// Where a banner is anchored; Custom means an (x, y) in density-independent units from the top left.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6, Custom = 7 };

const char* ToString(AdPosition position);

// A banner size in density-independent units. FullWidth as a width means "the device's width".
class AdSize {
 public:
  enum class Type { Standard = 0, AnchoredAdaptive = 1 };
  enum class Orientation { Current = 0, Landscape = 1, Portrait = 2 };

  static constexpr int FullWidth = -1;

  static const AdSize Banner;            // 320 x 50
  static const AdSize MediumRectangle;   // 300 x 250
  static const AdSize IABBanner;         // 468 x 60
  static const AdSize Leaderboard;       // 728 x 90

  AdSize(int width, int height) : width_(width), height_(height) {}

  // The anchored adaptive size for `width` (dp, or FullWidth) in the device's current orientation.
  // Its height follows the width (about 15 %), between 50 and 90 in portrait and between 32 and
  // 90 in landscape, never above 15 % of the screen's height. A width that is not positive (other
  // than FullWidth) gives a 0 x 0 size, which a banner refuses to load.
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
  static AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width);
  static AdSize GetLandscapeAnchoredAdaptiveBannerAdSizeWithWidth(int width);

  // The width as asked (FullWidth stays FullWidth); Resolved() gives the width on this device.
  int Width() const { return width_; }
  int Height() const { return height_; }
  Type AdType() const { return type_; }
  Orientation GetOrientation() const { return orientation_; }
  // The size in dp on the current device (FullWidth replaced by the device width).
  int ResolvedWidth() const;
  bool IsValid() const { return (width_ > 0 || width_ == FullWidth) && height_ > 0; }

  std::string ToString() const;
  bool operator==(const AdSize& o) const {
    return width_ == o.width_ && height_ == o.height_ && type_ == o.type_ && orientation_ == o.orientation_;
  }

 private:
  static AdSize Adaptive(int width, Orientation orientation);

  int width_;
  int height_;
  Type type_ = Type::Standard;
  Orientation orientation_ = Orientation::Current;
};

// A native ad's picture: RGBA8 pixels, bottom row first (as engine::Texture2D keeps them), so the
// game copies them into a texture with SetPixels32. The name can be set (the game names textures).
class AdImage {
 public:
  AdImage(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // width * height * 4 bytes.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  std::vector<uint8_t>& MutablePixels() { return pixels_; }
  // RGBA of the pixel (x, y), y counted from the bottom row.
  uint32_t PixelRGBA(int x, int y) const;

  std::string Name() const;
  void SetName(std::string name);

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  mutable std::mutex nameMutex_;
  std::string name_;
};

using AdImagePtr = std::shared_ptr<AdImage>;

}  // namespace services::ads

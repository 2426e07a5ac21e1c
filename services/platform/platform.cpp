/*
 * Passes platform events to registered game handlers and holds two pieces of platform state, the
 * network reachability and the device id. Send() only queues a call to Deliver(), which looks the
 * handler up when the main-thread dispatcher runs it. Message data and device data each sit in a
 * lazily made state object with its own mutex, while reachability is a single atomic.
 * ApplyPlatformSection() feeds all three from the sandbox configuration, so it has to run before
 * SendStartupMessages() for its startup settings to count.
 */
#include <atomic>
#include <map>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/core/dispatcher.h"
#include "engine/storage/atomic_write.h"
#include "engine/storage/data_path.h"
#include "engine/storage/text_file.h"
#include "services/platform/device_info.h"
#include "services/platform/messages.h"
#include "services/platform/network.h"
#include "services/platform/platform_sandbox.h"
#include "services/sandbox/sandbox.h"
#include "services/sandbox/sandbox_fields.h"

namespace services::platform {
namespace {

constexpr std::string_view kTag = "[PlatformMessages] ";
constexpr const char* kBridgeObject = "AndroidBridge";

// The mutex guards every other field. std::less<> on both maps lets find() take a string_view
// without building a std::string.
struct MessageState {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, PlatformMessages::Handler, std::less<>>, std::less<>> receivers;
  bool openedFromNotification = false;
  std::string notificationMessage = "notification";
  bool pushEventAtStart = true;
  // Set by SetOpenedFromNotification(); while true, ApplyPlatformSection() leaves the two
  // notification fields alone, but still sets pushEventAtStart.
  bool overridden = false;
};

// The state is never deleted, so code that runs during static destruction can still use it;
// Device() works the same way.
MessageState& Messages() {
  static MessageState* state = new MessageState();
  return *state;
}

// The handler is copied under the lock and called after it is released. A handler may therefore
// register, unregister or send without locking the mutex twice, and the copy keeps the callable
// alive even if it unregisters itself.
void Deliver(const std::string& objectName, const std::string& methodName, const std::string& message) {
  PlatformMessages::Handler handler;
  {
    MessageState& s = Messages();
    std::lock_guard lock(s.mutex);
    if (auto object = s.receivers.find(objectName); object != s.receivers.end())
      if (auto method = object->second.find(methodName); method != object->second.end()) handler = method->second;
  }
  // Also true for a method registered with an empty Handler: IsRegistered() reports it, but its
  // messages are dropped here.
  if (!handler) {
    engine::Log::Warning(std::string(kTag) + "No receiver for " + objectName + "." + methodName + ": message dropped");
    return;
  }
  handler(message);
}

std::atomic<NetworkReachability>& Reachability() {
  static std::atomic<NetworkReachability> value{NetworkReachability::ReachableViaLocalAreaNetwork};
  return value;
}

struct DeviceState {
  std::mutex mutex;
  std::string id;
  std::string overrideId;
};

DeviceState& Device() {
  static DeviceState* state = new DeviceState();
  return *state;
}

// Strict on purpose of length and case: 32 digits followed by a newline make 33 characters and
// fail, as does an upper-case "A".
bool IsDeviceId(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Two 64-bit values give 16 digits each, 32 in all, which is the form IsDeviceId() accepts. Digits
// are taken from the low end, so a value ending in hexadecimal 2f yields "f" and then "2".
std::string NewDeviceId() {
  std::random_device device;
  std::mt19937_64 bits((uint64_t{device()} << 32) ^ device());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 2; ++i) {
    uint64_t v = bits() ^ (uint64_t{device()} << 32 | device());
    for (int n = 0; n < 16; ++n, v >>= 4) id.push_back(kHex[v & 15]);
  }
  return id;
}

// The order must match the enumerators of NetworkReachability, because ToString() and
// ParseNetworkReachability() convert between index and value by a plain cast.
constexpr std::string_view kReachabilityNames[] = {"NotReachable", "ReachableViaCarrierDataNetwork",
                                                   "ReachableViaLocalAreaNetwork"};

}  // namespace

void PlatformMessages::Register(std::string objectName, std::string methodName, Handler handler) {
  std::lock_guard lock(Messages().mutex);
  Messages().receivers[std::move(objectName)][std::move(methodName)] = std::move(handler);
}

void PlatformMessages::Unregister(std::string_view objectName) {
  std::lock_guard lock(Messages().mutex);
  if (auto it = Messages().receivers.find(objectName); it != Messages().receivers.end()) Messages().receivers.erase(it);
}

// Removing an object's last method leaves an empty inner map behind; lookups check both levels, so
// it counts as not registered.
void PlatformMessages::Unregister(std::string_view objectName, std::string_view methodName) {
  std::lock_guard lock(Messages().mutex);
  if (auto it = Messages().receivers.find(objectName); it != Messages().receivers.end())
    if (auto m = it->second.find(methodName); m != it->second.end()) it->second.erase(m);
}

bool PlatformMessages::IsRegistered(std::string_view objectName, std::string_view methodName) {
  std::lock_guard lock(Messages().mutex);
  auto it = Messages().receivers.find(objectName);
  return it != Messages().receivers.end() && it->second.find(methodName) != it->second.end();
}

// The lambda owns its three strings, so the caller's arguments need not outlive the call. No
// lookup happens here: a receiver registered after Send() but before delivery still gets the
// message.
void PlatformMessages::Send(std::string objectName, std::string methodName, std::string message) {
  engine::MainThreadDispatcher::Instance().Enqueue(
      [objectName = std::move(objectName), methodName = std::move(methodName), message = std::move(message)] {
        Deliver(objectName, methodName, message);
      });
}

// The settings are copied under the lock and sent after it is released. The notification message
// is queued before "PushEvent", which carries an empty message.
void PlatformMessages::SendStartupMessages() {
  bool opened, push;
  std::string message;
  {
    std::lock_guard lock(Messages().mutex);
    opened = Messages().openedFromNotification;
    push = Messages().pushEventAtStart;
    message = Messages().notificationMessage;
  }
  if (opened) Send(kBridgeObject, "OnOpenAppByNotiFication", message);
  if (push) Send(kBridgeObject, "PushEvent");
}

void PlatformMessages::SetOpenedFromNotification(bool opened, std::string message) {
  std::lock_guard lock(Messages().mutex);
  Messages().openedFromNotification = opened;
  Messages().notificationMessage = std::move(message);
  // Set even when `opened` is false, so the command line can also switch off a notification start
  // that the sandbox asks for.
  Messages().overridden = true;
}

// Messages already queued are not withdrawn; they find no receiver in Deliver() unless one is
// registered again first.
void PlatformMessages::Reset() {
  std::lock_guard lock(Messages().mutex);
  Messages().receivers.clear();
  Messages().openedFromNotification = false;
  Messages().notificationMessage = "notification";
  Messages().pushEventAtStart = true;
  Messages().overridden = false;
}

std::string_view ToString(NetworkReachability reachability) {
  return kReachabilityNames[static_cast<int>(reachability)];
}

// The match is exact and case-sensitive; "NotReachable" gives index 0, and an unknown name gives
// nullopt.
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (kReachabilityNames[i] == name) return static_cast<NetworkReachability>(i);
  return std::nullopt;
}

NetworkReachability Network::InternetReachability() { return Reachability().load(); }
void Network::SetInternetReachability(NetworkReachability reachability) { Reachability().store(reachability); }

// Looks in order at the override, the id in memory, the file, and then makes a new id. The lock is
// held throughout, so two threads making the first call cannot create two different ids.
std::string DeviceInfo::DeviceUniqueIdentifier() {
  DeviceState& s = Device();
  std::lock_guard lock(s.mutex);
  // The override is returned as given, without the 32-digit check, and is neither copied to `id`
  // nor written to the file.
  if (!s.overrideId.empty()) return s.overrideId;
  if (!s.id.empty()) return s.id;
  const std::filesystem::path file = engine::DataPath::Persistent() / FileName;
  if (std::optional<std::string> stored = engine::ReadWholeFile(file)) {
    if (IsDeviceId(*stored)) {
      s.id = *stored;
      return s.id;
    }
    engine::Log::Warning("[DeviceInfo] The stored device id is damaged; a new one replaces it");
  }
  s.id = NewDeviceId();
  // A failed write is logged; the id then lasts for this run only.
  engine::AtomicWrite(file, s.id);
  return s.id;
}

void DeviceInfo::SetOverride(std::string id) {
  std::lock_guard lock(Device().mutex);
  Device().overrideId = std::move(id);
}

// Drops the override too. The next call reads the file again, so an id that could not be written
// is not recovered.
void DeviceInfo::Reset() {
  std::lock_guard lock(Device().mutex);
  Device().id.clear();
  Device().overrideId.clear();
}

namespace {

namespace fields = sandbox_fields;

// What the section sets, with the values that apply when a field is missing.
struct PlatformScript {
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool openedFromNotification = false;
  std::string notificationMessage = "notification";
  bool pushEventAtStart = true;
  std::string deviceId;
};

const fields::Fields<PlatformScript> kSectionFields = {
    fields::OneOf<PlatformScript>("reachability", {std::begin(kReachabilityNames), std::end(kReachabilityNames)},
                                  [](const std::string& name, PlatformScript& script) {
                                    script.reachability = ParseNetworkReachability(name).value_or(
                                        NetworkReachability::ReachableViaLocalAreaNetwork);
                                  }),
    fields::Bool("openedFromNotification", &PlatformScript::openedFromNotification),
    fields::String("notificationMessage", &PlatformScript::notificationMessage),
    fields::Bool("pushEventAtStart", &PlatformScript::pushEventAtStart),
    fields::String("deviceId", &PlatformScript::deviceId),
};

}  // namespace

void ValidatePlatformSection(const nlohmann::json& section, SandboxIssues& issues) {
  fields::Check(kSectionFields, section, "", issues);
}

void RegisterPlatformSandbox() { Sandbox::RegisterSection("platform", ValidatePlatformSection); }

void ApplyPlatformSection(const nlohmann::json& section) {
  // A fresh script starts from the defaults, so a field missing from this section also undoes what
  // an earlier section set.
  PlatformScript script;
  fields::Read(kSectionFields, section, script);
  Network::SetInternetReachability(script.reachability);
  {
    std::lock_guard lock(Messages().mutex);
    if (!Messages().overridden) {
      Messages().openedFromNotification = script.openedFromNotification;
      Messages().notificationMessage = script.notificationMessage;
    }
    Messages().pushEventAtStart = script.pushEventAtStart;
  }
  // An empty deviceId clears an override set earlier. The message lock is already released here,
  // so the two mutexes are never held together.
  DeviceInfo::SetOverride(script.deviceId);
}

void ApplyPlatformSandbox() { ApplyPlatformSection(Sandbox::Section("platform")); }

}  // namespace services::platform

// Network reachability, readable and settable from any thread (the sandbox and tests set it).
#pragma once

#include <optional>
#include <string_view>

namespace services::platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

std::string_view ToString(NetworkReachability reachability);
std::optional<NetworkReachability> ParseNetworkReachability(std::string_view name);

class Network {
 public:
  // ReachableViaLocalAreaNetwork until set otherwise.
  static NetworkReachability InternetReachability();
  static void SetInternetReachability(NetworkReachability reachability);
};

}  // namespace services::platform

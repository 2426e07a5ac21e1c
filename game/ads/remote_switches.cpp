#include "game/ads/remote_switches.h"

RemoteSwitches ReadRemoteSwitches() { return RemoteSwitches{}; }

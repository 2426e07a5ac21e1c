// Reading one remote-config value into a switch of its kind. A value whose text is not of the
// switch's kind (a boolean that reads "maybe", a number that reads "soon") is logged with its key
// and leaves the switch as it was; the config's own readings would turn it into false or 0.
#pragma once

#include "services/remoteconfig/remote_config.h"

// "true"/"false", "1"/"0", "t"/"f", "yes"/"no", "y"/"n", "on"/"off" in any letter case.
bool ReadRemoteBool(const char* key, const services::firebase::remoteconfig::ConfigValue& value, bool& into);
// A finite decimal number, read as a double and narrowed to float (beyond the float range: an
// infinity of its sign).
bool ReadRemoteFloat(const char* key, const services::firebase::remoteconfig::ConfigValue& value, float& into);
// A finite decimal number, read as a 64-bit integer (a fraction is dropped) and narrowed to its low
// 32 bits.
bool ReadRemoteInt(const char* key, const services::firebase::remoteconfig::ConfigValue& value, int& into);

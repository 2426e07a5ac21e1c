// The assets folder the tests read: SQUISH_ASSETS when set (ctest sets it), else the source tree's
// own, so a test program started by hand finds its files too.
#pragma once

#include <cstdlib>

namespace squish_test {

inline const char* AssetsRoot() {
  const char* assets = std::getenv("SQUISH_ASSETS");
  return assets != nullptr && *assets != '\0' ? assets : SQUISH_TEST_ASSETS;
}

}  // namespace squish_test

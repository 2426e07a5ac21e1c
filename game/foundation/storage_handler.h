// The thin adapter to the save file (engine::SaveFile::Instance(), its default settings). The
// argument named fileName is the store's key, not a file name.
#pragma once

#include <string>

#include "engine/storage/save_file.h"

class StorageHandler {
 public:
  StorageHandler() = default;

  // Replaces whatever the key held; false when the store could not be written (logged).
  template <class T>
  bool SaveData(const std::string& fileName, const T& obj) {
    return engine::SaveFile::Instance().Save<T>(fileName, obj);
  }

  // The value under the key, or a default-made T when there is none. A stored value that does not
  // read as a T is moved aside by the store (key "<fileName>.damaged"), with a warning, and the
  // default is returned: afterwards IsExitKey(fileName) is false.
  template <class T>
  T LoadData(const std::string& fileName) {
    return engine::SaveFile::Instance().Load<T>(fileName);
  }

  bool IsExitKey(const std::string& fileName) { return engine::SaveFile::Instance().KeyExists(fileName); }

  void DeleteKey(const std::string& key) {
    if (IsExitKey(key)) engine::SaveFile::Instance().DeleteKey(key);
  }
};

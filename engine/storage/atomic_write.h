// Replacing a file so that a reader sees either the old bytes or the new, never a mix.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace engine {

// Writes `bytes` to a new temporary file in the folder of `path` (created when missing), flushes it
// to disk, renames it over `path` and flushes the folder entry. On any failure the old file is left
// whole, the temporary file is removed, an error line naming `path` is logged, and the result is
// false. Thread safe; concurrent writes to the same path each land whole, the last rename wins.
bool AtomicWrite(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that interrupted AtomicWrites (a kill, a power cut) left in `folder`
// and in its direct subfolders: hidden files named ".<name>.tmp-" and eight hex digits, as
// AtomicWrite names them, last written more than `minAge` ago (a younger one may belong to a write
// still going on, in this program or another one over the same folder). Nothing else is touched
// and symbolic links are not followed. Returns how many were removed, logged in one line when any
// were. DataPath::Persistent() runs it on each data folder it is first asked for.
int SweepStaleTemporaries(const std::filesystem::path& folder,
                          std::chrono::seconds minAge = std::chrono::seconds(60));

// Test hook: where AtomicWrite should fail, as a full disk or a crash would make it.
enum class AtomicWriteFault {
  None,
  Open,    // the temporary file cannot be created
  Write,   // writing fails half-way (half of the bytes are in the temporary file)
  Sync,    // the flush to disk fails
  // The process "dies" just before the rename: the temporary file is written and flushed and left
  // behind, the target is untouched.
  CrashBeforeRename,
};
// Applies to every later AtomicWrite until set back to None.
void SetAtomicWriteFault(AtomicWriteFault fault);

}  // namespace engine

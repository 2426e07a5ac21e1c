/*
 * Replaces a file through a hidden temporary beside it: the bytes are written and synced there,
 * the temporary is renamed over the target, and the folder is synced last. The sweep finds
 * leftovers by the same mark and id length that the write builds its names from, so the two must
 * change together. A global fault value, read once at the start of a write, can steer that write
 * into one of its failure exits.
 */
#include "engine/storage/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/uuid.h"

namespace engine {
namespace {

std::atomic<AtomicWriteFault> g_fault{AtomicWriteFault::None};

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryIdLength = 8;

// ".save.json.tmp-0f3a9c1e": what AtomicWrite names its temporary files.
bool IsOurTemporary(const std::string& name) {
  // The shortest name accepted is a dot, one character, the mark and the id: 2 + 5 + 8 = 15
  // characters. This also keeps the subtractions below from wrapping.
  if (name.size() < 2 + kTemporaryMark.size() + kTemporaryIdLength || name.front() != '.') return false;
  // For ".save.json.tmp-0f3a9c1e", 23 characters long, id is 15 and the mark is compared from 10.
  const size_t id = name.size() - kTemporaryIdLength;
  if (name.compare(id - kTemporaryMark.size(), kTemporaryMark.size(), kTemporaryMark) != 0) return false;
  for (size_t i = id; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Returns false so that a caller can log and leave in one statement. An error of 0 means there is
// no system reason to add.
bool Fail(const std::filesystem::path& path, std::string_view what, int error) {
  Log::Error("AtomicWrite: cannot save " + path.string() + ": " + std::string(what) +
             (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return false;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal came before any byte was taken, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than it was given; the loop goes on with the rest.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  // Best effort: makes the rename itself durable. Some file systems refuse fsync on folders.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void SetAtomicWriteFault(AtomicWriteFault fault) { g_fault.store(fault); }

bool AtomicWrite(const std::filesystem::path& path, std::string_view bytes) {
  const AtomicWriteFault fault = g_fault.load();
  if (path.empty() || !path.has_filename()) return Fail(path, "no file name", 0);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Fail(path, "cannot create its folder (" + ec.message() + ")", 0);

  // A hidden name in the same folder, so that the rename stays within one file system.
  const std::filesystem::path temp = folder / ("." + path.filename().string() + std::string(kTemporaryMark) +
                                               NewGuid().substr(0, kTemporaryIdLength));
  // The test fault sets errno by hand, so the check below reports it like a real full disk. O_EXCL
  // refuses a name that exists already, so two writes cannot share a temporary file.
  const int fd = fault == AtomicWriteFault::Open
                     ? (errno = ENOSPC, -1)
                     : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(path, "cannot create the temporary file", errno);

  // The error number is passed by value, so it is read before close and unlink can change errno.
  auto abandon = [&](std::string_view what, int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(path, what, error);
  };

  if (fault == AtomicWriteFault::Write) {
    WriteAll(fd, bytes.data(), bytes.size() / 2);
    return abandon("write failed", ENOSPC);
  }
  if (!WriteAll(fd, bytes.data(), bytes.size())) return abandon("write failed", errno);
  if (fault == AtomicWriteFault::Sync) return abandon("flush failed", EIO);
  // The data must reach the disk before the rename, or a power cut could leave the new name on
  // incomplete contents.
  if (::fsync(fd) != 0) return abandon("flush failed", errno);
  // A failed close is not followed by a second one, so this exit cleans up by itself instead of
  // calling abandon.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Fail(path, "close failed", error);
  }
  if (fault == AtomicWriteFault::CrashBeforeRename) {
    return Fail(path, "stopped before the rename (test fault)", 0);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return Fail(path, "rename failed", error);
  }
  SyncFolder(folder);
  return true;
}

int SweepStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds minAge) {
  namespace fs = std::filesystem;
  const fs::file_time_type now = fs::file_time_type::clock::now();
  int removed = 0;
  std::vector<fs::path> folders = {folder};
  // Walked by index because the list grows during the first pass.
  for (size_t i = 0; i < folders.size(); ++i) {
    std::error_code ec;
    for (fs::directory_iterator it(folders[i], ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind;
      // Tested first, because the directory and regular file tests below follow links.
      if (it->is_symlink(kind)) continue;
      if (it->is_directory(kind)) {
        if (i == 0) folders.push_back(it->path());  // one level down, no deeper
        continue;
      }
      if (!it->is_regular_file(kind) || !IsOurTemporary(it->path().filename().string())) continue;
      std::error_code age;
      const fs::file_time_type written = it->last_write_time(age);
      // A file whose time cannot be read is kept. With the default of 60 seconds, one written 59
      // seconds ago stays too.
      if (age || now - written < minAge) continue;
      std::error_code gone;
      if (fs::remove(it->path(), gone)) ++removed;
    }
  }
  if (removed > 0) {
    Log::Info("AtomicWrite: removed " + std::to_string(removed) + " temporary file(s) of interrupted saves from " +
              folder.string());
  }
  return removed;
}

}  // namespace engine

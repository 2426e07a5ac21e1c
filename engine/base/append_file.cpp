#include "engine/base/append_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

int AppendWhole(int fd, std::string_view bytes) {
  struct stat before {};
  if (::fstat(fd, &before) != 0) return errno;
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n > 0) {
      data += n;
      left -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int error = n < 0 ? errno : EIO;
    // When even this fails the part stays; the failure is reported all the same.
    while (::ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
    }
    return error;
  }
  return 0;
}

}  // namespace engine

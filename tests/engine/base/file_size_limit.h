// A full disk, as the kernel's file-size limit makes one: while a FileSizeLimit lives, a write that
// would take a file past `bytes` puts in only what fits and the next one fails (EFBIG), as a write
// to a full disk does. The SIGXFSZ that goes with it is ignored meanwhile.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace engine::filetest {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &oldAction_);
    getrlimit(RLIMIT_FSIZE, &oldLimit_);
    rlimit limit = oldLimit_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &oldLimit_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Ok() const { return ok_; }

 private:
  struct sigaction oldAction_ {};
  rlimit oldLimit_{};
  bool ok_ = false;
};

}  // namespace engine::filetest

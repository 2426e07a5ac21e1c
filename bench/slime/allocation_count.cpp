// The program's own definitions of the allocation functions, so that every allocation of the
// process passes a counter:
// - operator new and new[], plain, nothrow and aligned, all on the malloc family below;
// - malloc, calloc, realloc, aligned_alloc, posix_memalign and memalign, on glibc's own entry points
//   (the shared libraries' calls bind to these definitions, as the program's come first);
// - oneTBB's own allocations: libtbb takes its memory through its exported cache_aligned_allocate and
//   allocate_memory (from its allocator library, whose memory comes from mmap and would pass no
//   counter), calling them through its procedure linkage table, so the definitions here come first;
// - task objects from oneTBB's per-thread pools, which its algorithms (parallel_for and others) take
//   on every call without necessarily allocating memory: the calls come from the algorithms'
//   templates compiled into this program, so they reach the definitions here, which pass them on
//   to libtbb's.
#include "bench/slime/allocation_count.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <oneapi/tbb/detail/_small_object_pool.h>

namespace {

std::atomic<long long> g_allocations{0};

void Count() { g_allocations.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

long long bench::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

extern "C" {

void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }

}  // extern "C"

// Kept out of line: inlined into callers, GCC would pair the malloc and free it sees with the
// operators' names and warn about a mismatch that is not there.
namespace {

__attribute__((noinline)) void* Allocate(std::size_t size, std::size_t alignment = 0) {
  if (size == 0) size = 1;
  void* p = alignment > alignof(std::max_align_t) ? memalign(alignment, size) : malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

__attribute__((noinline)) void* AllocateNoThrow(std::size_t size, std::size_t alignment = 0) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

__attribute__((noinline)) void* operator new(std::size_t size) { return Allocate(size); }
__attribute__((noinline)) void* operator new[](std::size_t size) { return Allocate(size); }
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, static_cast<std::size_t>(a));
}
__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, static_cast<std::size_t>(a));
}
__attribute__((noinline)) void operator delete(void* p) noexcept { free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { free(p); }
__attribute__((noinline)) void operator delete(void* p, std::align_val_t) noexcept { free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t) noexcept { free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { free(p); }
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { free(p); }
__attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t&) noexcept { free(p); }

// oneTBB's memory and its pooled task objects, passed on to libtbb's own functions.
namespace tbb::detail::r1 {

namespace {

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void* cache_aligned_allocate(std::size_t bytes) {
  static const auto next = Next<void* (*)(std::size_t)>("_ZN3tbb6detail2r122cache_aligned_allocateEm");
  Count();
  return next(bytes);
}

void* allocate_memory(std::size_t bytes) {
  static const auto next = Next<void* (*)(std::size_t)>("_ZN3tbb6detail2r115allocate_memoryEm");
  Count();
  return next(bytes);
}

void* allocate(d1::small_object_pool*& pool, std::size_t bytes, const d1::execution_data& ed) {
  using Function = void* (*)(d1::small_object_pool*&, std::size_t, const d1::execution_data&);
  static const auto next =
      Next<Function>("_ZN3tbb6detail2r18allocateERPNS0_2d117small_object_poolEmRKNS2_14execution_dataE");
  Count();
  return next(pool, bytes, ed);
}

void* allocate(d1::small_object_pool*& pool, std::size_t bytes) {
  using Function = void* (*)(d1::small_object_pool*&, std::size_t);
  static const auto next = Next<Function>("_ZN3tbb6detail2r18allocateERPNS0_2d117small_object_poolEm");
  Count();
  return next(pool, bytes);
}

}  // namespace tbb::detail::r1

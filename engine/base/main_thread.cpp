/*
 * Remembers one thread's id in an atomic, so any thread may ask.
 */
#include "engine/base/main_thread.h"

#include <atomic>

namespace engine {
namespace {
// Until SetMainThread runs, this is the thread that initialised the statics.
std::atomic<std::thread::id> g_main{std::this_thread::get_id()};
}

void SetMainThread() { g_main.store(std::this_thread::get_id()); }
bool IsMainThread() { return g_main.load() == std::this_thread::get_id(); }
std::thread::id MainThreadId() { return g_main.load(); }

}  // namespace engine

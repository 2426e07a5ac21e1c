// Which thread is the main (game) thread.
#pragma once

#include <thread>

namespace engine {

// Marks the calling thread as the main thread (the engine does this when it starts).
void SetMainThread();
bool IsMainThread();
std::thread::id MainThreadId();

}  // namespace engine

// Running the stand-ins to a standstill, for tests and headless runs, on the main thread.
//
// The stand-ins hand their results to the game through the engine's own queues: the
// continue-on-main-thread work, platform messages and attribution callbacks through
// engine::MainThreadDispatcher, the ad events' run-in-update actions through engine::NextFrameQueue.
// The program's frame drains both; a test without an engine drains them here, together with the
// SDK threads (services/sandbox/sdk_thread.h).
#pragma once

namespace services {

// Waits until every SDK thread has run what is due, drains the engine's main-thread queues, and
// repeats until a pass does nothing. Delayed callbacks that are not due yet stay queued (step the
// clock, then settle again).
void Settle();
// The same, but runs delayed callbacks too (SdkThread::Pump, which steps a manual clock to each due
// time). Periodic timers are not chased.
void PumpAll();

}  // namespace services

// Where a helper thread starts running.

#pragma once

#include <sched.h>

#include <thread>

namespace platform {

// The CPUs of `allowed` without `cpu`; `allowed` itself when `cpu` is not in
// it or is the only one.
cpu_set_t CpusApartFrom(const cpu_set_t& allowed, int cpu);

// Keeps a helper thread that was just started off the CPU the calling thread
// runs on. Some schedulers (virtual machines with a flat CPU topology among
// them) place a new thread on its creator's CPU, and one of the two then
// waits for milliseconds until the other is moved: a helper meant to overlap
// its creator's work only delays it. The helper keeps the narrower set for
// its life, so this is for short helpers that start no threads of their own.
void MoveOffCallersCpu(std::thread& helper);

} // namespace platform

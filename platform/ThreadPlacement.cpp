#include "platform/ThreadPlacement.h"

#include <pthread.h>

namespace platform {

cpu_set_t CpusApartFrom(const cpu_set_t& allowed, int cpu) {
    if (cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2)
        return allowed;
    cpu_set_t apart = allowed;
    CPU_CLR(cpu, &apart);
    return apart;
}

void MoveOffCallersCpu(std::thread& helper) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (!helper.joinable() || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const cpu_set_t apart = CpusApartFrom(allowed, sched_getcpu());
    if (CPU_EQUAL(&apart, &allowed))
        return;
    // Only a hint: where it fails, the helper runs where the scheduler put it.
    (void)pthread_setaffinity_np(helper.native_handle(), sizeof apart, &apart);
}

} // namespace platform

// The calling thread's CPU time: frame costs that other processes on the machine do not inflate.
#pragma once

#include <ctime>

namespace bench {

// Milliseconds of CPU time this thread has used.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

}  // namespace bench

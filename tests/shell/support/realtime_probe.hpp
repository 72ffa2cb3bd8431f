#pragma once
// Watches a thread for everything a real-time audio thread must not do. A
// binary that links this file replaces the C library's entry points for heap
// allocation, mutexes, reader-writer and spin locks, condition variables and
// semaphores, yields and sleeps, futexes and other system calls (file and
// descriptor I/O, polling, memory mapping); a loaded plug-in's calls land here
// too. Calls made while the calling thread is watched are recorded, then
// forwarded as usual.
//
// Limits: Linux (glibc) only; not usable under AddressSanitizer or
// ThreadSanitizer, which replace the same entry points. Calls the C library
// makes to itself internally are not seen; calls from the plug-in, the C++
// runtime and other libraries are.
#include <string>

namespace realtime_probe {

// Watches the calling thread while it lives.
class Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
};

// The forbidden calls recorded since the last clear(): how many, and the
// names of the first few, comma-separated ("" when none).
long count();
std::string names();
void clear();

}  // namespace realtime_probe

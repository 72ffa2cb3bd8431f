/*
 * Replaces the process's heap, lock, wait, sleep, file and system-call functions with exported
 * definitions that first record their own name when called on a watched thread and then forward to
 * the real function. Heap calls forward to glibc's __libc_ exports; everything else forwards to
 * the next definition found by dlsym(RTLD_NEXT), all looked up once during static initialization.
 * Recording uses only atomics and a fixed array, so it never allocates. A Watch object marks its
 * thread for as long as it lives; count, names and clear read and reset the shared tally.
 */
#include "realtime_probe.hpp"

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// glibc's own allocator, under the names it exports for replacements to call.
extern "C" {
// Forwarding the heap to these exports keeps the heap replacements independent of dlsym, which may
// itself allocate and would then land back in malloc.
void* __libc_malloc(std::size_t size);
void __libc_free(void* p);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace realtime_probe {
namespace {

// Per thread: only calls made inside a Watch's lifetime on that same thread are recorded; every
// other call passes straight through.
thread_local bool watched = false;

constexpr std::size_t k_kept_names = 8;
// recorded counts every forbidden call, while first_names keeps only the first k_kept_names of
// them; relaxed order is enough because the tally is read only after the watched work ends.
std::atomic<long> recorded{0};
std::array<std::atomic<const char*>, k_kept_names> first_names{};

// Records a forbidden call by a watched thread; allocates nothing.
void forbidden(const char* name) {
    if (!watched) return;
    // fetch_add gives each call its own slot, so watched threads running at once never overwrite
    // one another's names; the ninth call gets index 8 and is counted but not named.
    const long index = recorded.fetch_add(1, std::memory_order_relaxed);
    if (index < static_cast<long>(k_kept_names)) first_names[index].store(name, std::memory_order_relaxed);
}

// The next definition of `name` after this binary's, looked up before any
// thread is watched (the lookup itself may allocate).
template <class Function>
Function next(const char* name) {
    // RTLD_NEXT finds the definition that comes after this binary's in symbol search order, which
    // is the one these wrappers hide. A missing symbol aborts at startup rather than leaving a
    // null pointer to be called later.
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "realtime probe: no %s to forward to\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// One pointer per forwarded function, each looked up in its default member initializer, so
// building one Next performs every lookup at once. syscall, open and openat take variadic
// parameter lists and are typed by hand.
struct Next {
    decltype(&::pthread_mutex_lock) mutex_lock = next<decltype(mutex_lock)>("pthread_mutex_lock");
    decltype(&::pthread_mutex_trylock) mutex_trylock = next<decltype(mutex_trylock)>("pthread_mutex_trylock");
    decltype(&::pthread_mutex_timedlock) mutex_timedlock = next<decltype(mutex_timedlock)>("pthread_mutex_timedlock");
    decltype(&::pthread_rwlock_rdlock) rwlock_rdlock = next<decltype(rwlock_rdlock)>("pthread_rwlock_rdlock");
    decltype(&::pthread_rwlock_wrlock) rwlock_wrlock = next<decltype(rwlock_wrlock)>("pthread_rwlock_wrlock");
    decltype(&::pthread_rwlock_tryrdlock) rwlock_tryrdlock =
        next<decltype(rwlock_tryrdlock)>("pthread_rwlock_tryrdlock");
    decltype(&::pthread_rwlock_trywrlock) rwlock_trywrlock =
        next<decltype(rwlock_trywrlock)>("pthread_rwlock_trywrlock");
    decltype(&::pthread_spin_lock) spin_lock = next<decltype(spin_lock)>("pthread_spin_lock");
    decltype(&::pthread_cond_wait) cond_wait = next<decltype(cond_wait)>("pthread_cond_wait");
    decltype(&::pthread_cond_timedwait) cond_timedwait = next<decltype(cond_timedwait)>("pthread_cond_timedwait");
    decltype(&::pthread_join) join = next<decltype(join)>("pthread_join");
    decltype(&::sem_wait) sem_wait = next<decltype(sem_wait)>("sem_wait");
    decltype(&::sem_timedwait) sem_timedwait = next<decltype(sem_timedwait)>("sem_timedwait");
    decltype(&::sched_yield) yield = next<decltype(yield)>("sched_yield");
    decltype(&::nanosleep) nanosleep = next<decltype(nanosleep)>("nanosleep");
    decltype(&::clock_nanosleep) clock_nanosleep = next<decltype(clock_nanosleep)>("clock_nanosleep");
    decltype(&::usleep) usleep = next<decltype(usleep)>("usleep");
    decltype(&::sleep) sleep = next<decltype(sleep)>("sleep");
    long (*syscall)(long, ...) = next<long (*)(long, ...)>("syscall");
    decltype(&::read) read = next<decltype(read)>("read");
    decltype(&::write) write = next<decltype(write)>("write");
    int (*open)(const char*, int, ...) = next<int (*)(const char*, int, ...)>("open");
    int (*openat)(int, const char*, int, ...) = next<int (*)(int, const char*, int, ...)>("openat");
    decltype(&::close) close = next<decltype(close)>("close");
    decltype(&::poll) poll = next<decltype(poll)>("poll");
    decltype(&::select) select = next<decltype(select)>("select");
    decltype(&::epoll_wait) epoll_wait = next<decltype(epoll_wait)>("epoll_wait");
    decltype(&::mmap) mmap = next<decltype(mmap)>("mmap");
    decltype(&::munmap) munmap = next<decltype(munmap)>("munmap");
    decltype(&::fopen) fopen = next<decltype(fopen)>("fopen");
    decltype(&::fwrite) fwrite = next<decltype(fwrite)>("fwrite");
    decltype(&::fflush) fflush = next<decltype(fflush)>("fflush");
};

// Looked up when the binary starts, before main and any watched thread.
const Next& real() {
    // A function-local static is built once, on the first call, and later calls only return it.
    static const Next functions;
    return functions;
}
// Initializing this constant calls real() during static initialization, so the lookups, which may
// allocate, finish before main and before any Watch exists.
const bool looked_up = (real(), true);

}  // namespace

Watch::Watch() { watched = true; }
Watch::~Watch() { watched = false; }

long count() { return recorded.load(); }

std::string names() {
    std::string text;
    // Never reads past the kept slots: with 12 recorded calls, only 8 names are joined.
    const long kept = std::min<long>(recorded.load(), static_cast<long>(k_kept_names));
    for (long i = 0; i < kept; ++i) {
        const char* name = first_names[i].load();
        // A slot still holding null prints as "?".
        text += (text.empty() ? "" : ", ") + std::string(name != nullptr ? name : "?");
    }
    return text;
}

void clear() {
    // Resets the count before the names so the next watched section starts from zero with empty
    // slots.
    recorded = 0;
    for (auto& name : first_names) name = nullptr;
}

}  // namespace realtime_probe

using realtime_probe::forbidden;
using realtime_probe::real;

// Exported whatever the build's default visibility, so that the loaded
// plug-in's calls bind to these definitions.
#pragma GCC visibility push(default)
extern "C" {

// ---- the heap

void* malloc(std::size_t size) {
    forbidden("malloc");
    return __libc_malloc(size);
}
void free(void* p) {
    // free(nullptr) does nothing and is not recorded.
    if (p != nullptr) forbidden("free");
    __libc_free(p);
}
void* calloc(std::size_t count, std::size_t size) {
    forbidden("calloc");
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    forbidden("realloc");
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    forbidden("memalign");
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    forbidden("aligned_alloc");
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    forbidden("posix_memalign");
    // The alignment must be a power of two and a multiple of sizeof(void*); on a 64-bit build, 24
    // passes 24 % 8 == 0 but 24 & 23 is 16, so it gets EINVAL. *result is left untouched on every
    // failure.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *result = p;
    return 0;
}
void* valloc(std::size_t size) {
    forbidden("valloc");
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) {
    forbidden("pvalloc");
    return __libc_pvalloc(size);
}

// ---- locks and waits

int pthread_mutex_lock(pthread_mutex_t* m) {
    // Every wrapper records before it forwards, so a call is counted even when it then blocks or
    // fails.
    forbidden("pthread_mutex_lock");
    return real().mutex_lock(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
    forbidden("pthread_mutex_trylock");
    return real().mutex_trylock(m);
}
int pthread_mutex_timedlock(pthread_mutex_t* m, const timespec* t) {
    forbidden("pthread_mutex_timedlock");
    return real().mutex_timedlock(m, t);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
    forbidden("pthread_rwlock_rdlock");
    return real().rwlock_rdlock(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
    forbidden("pthread_rwlock_wrlock");
    return real().rwlock_wrlock(l);
}
int pthread_rwlock_tryrdlock(pthread_rwlock_t* l) {
    forbidden("pthread_rwlock_tryrdlock");
    return real().rwlock_tryrdlock(l);
}
int pthread_rwlock_trywrlock(pthread_rwlock_t* l) {
    forbidden("pthread_rwlock_trywrlock");
    return real().rwlock_trywrlock(l);
}
int pthread_spin_lock(pthread_spinlock_t* l) {
    forbidden("pthread_spin_lock");
    return real().spin_lock(l);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
    forbidden("pthread_cond_wait");
    return real().cond_wait(c, m);
}
int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const timespec* t) {
    forbidden("pthread_cond_timedwait");
    return real().cond_timedwait(c, m, t);
}
int pthread_join(pthread_t thread, void** result) {
    forbidden("pthread_join");
    return real().join(thread, result);
}
int sem_wait(sem_t* s) {
    forbidden("sem_wait");
    return real().sem_wait(s);
}
int sem_timedwait(sem_t* s, const timespec* t) {
    forbidden("sem_timedwait");
    return real().sem_timedwait(s, t);
}

// ---- yields and sleeps

int sched_yield() {
    forbidden("sched_yield");
    return real().yield();
}
int nanosleep(const timespec* request, timespec* remaining) {
    forbidden("nanosleep");
    return real().nanosleep(request, remaining);
}
int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remaining) {
    forbidden("clock_nanosleep");
    return real().clock_nanosleep(clock, flags, request, remaining);
}
int usleep(useconds_t microseconds) {
    forbidden("usleep");
    return real().usleep(microseconds);
}
unsigned sleep(unsigned seconds) {
    forbidden("sleep");
    return real().sleep(seconds);
}

// ---- system calls

long syscall(long number, ...) {
    forbidden("syscall");
    va_list args;
    va_start(args, number);
    long a[6];
    // Reads six long arguments, the most a Linux system call takes, and passes all of them on; the
    // real syscall uses only as many as the call number needs.
    for (long& arg : a) arg = va_arg(args, long);
    va_end(args);
    return real().syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
ssize_t read(int fd, void* buffer, std::size_t count) {
    forbidden("read");
    return real().read(fd, buffer, count);
}
ssize_t write(int fd, const void* buffer, std::size_t count) {
    forbidden("write");
    return real().write(fd, buffer, count);
}
int open(const char* path, int flags, ...) {
    forbidden("open");
    va_list args;
    va_start(args, flags);
    // A mode_t passed through "..." arrives promoted to int, so it is read as int. The mode is
    // always forwarded, and the real open reads it only when the flags call for it.
    const auto mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
    return real().open(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
    forbidden("openat");
    va_list args;
    va_start(args, flags);
    const auto mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
    return real().openat(dir, path, flags, mode);
}
int close(int fd) {
    forbidden("close");
    return real().close(fd);
}
int poll(pollfd* fds, nfds_t count, int timeout) {
    forbidden("poll");
    return real().poll(fds, count, timeout);
}
int select(int count, fd_set* read_set, fd_set* write_set, fd_set* error_set, timeval* timeout) {
    forbidden("select");
    return real().select(count, read_set, write_set, error_set, timeout);
}
int epoll_wait(int fd, epoll_event* events, int count, int timeout) {
    forbidden("epoll_wait");
    return real().epoll_wait(fd, events, count, timeout);
}
void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
    forbidden("mmap");
    return real().mmap(address, length, protection, flags, fd, offset);
}
int munmap(void* address, std::size_t length) {
    forbidden("munmap");
    return real().munmap(address, length);
}
FILE* fopen(const char* path, const char* mode) {
    forbidden("fopen");
    return real().fopen(path, mode);
}
std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* file) {
    forbidden("fwrite");
    return real().fwrite(data, size, count, file);
}
int fflush(FILE* file) {
    forbidden("fflush");
    return real().fflush(file);
}

}  // extern "C"
#pragma GCC visibility pop

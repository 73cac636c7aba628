// Preloaded into the tool by the failure-injection test: makes thread starts, allocations and
// file writes fail at random points, as a tight process limit, a full memory or a full disk
// would. Driven by the environment, read once:
//   TILEMARK_FAIL_SEED     the seed of the choices (the test prints it)
//   TILEMARK_FAIL_THREADS  percent of thread starts that fail with EAGAIN
//   TILEMARK_FAIL_ALLOCS   one allocation in this many fails, after the first 100 (the
//                          loader's and the C library's own start-up)
//   TILEMARK_FAIL_WRITES   percent of writes to files (descriptors above 2) that fail with
//                          ENOSPC
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <new>

// The allocator that the program's frees go to: the C library's, or the sanitizers' when the
// library is loaded in front of their run-time.
#ifdef TILEMARK_SHIM_BEFORE_SANITIZERS
#define NEXT_ALLOCATOR(name) __interceptor_##name
#else
#define NEXT_ALLOCATOR(name) __libc_##name
#endif
extern "C" {
void* NEXT_ALLOCATOR(malloc)(size_t size);
void* NEXT_ALLOCATOR(calloc)(size_t count, size_t size);
void* NEXT_ALLOCATOR(realloc)(void* pointer, size_t size);
void* NEXT_ALLOCATOR(memalign)(size_t alignment, size_t size);
}

namespace {

constexpr long kQuietAllocations = 100;

struct Settings {
    std::uint64_t seed = 0;
    int threadPercent = 0;
    long allocationOdds = 0;
    int writePercent = 0;
};

long number(const char* name) {
    const char* text = getenv(name);
    return text != nullptr ? strtol(text, nullptr, 10) : 0;
}

std::atomic<int> settingsRead{0};
Settings settings;
std::atomic<std::uint64_t> draws{0};
std::atomic<long> allocations{0};

const Settings& current() {
    // getenv allocates nothing, so the first allocation may read the settings itself.
    int expected = 0;
    if (settingsRead.compare_exchange_strong(expected, 1)) {
        settings.seed = static_cast<std::uint64_t>(number("TILEMARK_FAIL_SEED"));
        settings.threadPercent = static_cast<int>(number("TILEMARK_FAIL_THREADS"));
        settings.allocationOdds = number("TILEMARK_FAIL_ALLOCS");
        settings.writePercent = static_cast<int>(number("TILEMARK_FAIL_WRITES"));
        settingsRead.store(2);
    }
    while (settingsRead.load() != 2) {
    }
    return settings;
}

// A uniform draw in 0..n-1 from the seed and the number of the draw (splitmix64), the same
// for every thread that makes it.
std::uint64_t draw(std::uint64_t n) {
    std::uint64_t z = current().seed + 0x9E3779B97F4A7C15ull * (draws.fetch_add(1) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) % n;
}

#ifdef TILEMARK_SHIM_BEFORE_SANITIZERS
// The sanitizers set up each new thread with calls that allocate (pthread_getattr_np) and
// stop the program when those fail; a thread's allocations may fail once its own code runs.
// Initial-exec: read without a call, which the loader may not have bound yet.
thread_local bool threadCodeRuns __attribute__((tls_model("initial-exec"))) = false;

struct ThreadStart {
    void* (*start)(void*);
    void* argument;
};

void* runThreadCode(void* start) {
    const ThreadStart s = *static_cast<ThreadStart*>(start);
    free(start);
    threadCodeRuns = true;
    return s.start(s.argument);
}

// Run in the main thread once the program is loaded. The symbolizer that the sanitizers start
// for a report would load this library too, and cannot without their run-time.
__attribute__((constructor)) void startMainThread() {
    threadCodeRuns = true;
    unsetenv("LD_PRELOAD");
}
#endif

bool allocationFails() {
#ifdef TILEMARK_SHIM_BEFORE_SANITIZERS
    if (!threadCodeRuns) return false;
#endif
    if (allocations.fetch_add(1) < kQuietAllocations) return false;
    const long odds = current().allocationOdds;
    return odds > 0 && draw(static_cast<std::uint64_t>(odds)) == 0;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
    if (allocationFails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return NEXT_ALLOCATOR(malloc)(size);
}

void* calloc(size_t count, size_t size) {
    if (allocationFails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return NEXT_ALLOCATOR(calloc)(count, size);
}

void* realloc(void* pointer, size_t size) {
    if (size > 0 && allocationFails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return NEXT_ALLOCATOR(realloc)(pointer, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (allocationFails()) return ENOMEM;
    void* p = NEXT_ALLOCATOR(memalign)(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void* aligned_alloc(size_t alignment, size_t size) {
    if (allocationFails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return NEXT_ALLOCATOR(memalign)(alignment, size);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                   void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int percent = current().threadPercent;
    if (percent > 0 && draw(100) < static_cast<std::uint64_t>(percent)) return EAGAIN;
#ifdef TILEMARK_SHIM_BEFORE_SANITIZERS
    auto* s = static_cast<ThreadStart*>(NEXT_ALLOCATOR(malloc)(sizeof(ThreadStart)));
    if (s == nullptr) return EAGAIN;
    *s = {start, argument};
    const int status = real(thread, attr, runThreadCode, s);
    if (status != 0) free(s);
    return status;
#else
    return real(thread, attr, start, argument);
#endif
}

ssize_t write(int fd, const void* data, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    const int percent = current().writePercent;
    if (fd > 2 && percent > 0 && draw(100) < static_cast<std::uint64_t>(percent)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, data, size);
}

}  // extern "C"

#ifdef TILEMARK_SHIM_BEFORE_SANITIZERS
// The sanitizers' operator new takes its memory without malloc, so it fails here as well (the
// C library's goes through malloc above).
namespace {

template <class Allocate>
Allocate nextOperator(const char* name) {
    return reinterpret_cast<Allocate>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void* operator new(std::size_t size) {
    static const auto real = nextOperator<void* (*)(std::size_t)>("_Znwm");
    if (allocationFails()) throw std::bad_alloc();
    return real(size);
}

void* operator new[](std::size_t size) {
    static const auto real = nextOperator<void* (*)(std::size_t)>("_Znam");
    if (allocationFails()) throw std::bad_alloc();
    return real(size);
}

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
    using New = void* (*)(std::size_t, const std::nothrow_t&);
    static const auto real = nextOperator<New>("_ZnwmRKSt9nothrow_t");
    return allocationFails() ? nullptr : real(size, tag);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    using New = void* (*)(std::size_t, const std::nothrow_t&);
    static const auto real = nextOperator<New>("_ZnamRKSt9nothrow_t");
    return allocationFails() ? nullptr : real(size, tag);
}
#endif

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

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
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

bool allocationFails() {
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
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    if (allocationFails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) {
    if (size > 0 && allocationFails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(pointer, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (allocationFails()) return ENOMEM;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void* aligned_alloc(size_t alignment, size_t size) {
    if (allocationFails()) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_memalign(alignment, size);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                   void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int percent = current().threadPercent;
    if (percent > 0 && draw(100) < static_cast<std::uint64_t>(percent)) return EAGAIN;
    return real(thread, attr, start, argument);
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

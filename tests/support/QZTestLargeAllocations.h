#pragma once
// The large allocations of a test program, followed: every allocation of the
// process passes through here on to the C library's own, and blocks of a
// megabyte and more are counted while they live, so that a test can compare
// the most held at once (TPeakRise) with a bound. Included by one source of
// a test program only (it defines the program's malloc and free); not
// followed in a sanitized build, whose allocator is its own.
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define QZ_ALLOCATIONS_FOLLOWED 0
#else
#define QZ_ALLOCATIONS_FOLLOWED 1
#endif

namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};
} // namespace

#if QZ_ALLOCATIONS_FOLLOWED
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
constexpr size_t kLarge = 1 << 20;

void Counted(void* p, long long sign)
{
    if (!p)
        return;
    const size_t size = malloc_usable_size(p);
    if (size < kLarge)
        return;
    const long long now = g_live.fetch_add(sign * (long long)size) + sign * (long long)size;
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

extern "C" {
void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    Counted(p, +1);
    return p;
}
void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    Counted(p, +1);
    return p;
}
void* realloc(void* p, size_t n)
{
    Counted(p, -1);
    void* q = __libc_realloc(p, n);
    Counted(q ? q : (n ? p : nullptr), +1);
    return q;
}
void free(void* p)
{
    Counted(p, -1);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n)
{
    void* p = __libc_memalign(alignment, n);
    Counted(p, +1);
    return p;
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n)
{
    *out = memalign(alignment, n);
    return *out ? 0 : ENOMEM;
}
}
#endif

namespace {

// The most held at once, above what was held when it was made.
class TPeakRise {
public:
    TPeakRise() : m_base(g_live.load()) { g_peak.store(m_base); }
    qint64 Bytes() const { return qint64(g_peak.load() - m_base); }
    double Copies(qint64 size) const { return double(Bytes()) / double(size); }

private:
    long long m_base;
};

} // namespace

// Where memory runs out (an address-space limit), the first allocation to fail may be one of Qt's,
// fontconfig's or dxflib's, which do not check it and crash. The viewer holds a reserve of address
// space (MemoryShort.h); an allocation that fails gives it up and is tried again, and is counted,
// so that the work ends at the next place that looks, said as memory running out. These
// definitions take the place of the C library's for the whole program they are linked into; the
// sanitizers have allocators of their own and keep them.
#include "viewer/render/MemoryShort.h"

#include <cerrno>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KD4_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KD4_OWN_ALLOCATOR 1
#endif

namespace zelva {

void HoldMemoryReserve()
{
#ifndef KD4_OWN_ALLOCATOR
    render::HoldMemoryReserve();
#endif
}

} // namespace zelva

#ifndef KD4_OWN_ALLOCATOR
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t n)
{
    void* p = __libc_malloc(n);
    if (!p && n > 0) {
        render::GiveUpMemoryReserve();
        p = __libc_malloc(n);
    }
    return p;
}

void* calloc(std::size_t count, std::size_t n)
{
    void* p = __libc_calloc(count, n);
    if (!p && count > 0 && n > 0) {
        render::GiveUpMemoryReserve();
        p = __libc_calloc(count, n);
    }
    return p;
}

void* realloc(void* old, std::size_t n)
{
    void* p = __libc_realloc(old, n);
    if (!p && n > 0) {
        render::GiveUpMemoryReserve();
        p = __libc_realloc(old, n);
    }
    return p;
}

void* memalign(std::size_t alignment, std::size_t n)
{
    void* p = __libc_memalign(alignment, n);
    if (!p && n > 0 && errno == ENOMEM) {
        render::GiveUpMemoryReserve();
        p = __libc_memalign(alignment, n);
    }
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t n)
{
    return memalign(alignment, n);
}

int posix_memalign(void** to, std::size_t alignment, std::size_t n)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    const int was = errno;
    void* p = memalign(alignment, n);
    if (!p && n > 0) {
        errno = was;
        return ENOMEM;
    }
    errno = was;
    *to = p;
    return 0;
}
}
#endif

#undef KD4_OWN_ALLOCATOR

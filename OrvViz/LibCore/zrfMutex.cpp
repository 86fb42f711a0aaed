/*
 * Wraps a heap-allocated recursive pthread mutex that lives as long as its owner. Setup, locking
 * and unlocking all pass their result through one check that aborts the process on an error.
 */
#include "LibCore/zrfMutex.h"

#include <cstdio>
#include <cstdlib>

namespace zrf {

namespace {

// The log manager depends on working mutexes, so a broken one cannot be logged or tolerated.
void checkPlatformCall(int errCode, const char* call)
{
    // The pthread calls return their error code directly instead of setting errno.
    if (errCode == 0) return;
    std::fprintf(stderr, "Fatal error: %s failed with error code %d\n", call, errCode);
    std::fflush(stderr);
    std::abort();
}

} // namespace

Mutex::Mutex() : m_mutex(new pthread_mutex_t)
{
    pthread_mutexattr_t attributes;
    checkPlatformCall(pthread_mutexattr_init(&attributes), "pthread_mutexattr_init");
    // The type must be set before the mutex is initialised; with a default mutex, a second lock by
    // the owning thread could deadlock.
    checkPlatformCall(pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE), "pthread_mutexattr_settype");
    checkPlatformCall(pthread_mutex_init(m_mutex, &attributes), "pthread_mutex_init");
    checkPlatformCall(pthread_mutexattr_destroy(&attributes), "pthread_mutexattr_destroy");
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(m_mutex);
    delete m_mutex;
}

void Mutex::lock()
{
    checkPlatformCall(pthread_mutex_lock(m_mutex), "pthread_mutex_lock");
}

void Mutex::unlock()
{
    checkPlatformCall(pthread_mutex_unlock(m_mutex), "pthread_mutex_unlock");
}

} // namespace zrf

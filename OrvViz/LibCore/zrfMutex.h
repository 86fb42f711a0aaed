#pragma once

#include <pthread.h>

namespace zrf {

// Recursive mutex. A failure to set up the platform mutex is fatal (the process aborts).
class Mutex
{
public:
    Mutex();
    // Must be unlocked when destroyed.
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Locks; the owning thread may lock again and must unlock as often.
    void lock();
    // Unlocks once.
    void unlock();

    // Locks a mutex for the lifetime of the object.
    class ScopedLock
    {
    public:
        explicit ScopedLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
        ~ScopedLock() { m_mutex.unlock(); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        Mutex& m_mutex;
    };

private:
    pthread_mutex_t* m_mutex;
};

} // namespace zrf

/*
 * Forwards to the POSIX mutex calls, adding printed errors and the recursive type, with which each
 * successful lock by the owner needs its own unlock.
 */
#include "SoundEngine/sound_mutex.h"

#include <cstdio>

void mutex_create(mutex* m) {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) {
        std::printf("ERROR: Can't initialize mutex attributes!\n");
        return;
    }
    if (pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) != 0)
        std::printf("ERROR: Can't set mutex attributes!\n");
    if (pthread_mutex_init(m, &attributes) != 0) std::printf("ERROR: Can't initialize mutex!\n");
    pthread_mutexattr_destroy(&attributes);
}

int mutex_lock(mutex* m) {
    const int result = pthread_mutex_lock(m);
    if (result != 0) std::printf("ERROR: Can't lock mutex!\n");
    return result;
}

int mutex_unlock(mutex* m) {
    const int result = pthread_mutex_unlock(m);
    if (result != 0) std::printf("ERROR: Can't unlock mutex!\n");
    return result;
}

// Prints nothing, since a mutex held by another thread (EBUSY) is an ordinary answer here; 0 means
// the lock was taken.
int mutex_try_lock(mutex* m) { return pthread_mutex_trylock(m); }

void mutex_destroy(mutex* m) { pthread_mutex_destroy(m); }

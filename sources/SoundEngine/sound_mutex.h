// Thin wrappers of a recursive POSIX mutex, as the sound manager keeps one. Failures print a line
// on standard output.
#pragma once
#include <pthread.h>

using mutex = pthread_mutex_t;

void mutex_create(mutex* m);
int mutex_lock(mutex* m);
int mutex_unlock(mutex* m);
int mutex_try_lock(mutex* m);
void mutex_destroy(mutex* m);

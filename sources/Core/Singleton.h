// The single instance of a class, built on first use (a function-local static) and destroyed at
// program exit. Game thread only.
#pragma once

template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }
};

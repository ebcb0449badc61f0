// The single instance of a class, built on first use (a function-local static) and destroyed at
// program exit. A singleton derives from it (`class CMapRender : public Singleton<CMapRender>`) and
// is reached through T::Instance(); its constructor stays public so that tests may build their own.
// Game thread only.
#pragma once

template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }
};

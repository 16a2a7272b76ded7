// Tells every owner of device resources to give them up before the device or the level changes and to make them
// again afterwards: the registered listeners first, in the order they registered, then the plain callbacks.
#pragma once

#include "Zelkor/core/objects/ZSingleton.h"

#include <vector>

// An owner of device resources (the rain, the tracers, the range decals).
class ZResourceListener {
public:
    virtual ~ZResourceListener() = default;
    virtual void ReloadResources() = 0;
    virtual void ReleaseResources() = 0;
};

class ZResourceReloader : public ZSingleton<ZResourceReloader> {
public:
    using Callback = void (*)();

    // The listener stays registered until it is removed; null is ignored.
    void AddListener(ZResourceListener* listener);
    // A listener that goes away before the reloader removes itself.
    void RemoveListener(ZResourceListener* listener);
    // Appends one function to each list; a null function is not kept.
    void AddCallbacks(Callback reload, Callback release);

    // Every listener's ReleaseResources, then every release callback.
    void ReleaseAll();
    // Every listener's ReloadResources, then every reload callback.
    void ReloadAll();

private:
    std::vector<ZResourceListener*> Listeners;
    std::vector<Callback> ReloadCallbacks;
    std::vector<Callback> ReleaseCallbacks;
};

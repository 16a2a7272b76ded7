#include "Zelkor/scene/render/ZResourceReloader.h"

void ZResourceReloader::AddListener(ZResourceListener* listener) {
    if (listener)
        Listeners.push_back(listener);
}

void ZResourceReloader::RemoveListener(ZResourceListener* listener) {
    std::erase(Listeners, listener);
}

void ZResourceReloader::AddCallbacks(Callback reload, Callback release) {
    if (reload)
        ReloadCallbacks.push_back(reload);
    if (release)
        ReleaseCallbacks.push_back(release);
}

void ZResourceReloader::ReleaseAll() {
    for (ZResourceListener* listener : Listeners)
        listener->ReleaseResources();
    for (Callback release : ReleaseCallbacks)
        release();
}

void ZResourceReloader::ReloadAll() {
    for (ZResourceListener* listener : Listeners)
        listener->ReloadResources();
    for (Callback reload : ReloadCallbacks)
        reload();
}

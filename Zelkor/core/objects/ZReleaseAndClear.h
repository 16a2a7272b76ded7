// Releases a reference-counted object (an engine object or a Direct3D one) held by pointer and clears the pointer, so
// that a second release does nothing.
#pragma once

template <class T> void ReleaseAndClear(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

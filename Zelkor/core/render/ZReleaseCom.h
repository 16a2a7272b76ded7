// Releases a Direct3D object held by pointer and clears the pointer, so that a second release does nothing.
#pragma once

template <class T> void ReleaseCom(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

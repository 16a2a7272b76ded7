// Giving back a Direct3D object held in a pointer.
#pragma once

// Releases the object when there is one and clears the pointer.
template <class T> void ReleaseCom(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

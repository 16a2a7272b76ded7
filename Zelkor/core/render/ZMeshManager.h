// The manager of meshes (class 15): models are read by the importer plug-ins, tried in the order they were
// filed, the first that takes the file making the mesh.
#pragma once

#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/core/objects/ZSingleton.h"

class ZPluginManager;
class ZSceneManager;

class ZMeshManager : public ZObjectManagerTemplate<ZMesh>, public ZSingleton<ZMeshManager> {
public:
    ZMeshManager();

    // The importers come from this plug-in manager (none while it is null); they build for the engine's scene.
    void SetImporters(ZPluginManager* plugins) { Plugins = plugins; }

    // A name holding ".x" or ".X" (an animated mesh, which every user needs for itself) is loaded anew on every
    // call and neither held nor shared. Any other name is looked up among the held meshes and loaded and held
    // when absent. The caller receives one reference; null when nothing could be loaded.
    ZMesh* GetObjectW(const char16_t* name) override;
    // The model file of that name through the importers: ".x" names from path kind 7 (kind 8 when they also
    // hold ".lwo"), ".lwo" and ".jxo" names from kind 8, any other name with ".jxo" appended (a model file kept
    // under the bare name, when no file of the appended name is there, is read as a .jxo model). The object of the
    // first importer that detects and loads the file, named as asked; null when none does. A file that no importer
    // detects (none is filed for its kind) is named in the error log.
    ZObject* LoadObject(const char16_t* name) override;

    using ZObjectManager::CloneObject;
    // A copy of the mesh for another owner. An animated mesh is its file loaded anew (its own animation
    // controller over the shared frames), since a plain mesh cannot hold what it draws; null when that fails.
    ZMesh* CloneObject(ZObject* source, const char16_t* name) override;

    // The scene the importers build for, made on first use; the scene manager files it as the library loads.
    static inline ZSceneManager* (*ImportScene)() = nullptr;

private:
    ZPluginManager* Plugins = nullptr;
};

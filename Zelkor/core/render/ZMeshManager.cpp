#include "Zelkor/core/render/ZMeshManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/plugins/ZGeometryIO.h"
#include "Zelkor/core/objects/ZObjectScript.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/core/render/ZRenderDriver.h"

#include "Platform/Win/Files/ShownPath.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t MaxFileName = 255;

bool Holds(const std::u16string& name, const char16_t* part) {
    return name.find(part) != std::u16string::npos;
}

bool IsAnimated(const std::u16string& name) {
    return Holds(name, u".x") || Holds(name, u".X");
}

} // namespace

ZMeshManager::ZMeshManager() : ZObjectManagerTemplate<ZMesh>(ZCLSID_MESH, u"jxo", ZFSP_MODELS, false) {}

ZMesh* ZMeshManager::GetObjectW(const char16_t* name) {
    if (name && IsAnimated(name))
        return static_cast<ZMesh*>(LoadObject(name));
    return ZObjectManagerTemplate<ZMesh>::GetObjectW(name);
}

ZObject* ZMeshManager::LoadObject(const char16_t* name) {
    ZFileSystem* files = ZObjectFileSystem();
    if (!name || !name[0] || !files)
        return nullptr;
    std::u16string requested = name;
    std::u16string fileName = requested;
    ZTFILESYSPATH kind = GetPath();
    bool lightWave = Holds(requested, u".lwo") || Holds(requested, u".LWO");
    if (IsAnimated(requested))
        kind = lightWave ? ZFSP_MODELS : ZFSP_X_MODELS;
    else if (lightWave)
        kind = ZFSP_MODELS;
    else if (!Holds(requested, u".jxo") && !Holds(requested, u".JXO"))
        fileName += u".jxo";
    fileName.resize(std::min(fileName.size(), MaxFileName));

    ZFile* file = files->Create();
    file->SetPath(kind);
    file->SetPathFilter(kind);
    // The importer is chosen by the ".jxo" form of a bare name, but a file kept under the bare name is read when no
    // file of the ".jxo" form is there.
    std::u16string bareName = requested;
    bareName.resize(std::min(bareName.size(), MaxFileName));
    const bool bare = fileName != bareName && file->Length(fileName.c_str()) == 0 && file->Length(bareName.c_str()) > 0;
    file->SetName(bare ? bareName.c_str() : fileName.c_str());
    ZObject* result = nullptr;
    bool detected = false;
    const uint32_t importers = Plugins ? Plugins->TypeCount(ZPLUGIN_GEOMETRY) : 0;
    for (uint32_t i = 0; i < importers && !result; ++i) {
        ZGeometryIO* importer = static_cast<ZGeometryIO*>(Plugins->CreateInstanceIndexed(i, ZPLUGIN_GEOMETRY));
        if (!importer)
            continue;
        ZObject* loaded = nullptr;
        if (importer->Detect(fileName.c_str()) == 1) {
            detected = true;
            if (importer->Load(ImportScene ? ImportScene() : nullptr, file, ZRenderDriver::RenderDevice, &loaded) == 0)
                result = loaded;
        }
        delete importer;
    }
    files->Destroy(file);
    // An importer that takes the file logs its own refusals; a model that none takes would otherwise vanish unseen.
    if (!detected && Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"Model file %s not loaded: no importer plug-in takes it",
                                Win::ShownPath(fileName).c_str());
    if (result)
        result->SetName(requested.c_str());
    return result;
}

ZMesh* ZMeshManager::CloneObject(ZObject* source, const char16_t* name) {
    const auto* mesh = dynamic_cast<const ZMesh*>(source);
    if (!mesh || !mesh->IsAnimMesh())
        return ZObjectManagerTemplate<ZMesh>::CloneObject(source, name);
    auto* clone = static_cast<ZMesh*>(LoadObject(source->GetName()));
    if (clone && name)
        clone->SetName(name);
    return clone;
}

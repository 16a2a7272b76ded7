#include "Zelkor/core/plugins/ZPluginManager.h"

#include "Zelkor/core/files/ZLog.h"

#include "Platform/Win/Files/FileSearch.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/Library.h"
#include "Platform/Win/WideString.h"

#include <string>

namespace {

void Report(ZLog* log, const char16_t* format, const std::u16string& path, const std::u16string& reason) {
    if (log)
        log->Print(format, Win::ShownPath(path).c_str(), reason.c_str());
}

} // namespace

ZPluginManager::ZPluginManager() = default;

ZPluginManager::~ZPluginManager() {
    for (auto& list : ClassDescs) {
        for (ZPluginClassDesc* desc : list)
            delete desc;
        list.clear();
    }
    for (ZPlugin* plugin : Plugins)
        delete plugin;
}

uint32_t ZPluginManager::LoadPlugins(const char16_t* directory, ZLog* log) {
    const std::u16string folder = directory ? directory : u"";
    // Only a full path: plug-ins never come from the current folder or a library search path.
    if (folder.empty() || folder.front() != u'/') {
        Report(log, u"Plug-in folder %s refused: %s", folder, u"not a full path");
        return 0;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + u"*.zp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    uint32_t accepted = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::u16string path = folder + found.cFileName;
        HMODULE library = LoadLibraryW(path.c_str());
        if (!library) {
            Report(log, u"Plug-in %s skipped: %s", path, Win::Utf8ToUtf16(Win::LastLibraryError()));
            continue;
        }
        auto entry = reinterpret_cast<ZPluginFunction>(GetProcAddress(library, ZPLUGIN_ENTRY_NAME));
        if (!entry) {
            FreeLibrary(library);
            Report(log, u"Plug-in %s skipped: %s", path, u"no ZelkorPluginFunction export");
            continue;
        }
        ZPlugin* plugin = nullptr;
        entry(&plugin);
        if (AddPlugin(plugin) == 0) {
            ++accepted;
            continue;
        }
        // A refused plug-in's library stays loaded: its object is left alone, not destroyed.
        if (!plugin)
            Report(log, u"Plug-in %s skipped: %s", path, u"it made no plug-in object");
        else
            Report(log, u"Plug-in %s skipped: %s", path,
                   Win::Utf8ToUtf16("version " + std::to_string(plugin->PluginVersion() >> 16) + " is not 1"));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return accepted;
}

int32_t ZPluginManager::AddPlugin(ZPlugin* plugin) {
    if (!plugin || (plugin->PluginVersion() & 0xFFFF0000u) != ZPLUGIN_MAJOR_VERSION)
        return E_FAIL;
    Plugins.push_back(plugin);
    for (uint32_t index = 0; index < plugin->ClassCount(); ++index) {
        ZPluginClassDesc* desc = plugin->GetClassDesc(index);
        if (!desc)
            continue;
        const ZPLUGIN_TYPE kind = desc->PluginType();
        // A kind outside the three lists has no place to go; the description is not kept.
        if (!IsKind(kind)) {
            delete desc;
            continue;
        }
        ClassDescs[kind].push_back(desc);
    }
    return 0;
}

ZPluginClassDesc* ZPluginManager::FindPlugin(uint32_t classId, ZPLUGIN_TYPE kind) {
    if (!IsKind(kind))
        return nullptr;
    for (ZPluginClassDesc* desc : ClassDescs[kind])
        if (desc->PluginClassID() == classId)
            return desc;
    return nullptr;
}

void* ZPluginManager::CreateInstance(uint32_t classId, ZPLUGIN_TYPE kind) {
    ZPluginClassDesc* desc = FindPlugin(classId, kind);
    void* instance = nullptr;
    if (!desc || desc->Create(&instance) != 1)
        return nullptr;
    return instance;
}

void* ZPluginManager::CreateInstanceIndexed(uint32_t index, ZPLUGIN_TYPE kind) {
    if (index >= TypeCount(kind))
        return nullptr;
    void* instance = nullptr;
    ClassDescs[kind][index]->Create(&instance);
    return instance;
}

uint32_t ZPluginManager::TypeCount(ZPLUGIN_TYPE kind) {
    return IsKind(kind) ? static_cast<uint32_t>(ClassDescs[kind].size()) : 0;
}

uint32_t ZPluginManager::GetIndexedTypeID(ZPLUGIN_TYPE kind, uint32_t index) {
    return index < TypeCount(kind) ? ClassDescs[kind][index]->PluginClassID() : 0;
}

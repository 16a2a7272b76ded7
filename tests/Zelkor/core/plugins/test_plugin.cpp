// A render-driver plug-in for tests, built in several variants by compile definitions:
//   TEST_PLUGIN_VERSION   the version it reports (default 0x10000)
//   TEST_DRIVER_TAG       what its drivers answer from MaxVertexIndex, so a test can tell them apart
//   TEST_DRIVER_INIT      the result of the driver's Init (default 0)
//   TEST_NO_EXPORT        leaves out the entry function
#include "Zelkor/core/plugins/ZPlugin.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "tests/support/StubRenderDriver.h"

#ifndef TEST_PLUGIN_VERSION
#define TEST_PLUGIN_VERSION 0x10000u
#endif
#ifndef TEST_DRIVER_INIT
#define TEST_DRIVER_INIT 0
#endif

namespace {

class TestDriver : public StubRenderDriver {
public:
    int32_t Init(HWND, bool) override { return TEST_DRIVER_INIT; }
    int32_t GetRenderDevice(ZRenderDevice** out) override {
        *out = nullptr;
        return 0;
    }
    int32_t CreateRenderWindow(ZRenderWindow**) override { return E_FAIL; }
    int32_t CreateRenderWindowHandle(int64_t, ZRenderWindow**) override { return E_FAIL; }
    int32_t MaxVertexIndex() override { return TEST_DRIVER_TAG; }
    ZMatrix4* GetShadowMatrix() override { return &ZRenderDriver::ShadowBiasMat; }
};

class TestDriverDesc : public ZPluginClassDesc {
public:
    int32_t PublicPlugin() override { return 0; }
    int32_t Create(void** out) override {
        *out = static_cast<ZRenderDriver*>(new TestDriver);
        return 1;
    }
    int32_t CreateDlg(void**) override { return 0; }
    ZPLUGIN_TYPE PluginType() override { return ZPLUGIN_RENDERDRIVER; }
    uint32_t PluginClassID() override { return 161; }
    const char* PluginName() override { return "Test Driver"; }
    const char* AuthorName() override { return "tests"; }
};

class TestPlugin : public ZPlugin {
public:
    uint32_t PluginVersion() override { return TEST_PLUGIN_VERSION; }
    uint32_t ClassCount() override { return 1; }
    ZPluginClassDesc* GetClassDesc(uint32_t index) override { return index == 0 ? new TestDriverDesc : nullptr; }
};

} // namespace

#ifndef TEST_NO_EXPORT
extern "C" __attribute__((visibility("default"))) int32_t ZelkorPluginFunction(ZPlugin** out) {
    // A refused plug-in is never destroyed by the engine; a static object keeps that from counting as a leak.
    if ((TEST_PLUGIN_VERSION & 0xFFFF0000u) != ZPLUGIN_MAJOR_VERSION) {
        static TestPlugin refused;
        *out = &refused;
        return 0;
    }
    *out = new TestPlugin;
    return 0;
}
#endif

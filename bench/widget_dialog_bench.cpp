// One frame of a toolkit dialog holding 100 controls of every kind (static texts, buttons, check boxes, radio
// buttons, sliders, edit boxes, list boxes and combo boxes) with one skin texture and one font, drawn on the
// recording backend: the CPU time of the dialog's drawing, and the draw calls it issues ("draws").
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetLists.h"

#include "Platform/D3DX9/Images/ImageFile.h"
#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Win/WideString.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestDevice.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kColumns = 10;
constexpr int kCellWidth = 100;
constexpr int kCellHeight = 74;

// A skin of 336 x 336 grey texels: the drawing, not the picture, is measured.
std::string SkinBmp() {
    const std::vector<uint32_t> texels(336 * 336, 0xFF808080);
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(texels.data()), 336, 336, 336 * 4);
    return std::string(bmp.begin(), bmp.end());
}

HRESULT AddControl(CWidgetDialog& dialog, int index) {
    const int x = (index % kColumns) * kCellWidth + 4;
    const int y = (index / kColumns) * kCellHeight + 4;
    const int64_t id = index + 1;
    const std::u16string label = u"Item " + Win::Utf8ToUtf16(std::to_string(index));
    switch (index % 10) {
    case 0:
    case 1:
        return dialog.AddStatic(id, label.c_str(), x, y, 90, 20);
    case 2:
    case 3:
        return dialog.AddButton(id, label.c_str(), x, y, 90, 30);
    case 4:
        return dialog.AddCheckBox(id, label.c_str(), x, y, 90, 20, true);
    case 5:
        return dialog.AddRadioButton(id, 1, label.c_str(), x, y, 90, 20, index == 5);
    case 6:
        return dialog.AddSlider(id, x, y, 90, 20);
    case 7:
        return dialog.AddEditBox(id, label.c_str(), x, y, 90, 26);
    case 8: {
        CWidgetListBox* list = nullptr;
        if (const HRESULT result = dialog.AddListBox(id, x, y, 90, 66, 0, &list); FAILED(result))
            return result;
        for (const char16_t* item : {u"One", u"Two", u"Three", u"Four", u"Five"})
            if (const HRESULT result = list->AddItem(item, nullptr); FAILED(result))
                return result;
        list->SelectItem(1);
        return S_OK;
    }
    default: {
        CWidgetComboBox* combo = nullptr;
        if (const HRESULT result = dialog.AddComboBox(id, x, y, 90, 24, 0, false, &combo); FAILED(result))
            return result;
        for (const char16_t* item : {u"Low", u"Medium", u"High"})
            if (const HRESULT result = combo->AddItem(item, nullptr); FAILED(result))
                return result;
        return S_OK;
    }
    }
}

void BM_DialogOfHundredControls(benchmark::State& state) {
    // The resource manager outlives each run and keeps the skin's name: one skin file for the process, found by
    // its plain name from the working folder (media names are relative).
    static ScratchFolder folder;
    folder.Write("skin.bmp", SkinBmp());
    std::filesystem::current_path(folder.Path());
    const HWND window = TestSupport::CreateHiddenWindow(kWidth, kHeight);
    D3D9::RecordingBackend* recorder = nullptr;
    IDirect3D9* direct3D = TestSupport::CreateRecordingDirect3D(recorder);
    D3DPRESENT_PARAMETERS parameters = TestSupport::WindowedParameters(kWidth, kHeight, window);
    IDirect3DDevice9* device = nullptr;
    if (!window || !direct3D ||
        FAILED(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                      &device))) {
        state.SkipWithError("no device on the recording backend");
        return;
    }
    CWidgetResourceManager& manager = GetWidgetResourceManager();
    if (FAILED(manager.OnCreateDevice(device)) || FAILED(manager.OnResetDevice())) {
        state.SkipWithError("the toolkit's device objects could not be made");
        return;
    }
    {
        CWidgetDialog dialog(nullptr);
        dialog.SetSize(kWidth, kHeight);
        dialog.SetBackgroundColors(0xFF102030);
        (void)dialog.SetFont(0, u"Arial", 16, FW_NORMAL);
        (void)dialog.SetTexture(0, u"skin.bmp");
        if (!dialog.GetTexture(0)->pTexture) {
            state.SkipWithError("no skin texture");
            return;
        }
        for (int index = 0; index < 100; ++index)
            if (FAILED(AddControl(dialog, index))) {
                state.SkipWithError("a control could not be made");
                return;
            }
        // The first frame caches the glyphs and blends every colour to its state.
        if (FAILED(dialog.OnRender(10.0f))) {
            state.SkipWithError("the dialog could not be drawn");
            return;
        }
        recorder->calls.clear();
        (void)dialog.OnRender(0.016f);
        const size_t draws = recorder->Calls(D3D9::RecordedCall::Kind::Draw).size();
        recorder->calls.clear();

        for (auto _ : state) {
            benchmark::DoNotOptimize(dialog.OnRender(0.016f));
            state.PauseTiming();
            recorder->calls.clear();
            state.ResumeTiming();
        }
        state.counters["draws"] = double(draws);
    }
    manager.OnLostDevice();
    manager.OnDestroyDevice();
    device->Release();
    direct3D->Release();
    DestroyWindow(window);
}
BENCHMARK(BM_DialogOfHundredControls)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

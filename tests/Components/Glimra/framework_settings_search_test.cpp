// Enumeration of made-up adapters and the search for valid device settings over them.
#include "tests/Components/Glimra/FakeDirect3D.h"

#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkEnumeration.h"

#include <gtest/gtest.h>

namespace {

using GlimraTest::FakeAdapter;
using GlimraTest::FakeDirect3D;
using GlimraTest::Modes;
using M = FrameworkMatch;

// A 32-bit desktop of 1280 x 1024 with three sizes at three rates, and two 16-bit sizes.
FakeAdapter StandardAdapter(const char* description = "Standard adapter") {
    FakeAdapter adapter;
    adapter.description = description;
    adapter.modes = Modes(D3DFMT_X8R8G8B8, {{1280, 1024}, {800, 600}, {1024, 768}}, {85, 60, 75});
    for (const D3DDISPLAYMODE& mode : Modes(D3DFMT_R5G6B5, {{1024, 768}, {800, 600}}, {60}))
        adapter.modes.push_back(mode);
    return adapter;
}

FrameworkMatchOptions AllClosest() {
    FrameworkMatchOptions o;
    for (M* option : {&o.adapterOrdinal, &o.deviceType, &o.windowed, &o.adapterFormat, &o.vertexProcessing,
                      &o.resolution, &o.backBufferFormat, &o.backBufferCount, &o.multiSample, &o.swapEffect,
                      &o.depthFormat, &o.stencilFormat, &o.presentFlags, &o.refreshRate, &o.presentInterval})
        *option = M::Closest;
    return o;
}

FrameworkDeviceSettings FullScreenWish(UINT width, UINT height, UINT refresh) {
    FrameworkDeviceSettings wish;
    wish.AdapterFormat = D3DFMT_X8R8G8B8;
    wish.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    wish.pp.BackBufferWidth = width;
    wish.pp.BackBufferHeight = height;
    wish.pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    wish.pp.BackBufferCount = 1;
    wish.pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    wish.pp.Windowed = FALSE;
    wish.pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    wish.pp.FullScreen_RefreshRateInHz = refresh;
    wish.pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return wish;
}

class SettingsSearchTest : public ::testing::Test {
protected:
    HRESULT Search(std::vector<FakeAdapter> adapters, const FrameworkDeviceSettings& wish,
                   const FrameworkMatchOptions& options) {
        direct3D_ = std::make_unique<FakeDirect3D>(std::move(adapters));
        EXPECT_EQ(enumeration_.Enumerate(direct3D_.get()), S_OK);
        return FrameworkFindValidSettings(enumeration_, wish, options, valid_);
    }

    std::unique_ptr<FakeDirect3D> direct3D_;
    FrameworkEnumeration enumeration_;
    FrameworkDeviceSettings valid_;
};

TEST_F(SettingsSearchTest, IgnoringEverythingGivesTheDefaultWindowedDevice) {
    ASSERT_EQ(Search({StandardAdapter()}, FrameworkDeviceSettings{}, FrameworkMatchOptions{}), S_OK);
    EXPECT_EQ(valid_.AdapterOrdinal, 0u);
    EXPECT_EQ(valid_.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(valid_.AdapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(valid_.BehaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_TRUE(valid_.pp.Windowed);
    EXPECT_EQ(valid_.pp.BackBufferWidth, 640u);
    EXPECT_EQ(valid_.pp.BackBufferHeight, 480u);
    EXPECT_EQ(valid_.pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(valid_.pp.BackBufferCount, 2u);
    EXPECT_EQ(valid_.pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(valid_.pp.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_TRUE(valid_.pp.EnableAutoDepthStencil);
    EXPECT_EQ(valid_.pp.AutoDepthStencilFormat, D3DFMT_D32);
    EXPECT_EQ(valid_.pp.Flags, D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL);
    EXPECT_EQ(valid_.pp.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(valid_.pp.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
}

TEST_F(SettingsSearchTest, FullScreenTakesTheNearestModeAndRate) {
    struct Case {
        UINT width, height, refresh;
        UINT expectedWidth, expectedHeight, expectedRefresh;
    };
    const Case cases[] = {
        {1000, 700, 72, 1024, 768, 75}, // nearest size by summed differences, nearest rate
        {1280, 1024, 85, 1280, 1024, 85},
        {640, 480, 61, 800, 600, 60},
        {4000, 3000, 0, 1280, 1024, 0}, // no rate wished: the default rate
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Search({StandardAdapter()}, FullScreenWish(c.width, c.height, c.refresh), AllClosest()), S_OK);
        EXPECT_FALSE(valid_.pp.Windowed);
        EXPECT_EQ(valid_.pp.BackBufferWidth, c.expectedWidth) << c.width;
        EXPECT_EQ(valid_.pp.BackBufferHeight, c.expectedHeight) << c.height;
        EXPECT_EQ(valid_.pp.FullScreen_RefreshRateInHz, c.expectedRefresh) << c.refresh;
        EXPECT_EQ(valid_.pp.BackBufferFormat, D3DFMT_X8R8G8B8);
        EXPECT_EQ(valid_.pp.AutoDepthStencilFormat, D3DFMT_D24S8);
        EXPECT_EQ(valid_.pp.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
        EXPECT_EQ(valid_.pp.BackBufferCount, 1u);
    }
}

TEST_F(SettingsSearchTest, PreservedAdapterIsKeptAndTheRestComesClosest) {
    FrameworkMatchOptions options = AllClosest();
    options.adapterOrdinal = M::Preserve;
    FrameworkDeviceSettings wish = FullScreenWish(800, 600, 60);
    wish.pp.Windowed = TRUE;
    wish.AdapterOrdinal = 1;
    ASSERT_EQ(Search({StandardAdapter("first"), StandardAdapter("second")}, wish, options), S_OK);
    EXPECT_EQ(valid_.AdapterOrdinal, 1u);
    EXPECT_TRUE(valid_.pp.Windowed);
    EXPECT_EQ(valid_.pp.BackBufferWidth, 800u);
    EXPECT_EQ(valid_.pp.FullScreen_RefreshRateInHz, 0u);
}

TEST_F(SettingsSearchTest, WindowedSizeStaysInsideTheDesktop) {
    FrameworkDeviceSettings wish = FullScreenWish(1280, 1024, 0);
    wish.pp.Windowed = TRUE;
    ASSERT_EQ(Search({StandardAdapter()}, wish, AllClosest()), S_OK);
    EXPECT_EQ(valid_.pp.BackBufferWidth, 1260u);
    EXPECT_EQ(valid_.pp.BackBufferHeight, 924u);
}

TEST_F(SettingsSearchTest, WindowedNeverUsesAnAdapterFormatOtherThanTheDesktops) {
    FrameworkDeviceSettings wish = FullScreenWish(800, 600, 0);
    wish.pp.Windowed = TRUE;
    wish.AdapterFormat = D3DFMT_R5G6B5;
    wish.pp.BackBufferFormat = D3DFMT_R5G6B5;
    FrameworkMatchOptions options = AllClosest();
    options.windowed = M::Preserve;
    ASSERT_EQ(Search({StandardAdapter()}, wish, options), S_OK);
    EXPECT_EQ(valid_.AdapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(valid_.pp.BackBufferFormat, D3DFMT_R5G6B5);

    options.adapterFormat = M::Preserve;
    EXPECT_EQ(Search({StandardAdapter()}, wish, options), FRAMEWORK_ERR_NOCOMPATIBLEDEVICES);
}

TEST_F(SettingsSearchTest, PreservedSettingsNoCombinationOffers) {
    struct Case {
        const char* name;
        void (*change)(FrameworkDeviceSettings&, FrameworkMatchOptions&);
    };
    const Case cases[] = {
        {"resolution",
         [](FrameworkDeviceSettings& w, FrameworkMatchOptions& o) {
             w.pp.BackBufferWidth = 123;
             o.resolution = M::Preserve;
         }},
        {"refresh rate",
         [](FrameworkDeviceSettings& w, FrameworkMatchOptions& o) {
             w.pp.FullScreen_RefreshRateInHz = 100;
             o.refreshRate = M::Preserve;
         }},
        {"device type",
         [](FrameworkDeviceSettings& w, FrameworkMatchOptions& o) {
             w.DeviceType = D3DDEVTYPE_REF;
             o.deviceType = M::Preserve;
         }},
        {"depth and stencil format",
         [](FrameworkDeviceSettings& w, FrameworkMatchOptions& o) {
             w.pp.AutoDepthStencilFormat = D3DFMT_D24X8;
             o.depthFormat = o.stencilFormat = M::Preserve;
         }},
        {"multisample quality",
         [](FrameworkDeviceSettings& w, FrameworkMatchOptions& o) {
             w.pp.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
             w.pp.MultiSampleQuality = 2; // the count is 2: qualities 0 and 1 exist
             o.multiSample = M::Preserve;
         }},
        {"present interval",
         [](FrameworkDeviceSettings& w, FrameworkMatchOptions& o) {
             w.pp.PresentationInterval = D3DPRESENT_INTERVAL_FOUR;
             o.presentInterval = M::Preserve;
         }},
    };
    for (const Case& c : cases) {
        FrameworkDeviceSettings wish = FullScreenWish(1024, 768, 60);
        FrameworkMatchOptions options = AllClosest();
        c.change(wish, options);
        EXPECT_EQ(Search({StandardAdapter()}, wish, options), FRAMEWORK_ERR_NOCOMPATIBLEDEVICES) << c.name;
    }
}

TEST_F(SettingsSearchTest, ClosestSettingsOnALesserDevice) {
    FakeAdapter adapter = StandardAdapter();
    adapter.hardwareTnL = false;
    adapter.depthFormats = {D3DFMT_D16, D3DFMT_D24X8};
    FrameworkDeviceSettings wish = FullScreenWish(1024, 768, 60);
    wish.BehaviorFlags = D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING;
    wish.pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(3);
    wish.pp.MultiSampleQuality = 5;
    wish.pp.BackBufferCount = 7;
    wish.pp.SwapEffect = static_cast<D3DSWAPEFFECT>(9);
    ASSERT_EQ(Search({adapter}, wish, AllClosest()), S_OK);
    EXPECT_EQ(valid_.BehaviorFlags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    EXPECT_EQ(valid_.pp.BackBufferCount, 3u);
    EXPECT_EQ(valid_.pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(valid_.pp.MultiSampleType, D3DMULTISAMPLE_2_SAMPLES); // first of the two nearest
    EXPECT_EQ(valid_.pp.MultiSampleQuality, 1u);
    EXPECT_EQ(valid_.pp.AutoDepthStencilFormat, D3DFMT_D24X8); // 24 depth bits; 8 stencil bits are missing
}

TEST_F(SettingsSearchTest, SixteenBitDesktopGoesFullScreenInThirtyTwoBits) {
    FakeAdapter adapter = StandardAdapter();
    adapter.current = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_R5G6B5};
    FrameworkMatchOptions options;
    options.windowed = M::Preserve;
    FrameworkDeviceSettings wish;
    wish.pp.Windowed = FALSE;
    ASSERT_EQ(Search({adapter}, wish, options), S_OK);
    EXPECT_EQ(valid_.AdapterFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(valid_.pp.BackBufferWidth, 1024u);
    EXPECT_EQ(valid_.pp.FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(valid_.pp.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
}

TEST(FrameworkEnumerationTest, CombinationsIntervalsAndDescriptions) {
    FakeAdapter odd = StandardAdapter("Same name");
    odd.current = D3DDISPLAYMODE{1280, 1024, 60, D3DFMT_A8R8G8B8};
    FakeAdapter none = StandardAdapter("No devices");
    none.deviceTypes.clear();
    FakeDirect3D direct3D({StandardAdapter("Same name"), odd, none});
    FrameworkEnumeration enumeration;
    ASSERT_EQ(enumeration.Enumerate(&direct3D), S_OK);

    ASSERT_EQ(enumeration.GetAdapterInfoList().size(), 2u);
    EXPECT_EQ(enumeration.GetAdapterInfo(0)->uniqueDescription, u"Same name (#0)");
    EXPECT_EQ(enumeration.GetAdapterInfo(1)->uniqueDescription, u"Same name (#1)");
    EXPECT_EQ(enumeration.GetAdapterInfo(2), nullptr);
    EXPECT_EQ(enumeration.GetDeviceInfo(0, D3DDEVTYPE_REF), nullptr);

    const std::vector<D3DDISPLAYMODE>& modes = enumeration.GetAdapterInfo(0)->displayModes;
    ASSERT_EQ(modes.size(), 11u);
    EXPECT_EQ(modes.front().Width, 800u);
    EXPECT_EQ(modes.front().Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(modes.front().RefreshRate, 60u);
    EXPECT_EQ(modes[3].Format, D3DFMT_R5G6B5);

    // A current display format outside the four enumerated ones still gets its combinations.
    EXPECT_NE(enumeration.GetDeviceCombo(1, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, true), nullptr);
    EXPECT_EQ(enumeration.GetDeviceCombo(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, true), nullptr);

    for (const FrameworkDeviceCombo& combo : enumeration.GetDeviceInfo(0, D3DDEVTYPE_HAL)->combos) {
        const auto& intervals = combo.presentIntervals;
        const bool hasTwo = std::find(intervals.begin(), intervals.end(), D3DPRESENT_INTERVAL_TWO) != intervals.end();
        EXPECT_EQ(hasTwo, !combo.Windowed);
        EXPECT_EQ(intervals[1], D3DPRESENT_INTERVAL_DEFAULT);
        EXPECT_EQ(combo.multiSampleTypes.size(), 3u);
    }
}

TEST(FrameworkEnumerationTest, NeedsADirect3DObject) {
    FrameworkSetDirect3D(nullptr);
    FrameworkEnumeration enumeration;
    EXPECT_EQ(enumeration.Enumerate(), FRAMEWORK_ERR_NODIRECT3D);
}

} // namespace

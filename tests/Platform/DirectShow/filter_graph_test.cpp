// The filter graph playing the generated test video into a recording renderer: connection, seeking while
// paused, playing to the end, and files that cannot be played.
#include "Platform/DirectShow/DShow.h"
#include "tests/Platform/DirectShow/RecordingRenderer.h"
#include "tests/Platform/DirectShow/VideoFixture.h"
#include "tests/support/ScratchFolder.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The graph's interfaces, released at the end of the test.
class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&graph_)),
                  S_OK);
        graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_));
        graph_->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&position_));
        graph_->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events_));
    }
    void TearDown() override {
        for (IUnknown* object : std::initializer_list<IUnknown*>{events_, position_, control_, graph_})
            if (object)
                object->Release();
        if (renderer_) {
            EXPECT_EQ(renderer_->Release(), 0u) << "the graph let its renderer go";
        }
    }

    // Adds the recording renderer and the source of `path`, and renders the source's output.
    HRESULT Build(const std::string& path, HRESULT setResult = S_OK) {
        renderer_ = new RecordingRenderer(setResult);
        EXPECT_EQ(graph_->AddFilter(renderer_, u"TextureRenderer"), S_OK);
        IBaseFilter* source = nullptr;
        HRESULT result = graph_->AddSourceFilter(Win::Utf8ToUtf16(path).c_str(), u"SOURCE", &source);
        if (FAILED(result))
            return result;
        IPin* output = nullptr;
        EXPECT_EQ(source->FindPin(u"Output", &output), S_OK);
        result = graph_->Render(output);
        output->Release();
        source->Release();
        return result;
    }

    TestVideoSpec spec_;
    IGraphBuilder* graph_ = nullptr;
    IMediaControl* control_ = nullptr;
    IMediaPosition* position_ = nullptr;
    IMediaEvent* events_ = nullptr;
    RecordingRenderer* renderer_ = nullptr;
};

TEST_F(GraphTest, SeekingWhilePausedShowsTheFrameOfThatTime) {
    ASSERT_EQ(Build(TestVideoPath("graph.webm", spec_)), S_OK);
    EXPECT_EQ(renderer_->Width(), 66);
    EXPECT_EQ(renderer_->Height(), 50) << "positive height: bottom-up rows";
    REFTIME duration = 0;
    ASSERT_EQ(position_->get_Duration(&duration), S_OK);
    EXPECT_NEAR(duration, 1.0, 0.05);

    ASSERT_EQ(control_->Pause(), S_OK);
    for (double seconds : {0.0, 0.35, 0.75, 0.15, 0.95}) {
        ASSERT_EQ(position_->put_CurrentPosition(seconds), S_OK);
        OAFilterState state = State_Stopped;
        ASSERT_EQ(control_->GetState(5000, &state), S_OK) << seconds;
        EXPECT_EQ(state, State_Paused);
        const RecordingRenderer::Frame shown = renderer_->Frames().back();
        const int frame = FrameAt(spec_, seconds);
        EXPECT_EQ(shown.start, frame * UNITS / spec_.framesPerSecond) << seconds;
        EXPECT_LE(ColourDistance(shown.upper, FrameColour(frame)), 24) << seconds;
        EXPECT_LE(ColourDistance(shown.lower, LowerColour), 24) << seconds;
        REFTIME now = -1;
        position_->get_CurrentPosition(&now);
        EXPECT_DOUBLE_EQ(now, seconds) << "a paused clock stands still";
    }
}

// A sound device of the test's own, current for the whole process, so that the graph's sound plays on it and the
// test can hold the device's mixing as a stalled sound card would.
class SoundDevice {
public:
    SoundDevice() {
        Device = alcOpenDevice(nullptr);
        Context = Device ? alcCreateContext(Device, nullptr) : nullptr;
        if (Context)
            alcMakeContextCurrent(Context);
        if (Device && alcIsExtensionPresent(Device, "ALC_SOFT_pause_device")) {
            PauseCall = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(Device, "alcDevicePauseSOFT"));
            ResumeCall = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(Device, "alcDeviceResumeSOFT"));
        }
    }
    ~SoundDevice() {
        alcMakeContextCurrent(nullptr);
        if (Context)
            alcDestroyContext(Context);
        if (Device)
            alcCloseDevice(Device);
    }
    bool CanPause() const { return Context && PauseCall && ResumeCall; }
    void Pause() { PauseCall(Device); }
    void Resume() { ResumeCall(Device); }

private:
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    LPALCDEVICEPAUSESOFT PauseCall = nullptr;
    LPALCDEVICERESUMESOFT ResumeCall = nullptr;
};

REFTIME PositionOf(IMediaPosition* position) {
    REFTIME now = -1;
    position->get_CurrentPosition(&now);
    return now;
}

// While the sound plays, the clock keeps to it: when the sound device stops mixing for a while, the clock and the
// pictures wait for it rather than run on by the system's time, and when it mixes again they go on together to
// the end, every frame shown.
TEST_F(GraphTest, TheClockKeepsToTheSoundWhileItPlays) {
    SoundDevice sound;
    ASSERT_TRUE(sound.CanPause());
    spec_.frames = 30;
    ASSERT_EQ(Build(TestVideoPath("graph-3s.webm", spec_)), S_OK);
    ASSERT_EQ(control_->Run(), S_OK);
    while (PositionOf(position_) < 0.5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    sound.Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const REFTIME stalled = PositionOf(position_);
    const size_t framesStalled = renderer_->Frames().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_LT(PositionOf(position_) - stalled, 0.15) << "the clock waits while the sound does not play";
    EXPECT_LE(renderer_->Frames().size(), framesStalled + 2);

    sound.Resume();
    LONG code = -1;
    ASSERT_EQ(events_->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(renderer_->Frames().size(), size_t(spec_.frames));
}

TEST_F(GraphTest, RunningPlaysEveryFrameInOrderAndEndsWithCompletion) {
    ASSERT_EQ(Build(TestVideoPath("graph.webm", spec_)), S_OK);
    LONG code = -1;
    EXPECT_EQ(events_->WaitForCompletion(0, &code), E_ABORT);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(control_->Run(), S_OK);
    ASSERT_EQ(events_->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    LONG event = 0;
    LONG_PTR first = 0, second = 0;
    ASSERT_EQ(events_->GetEvent(&event, &first, &second, 0), S_OK);
    EXPECT_EQ(event, EC_COMPLETE);
    EXPECT_EQ(events_->GetEvent(&event, &first, &second, 0), E_ABORT) << "one completion";

    const std::vector<RecordingRenderer::Frame> frames = renderer_->Frames();
    ASSERT_EQ(frames.size(), size_t(spec_.frames));
    for (int i = 0; i < spec_.frames; ++i) {
        EXPECT_EQ(frames[size_t(i)].start, i * UNITS / spec_.framesPerSecond);
        EXPECT_LE(ColourDistance(frames[size_t(i)].upper, FrameColour(i)), 24) << i;
    }
    REFTIME now = 0, duration = 0;
    position_->get_CurrentPosition(&now);
    position_->get_Duration(&duration);
    EXPECT_GE(now, duration - 0.1);
    EXPECT_LE(now, duration);
}

TEST_F(GraphTest, ConnectingTheSourceToTheRendererTakesThePictureOnly) {
    renderer_ = new RecordingRenderer;
    ASSERT_EQ(graph_->AddFilter(renderer_, u"TextureRenderer"), S_OK);
    IBaseFilter* source = nullptr;
    ASSERT_EQ(graph_->AddSourceFilter(Win::Utf8ToUtf16(TestVideoPath("graph.webm", spec_)).c_str(), u"SOURCE", &source),
              S_OK);
    IPin* output = nullptr;
    IPin* input = nullptr;
    ASSERT_EQ(source->FindPin(u"Output", &output), S_OK);
    ASSERT_EQ(renderer_->FindPin(u"In", &input), S_OK);
    EXPECT_EQ(graph_->Connect(output, input), S_OK);
    EXPECT_EQ(graph_->Render(output), VFW_E_ALREADY_CONNECTED) << "the source's streams are taken";
    IPin* connected = nullptr;
    ASSERT_EQ(input->ConnectedTo(&connected), S_OK);
    EXPECT_EQ(connected, output);
    connected->Release();
    ASSERT_EQ(control_->Pause(), S_OK);
    OAFilterState state = State_Stopped;
    ASSERT_EQ(control_->GetState(5000, &state), S_OK);
    EXPECT_LE(ColourDistance(renderer_->Frames().back().upper, FrameColour(0)), 24);
    input->Release();
    output->Release();
    source->Release();
}

TEST_F(GraphTest, ARateAndAVolumeOutsideTheirRangesAreRefused) {
    ASSERT_EQ(Build(TestVideoPath("graph.webm", spec_)), S_OK);
    EXPECT_EQ(position_->put_Rate(0.0), E_INVALIDARG);
    EXPECT_EQ(position_->put_Rate(2.0), S_OK);
    double rate = 0;
    position_->get_Rate(&rate);
    EXPECT_EQ(rate, 2.0);
    IBasicAudio* audio = nullptr;
    ASSERT_EQ(graph_->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)), S_OK);
    EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(audio->put_Volume(-10000), S_OK);
    audio->Release();
}

TEST_F(GraphTest, FilesThatCannotBePlayedFailToBuild) {
    const ScratchFolder folder;
    folder.Write("garbage.webm", "this is not a video at all, only some text in a file with a video's name");
    const std::string garbage = folder.Path("garbage.webm");
    const struct {
        std::string path;
        HRESULT expected;
    } cases[] = {
        {folder.Path("missing.webm"), VFW_E_NOT_FOUND},
        {garbage, VFW_E_UNKNOWN_FILE_TYPE},
    };
    for (const auto& c : cases) {
        IBaseFilter* source = nullptr;
        EXPECT_EQ(graph_->AddSourceFilter(Win::Utf8ToUtf16(c.path).c_str(), u"SOURCE", &source), c.expected) << c.path;
        EXPECT_EQ(source, nullptr);
    }
}

TEST_F(GraphTest, ARendererThatRefusesTheTypeFailsTheRender) {
    EXPECT_EQ(Build(TestVideoPath("graph.webm", spec_), VFW_E_TYPE_NOT_ACCEPTED), VFW_E_TYPE_NOT_ACCEPTED);
    IPin* input = nullptr;
    ASSERT_EQ(renderer_->FindPin(u"In", &input), S_OK);
    IPin* connected = nullptr;
    EXPECT_EQ(input->ConnectedTo(&connected), VFW_E_NOT_CONNECTED);
    input->Release();
}

} // namespace

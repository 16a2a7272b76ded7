#include "Zelkor/core/sound/OpenALSoundDriver.h"
#include "Zelkor/core/sound/ZSample.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/api/ZSoundExports.h"
#include "tests/Zelkor/core/sound/sound_child_process.h"
#include "tests/Zelkor/core/sound/sound_fixtures.h"

#include "Platform/Win/WideString.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/game/ZScript.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace soundtest;

// A driver on OpenAL Soft's null backend in a scratch directory holding a few sound files, with the sound
// manager registered: the scratch directory is the sound folder, "samples" below it the sample folder.
class SoundDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(Scratch.Path() / "tone.wav", WavTone(2.0, 8000, 1));
        WriteFile(Scratch.Path() / "music.ogg", OggTone(0.2, 22050, 2));
        std::filesystem::create_directories(Scratch.Path() / "samples");
        Files.RemovePaths();
        Files.AddPath(Wide(Scratch.Path() / "samples/").c_str(), ZFSP_SAMPLES);
        Files.AddPath(Wide(Scratch.Path() / "").c_str(), ZFSP_SOUNDS);
        ZScript::FileSystem = &Files;
        Host = std::make_unique<ZScript>(true);
        ZClassFarm::GetInstance().Init();
        ZClassFarm::GetInstance().RegisterManager(ZSoundManager::GetInstancePtr());
        ASSERT_EQ(ZelkorSoundInit(0), 0);
        ASSERT_TRUE(Driver().HasDevice());
    }
    void TearDown() override {
        ZelkorSoundDestroy();
        ZClassFarm::DeleteInstance();
        Host.reset();
        ZScript::FileSystem = nullptr;
    }

    OpenALSoundDriver& Driver() { return *static_cast<OpenALSoundDriver*>(SoundDriver); }
    std::u16string PathOf(const char* name) { return Wide(Scratch.Path() / name); }
    // A sound the test holds the one reference to.
    ZSound* MakeSound(ZFMS_TYPE kind, const char* file, uint32_t volume = 255) {
        auto* sound = new ZSound(kind, PathOf(file).c_str(), true, 0);
        sound->SetVolume(volume);
        return sound;
    }

    ScratchDirectory Scratch{"sound_driver"};
    ZFileSystem Files;
    std::unique_ptr<ZScript> Host;
};

TEST_F(SoundDriverTest, AllSourcesGrantedGiveSixteenChannels) {
    // OpenAL Soft grants all 133 sources: 132 effect sources are more than 128.
    EXPECT_EQ(Driver().GetChannelCount(), 16u);
}

TEST_F(SoundDriverTest, VolumesAreClippedTo255) {
    ZelkorSoundSetMasterVolume(300);
    ZelkorSoundSetMusicVolume(255);
    ZelkorSoundSet2DSFXVolume(7);
    ZelkorSoundSet3DSFXVolume(1000);
    EXPECT_EQ(ZelkorSoundGetMasterVolume(), 255u);
    EXPECT_EQ(ZelkorSoundGetMusicVolume(), 255u);
    EXPECT_EQ(ZelkorSoundGet2DSFXVolume(), 7u);
    EXPECT_EQ(ZelkorSoundGet3DSFXVolume(), 255u);
    ZSound sound;
    sound.SetVolume(1000);
    EXPECT_EQ(sound.GetVolume(), 255u);
}

TEST_F(SoundDriverTest, SoundsNamingOneFileShareOneSample) {
    ZSound* a = MakeSound(ZFMS_2DSFX, "tone.wav");
    ZSound* b = MakeSound(ZFMS_3DSFX, "tone.wav");
    ASSERT_NE(a->GetSample(), nullptr);
    EXPECT_EQ(a->GetSample(), b->GetSample());
    EXPECT_EQ(a->GetSample()->GetRefCount(), 3); // the cache and the two sounds
    EXPECT_EQ(b->GetKind(), ZFMS_2DSFX) << "the cached kind wins";
    ZSound copy(*a);
    EXPECT_EQ(a->GetSample()->GetRefCount(), 4);
    b->Release();
    EXPECT_EQ(a->GetSample()->GetRefCount(), 3);
    ZSample* shared = a->GetSample();
    a->Release();
    copy = ZSound();
    EXPECT_EQ(ZelkorSoundRemoveSample(shared), 0) << "the cache's reference was the last";
    ZSound reloaded(ZFMS_2DSFX, PathOf("tone.wav").c_str(), true, 0);
    ASSERT_NE(reloaded.GetSample(), nullptr);
    EXPECT_EQ(reloaded.GetSample()->GetRefCount(), 2);
    EXPECT_EQ(ZelkorSoundPlaySound(&reloaded, true), 0);
}

TEST_F(SoundDriverTest, PriorityFollowsKindVolumeAndDistance) {
    ZSound* positioned = MakeSound(ZFMS_3DSFX, "tone.wav", 200);
    positioned->SetPosition(ZVector3(10, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(positioned->GetPriority(ZVector3()), 2.0f);
    positioned->SetPosition(ZVector3(0.5f, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(positioned->GetPriority(ZVector3()), 200.0f);
    ZSound* flat = MakeSound(ZFMS_2DSFX, "music.ogg", 90);
    EXPECT_EQ(flat->GetSample(), nullptr) << "an Ogg file is no WAV sample";
    EXPECT_FLOAT_EQ(flat->GetPriority(ZVector3()), -1.0f);
    EXPECT_EQ(ZelkorSoundPlaySound(flat, false), -1);
    positioned->Release();
    flat->Release();
}

TEST_F(SoundDriverTest, BusyChannelsGoToTheLowestPriorityByMoreThanATenth) {
    // 2-D sounds: the priority is the volume. Channel 3 holds the first of the two quietest.
    std::vector<ZSound*> playing;
    for (uint32_t i = 0; i < 16; ++i) {
        playing.push_back(MakeSound(ZFMS_2DSFX, "tone.wav", i == 3 || i == 9 ? 5 : 50 + i));
        ASSERT_EQ(ZelkorSoundPlaySound(playing.back(), false), 0);
        ASSERT_EQ(playing.back()->GetChannel(), static_cast<int32_t>(i));
    }
    ZSound* level = MakeSound(ZFMS_2DSFX, "tone.wav", 5);
    EXPECT_EQ(ZelkorSoundPlaySound(level, false), -1) << "equal priority doesn't steal";
    ZSound* louder = MakeSound(ZFMS_2DSFX, "tone.wav", 6);
    EXPECT_EQ(ZelkorSoundPlaySound(louder, false), 0);
    EXPECT_EQ(louder->GetChannel(), 3);
    EXPECT_FALSE(ZelkorSoundIsPlayingSound(playing[3]));
    EXPECT_EQ(playing[3]->GetRefCount(), 1) << "the channel gave its reference back";
    EXPECT_TRUE(ZelkorSoundIsPlayingSound(playing[9]));
    EXPECT_EQ(Driver().GetChannelInfo(3).Sound, louder);

    ZelkorSoundUpdate();
    EXPECT_TRUE(ZelkorSoundIsPlayingSound(louder));
    ZelkorSoundStopPlayingSound(louder);
    ZelkorSoundUpdate();
    EXPECT_FALSE(ZelkorSoundIsPlayingSound(louder));
    EXPECT_EQ(louder->GetChannel(), ZSound::NoChannel);
    for (ZSound* s : playing)
        s->Release();
    level->Release();
    louder->Release();
}

TEST_F(SoundDriverTest, ClonesPlayOnTheirOwnAndAOneShotIsNotRestarted) {
    ZSound* shot = MakeSound(ZFMS_3DSFX, "tone.wav");
    EXPECT_EQ(ZelkorSoundPlaySound(shot, false), 0);
    EXPECT_EQ(ZelkorSoundPlaySound(shot, false), shot->GetChannel());
    EXPECT_EQ(shot->GetRefCount(), 2);
    EXPECT_EQ(ZelkorSoundPlaySound(shot, true), 0);
    EXPECT_NE(Driver().GetChannelInfo(1).Sound, shot);
    EXPECT_TRUE(Driver().GetChannelInfo(1).Busy);
    shot->Release();
}

TEST_F(SoundDriverTest, PausedSoundsKeepTheirChannelAndResume) {
    ZSound* sound = MakeSound(ZFMS_2DSFX, "tone.wav");
    ASSERT_EQ(ZelkorSoundPlaySound(sound, false), 0);
    ZelkorSoundUpdate();
    ZelkorSoundPauseAll();
    ZelkorSoundUpdate();
    EXPECT_EQ(sound->GetChannel(), 0);
    ZelkorSoundContinueAll();
    EXPECT_TRUE(ZelkorSoundIsPlayingSound(sound));
    sound->Release();
}

TEST_F(SoundDriverTest, MusicLoopsWhenItReachesItsEnd) {
    ZSound* music = MakeSound(ZFMS_MUSIC, "music.ogg");
    ASSERT_NE(music->GetSample(), nullptr);
    music->SetLoopCount(-1);
    ASSERT_EQ(ZelkorSoundPlaySound(music, false), 0);
    EXPECT_EQ(music->GetChannel(), ZSound::MusicChannel);
    // The 0.2 s piece ends several times over; each end rewinds the stream.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ZelkorSoundUpdate();
        ASSERT_TRUE(ZelkorSoundIsPlayingSound(music)) << "after " << i;
    }
    // A stalled game loop misses its updates for over a second: the queued loops of the piece carry the music.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(ZelkorSoundIsPlayingSound(music));
    ZelkorSoundUpdate();
    EXPECT_TRUE(ZelkorSoundIsPlayingSound(music));
    ZelkorSoundStopPlayingSound(music);
    ZelkorSoundUpdate();
    EXPECT_FALSE(ZelkorSoundIsPlayingSound(music));
    EXPECT_EQ(music->GetRefCount(), 1);
    music->Release();
}

// A jingle (loop count 0) plays its 0.2 s once: it stops by itself, its sound is let go, and further updates do not
// start it again.
TEST_F(SoundDriverTest, MusicOfLoopCountZeroPlaysOnce) {
    ZSound* jingle = MakeSound(ZFMS_MUSIC, "music.ogg");
    ASSERT_NE(jingle->GetSample(), nullptr);
    ASSERT_EQ(ZelkorSoundPlaySound(jingle, false), 0);
    ALint queued = 0;
    alGetSourcei(Driver().GetMusicSource(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 1) << "the whole piece fits one buffer and nothing follows it";
    // The channel is let go by the first update after the piece ended, which may come after the source stopped.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (jingle->GetChannel() != ZSound::NoChannel && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ZelkorSoundUpdate();
    }
    EXPECT_EQ(jingle->GetChannel(), ZSound::NoChannel) << "still on the music channel after 60 s";
    EXPECT_FALSE(ZelkorSoundIsPlayingSound(jingle));
    EXPECT_EQ(jingle->GetRefCount(), 1) << "the music channel let it go";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ZelkorSoundUpdate();
    ALint state = 0;
    alGetSourcei(Driver().GetMusicSource(), AL_SOURCE_STATE, &state);
    EXPECT_NE(state, AL_PLAYING);
    jingle->Release();
}

// The music buffers take the file's channel count: mono music played as stereo would run at twice its speed.
TEST_F(SoundDriverTest, MusicBuffersHaveTheChannelsOfTheirFile) {
    WriteFile(Scratch.Path() / "mono.ogg", OggTone(0.2, 22050, 1));
    for (auto [file, channels] : {std::pair{"mono.ogg", 1}, std::pair{"music.ogg", 2}, std::pair{"mono.ogg", 1}}) {
        ZSound* music = MakeSound(ZFMS_MUSIC, file);
        ASSERT_NE(music->GetSample(), nullptr) << file;
        ASSERT_EQ(ZelkorSoundPlaySound(music, false), 0) << file;
        ALint queuedChannels = 0;
        alGetBufferi(*static_cast<ALuint*>(music->GetSample()->GetSample()), AL_CHANNELS, &queuedChannels);
        EXPECT_EQ(queuedChannels, channels) << file;
        ZelkorSoundStopPlayingSound(music);
        music->Release();
    }
}

// Deleting a sample that is still playing stops its sound first, so that its buffer really goes.
TEST_F(SoundDriverTest, DeletingAPlayingSampleStopsItAndFreesItsBuffer) {
    ZSound* tone = MakeSound(ZFMS_2DSFX, "tone.wav");
    ASSERT_NE(tone->GetSample(), nullptr);
    ASSERT_EQ(ZelkorSoundPlaySound(tone, false), 0);
    for (int i = 0; i < 50 && !ZelkorSoundIsPlayingSound(tone); ++i)
        ZelkorSoundUpdate();
    ASSERT_TRUE(ZelkorSoundIsPlayingSound(tone));
    auto* slot = static_cast<ALuint*>(tone->GetSample()->GetSample());
    const ALuint buffer = *slot;
    ZelkorSoundDeleteSample(slot, ZFMS_2DSFX);
    EXPECT_FALSE(alIsBuffer(buffer));
    ZelkorSoundUpdate();
    EXPECT_FALSE(ZelkorSoundIsPlayingSound(tone));
    tone->Release();
}

// The last of the sample buffers is never handed out: the sample that takes it is refused.
TEST_F(SoundDriverTest, TheLastSampleBufferIsNeverHandedOut) {
    std::vector<ZSample*> samples;
    for (int i = 0; i < OpenALSoundDriver::SampleBufferCount + 1; ++i)
        samples.push_back(ZelkorSoundCreateSample(PathOf("tone.wav").c_str(), ZFMS_2DSFX));
    for (int i = 0; i < OpenALSoundDriver::SampleBufferCount + 1; ++i)
        EXPECT_EQ(samples[size_t(i)] != nullptr, i < OpenALSoundDriver::SampleBufferCount - 1) << i;
    for (ZSample* sample : samples)
        if (sample)
            sample->Release();
}

TEST_F(SoundDriverTest, BrokenFilesGiveNoSample) {
    std::vector<uint8_t> wav = WavTone(0.5, 8000, 1);
    std::vector<uint8_t> ogg = OggTone(0.5, 8000, 1);
    WriteFile(Scratch.Path() / "short.wav", {wav.begin(), wav.begin() + 30});
    WriteFile(Scratch.Path() / "short.ogg", {ogg.begin(), ogg.begin() + 40});
    WriteFile(Scratch.Path() / "noise.ogg", std::vector<uint8_t>(5000, 0x4F));
    // 65535 channels of 65535 bits: their product overflowed an int before the header was refused.
    std::vector<uint8_t> wide = wav;
    for (size_t at : {22, 23, 34, 35})
        wide[at] = 0xFF;
    WriteFile(Scratch.Path() / "wide.wav", wide);
    struct Case {
        const char* File;
        ZFMS_TYPE Kind;
    };
    for (Case c : {Case{"short.wav", ZFMS_2DSFX}, Case{"wide.wav", ZFMS_2DSFX}, Case{"short.ogg", ZFMS_MUSIC},
                   Case{"noise.ogg", ZFMS_MUSIC}, Case{"missing.wav", ZFMS_3DSFX}, Case{"tone.wav", ZFMS_NONE}}) {
        EXPECT_EQ(ZelkorSoundCreateSample(PathOf(c.File).c_str(), c.Kind), nullptr) << c.File;
    }
    EXPECT_NE(ZelkorSoundReloadMusic(PathOf("noise.ogg").c_str()), 0);
}

TEST(SoundProperties, RegisteredInOrderAndBoundToTheSound) {
    ZSound sound;
    // The sound's own properties follow those of the object part.
    const char16_t* names[] = {u"Position",      u"Loop Count", u"3D Sound",      u"Stream",    u"Min Radius",
                               u"Max Radius",    u"Priority",   u"Volume",        u"Frequency", u"Min Frequency",
                               u"Max Frequency", u"Sample",     u"CanShakeCamera"};
    const int first = sound.GetPropertiesCount() - static_cast<int>(std::size(names));
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
        EXPECT_EQ(std::u16string(sound.GetProperty(first + i)->GetName()), names[i]);
    EXPECT_EQ(sound.GetClassID(), ZCLSID_SOUND);
    EXPECT_TRUE(sound.SetProperty(u"Loop Count", u"3", true));
    EXPECT_EQ(sound.GetLoopCount(), 3);
    EXPECT_EQ(sound.GetPropertyValueAsBstr(u"Max Radius"), u"512.000000");
}

TEST_F(SoundDriverTest, SampleNamesAreLookedUpInTheSampleThenTheSoundFolders) {
    ZSound sound;
    EXPECT_TRUE(sound.SetProperty(u"3D Sound", u"F", true));
    EXPECT_TRUE(sound.SetProperty(u"Sample", u"tone.wav", true));
    ASSERT_NE(sound.GetSample(), nullptr);
    EXPECT_EQ(sound.GetKind(), ZFMS_2DSFX);
    ZSound music;
    EXPECT_TRUE(music.SetProperty(u"Stream", u"T", true));
    EXPECT_TRUE(music.SetProperty(u"Sample", u"music.ogg", true));
    EXPECT_EQ(music.GetKind(), ZFMS_MUSIC);
    // "../tone.wav" from the sample folder is the sound folder's file: names must not leave their folder.
    for (const char16_t* outside : {u"../tone.wav", u"missing.wav"}) {
        EXPECT_TRUE(sound.SetProperty(u"Sample", outside, true));
        EXPECT_EQ(sound.GetSample(), nullptr);
    }
    EXPECT_EQ(ZelkorSoundPlaySound(&sound, false), -1) << "a sound without sample doesn't play";
}

TEST_F(SoundDriverTest, SoundObjectsLoadFromSfxScripts) {
    std::ofstream(Scratch.Path() / "samples" / "shot.sfx")
        << "CreateObject{ Name = \"shot\", CLSID = 24, OptionalID = 0, prop_1 = {\"3D Sound\",4,\"F\"}, "
           "prop_2 = {\"Volume\",2,\"90\"}, prop_3 = {\"Sample\",5,\"tone.wav\"} }";
    auto* shot = static_cast<ZSound*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_SOUND, u"shot"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetVolume(), 90u);
    ASSERT_NE(shot->GetSample(), nullptr);
    EXPECT_EQ(ZelkorSoundPlaySound(shot, true), 0);
    EXPECT_EQ(ZelkorSoundPlaySound(shot, true), 0);
    EXPECT_NE(Driver().GetChannelInfo(0).Sound, Driver().GetChannelInfo(1).Sound) << "each play its own copy";
    EXPECT_EQ(Driver().GetChannelInfo(1).Sound->GetSample(), shot->GetSample());
    shot->Release();
}

// A sound that may shake the camera and starts inside its minimum radius of the listener shakes it, the harder and
// the longer the nearer and the louder it is; one beyond the radius, or without the property, does not.
TEST_F(SoundDriverTest, NearSoundsThatMayShakeTheCameraShakeIt) {
    static std::vector<std::pair<float, float>> shakes;
    shakes.clear();
    ZSoundDriver::SetCameraShaker([](float amplitude, float duration) { shakes.emplace_back(amplitude, duration); });
    Driver().SetListenerAbsolutePosition(ZVector3(0, 0, 0), 0.0f);
    struct Case {
        bool MayShake;
        float Distance;
        bool Shakes;
    };
    const Case cases[] = {{true, 5.0f, true}, {true, 25.0f, false}, {false, 5.0f, false}};
    for (const Case& c : cases) {
        shakes.clear();
        ZSound* blast = MakeSound(ZFMS_3DSFX, "tone.wav", 128);
        blast->SetRange(20.0f, 100.0f);
        ASSERT_TRUE(blast->SetProperty(u"CanShakeCamera", c.MayShake ? u"T" : u"F", true));
        blast->SetPosition(ZVector3(c.Distance, 0, 0), 0.0f);
        ZelkorSoundPlaySound(blast, true);
        ASSERT_EQ(shakes.size(), c.Shakes ? 1u : 0u) << c.MayShake << " " << c.Distance;
        if (c.Shakes) {
            EXPECT_FLOAT_EQ(shakes[0].first, 1.0f - c.Distance / 20.0f);
            EXPECT_FLOAT_EQ(shakes[0].second, 128.0f / 512.0f + c.Distance / 20.0f);
        }
        blast->Release();
    }
    ZSoundDriver::SetCameraShaker(nullptr);
}

TEST_F(SoundDriverTest, ListenerStandsAndFacesWhereTheActiveCameraDoes) {
    // An engine global of the test's own, holding only the camera.
    static ZGlobal* const TestGlobal = new ZGlobal;
    ZGlobal* const saved = Global;
    Global = TestGlobal;
    ZCamera camera;
    TestGlobal->Camera = &camera;
    camera.SetPositionAndLookAt({10, 20, 30}, {10, 20, 40});
    camera.Update(0.1f, nullptr);
    float orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    const float facing[6] = {0, 0, -1, 0, 1, 0}; // forward +z and up, z mirrored for OpenAL
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(orientation[i], facing[i], 1e-5f) << i;
    EXPECT_EQ(Driver().GetListenerAbsolutePosition(), ZVector3(10, 20, 30));

    Driver().DopplerEnable(true);
    camera.SetPosition({12, 20, 29});
    camera.Update(0.5f, nullptr);
    ZVector3 velocity;
    alGetListener3f(AL_VELOCITY, &velocity.x, &velocity.y, &velocity.z);
    EXPECT_EQ(velocity, ZVector3(4, 0, 2));
    TestGlobal->Camera = nullptr;
    Global = saved;
}

// Without any device every call is a harmless no-op.
TEST(SoundDriverSilent, EveryCallIsHarmlessWithoutADevice) {
    if (!InChild()) {
        EXPECT_TRUE(RunTestInChild("SoundDriverSilent.*", {{"ALSOFT_DRIVERS", "no-such-backend"}}));
        return;
    }
    ScratchDirectory scratch("sound_silent");
    WriteFile(scratch.Path() / "tone.wav", WavTone(0.1, 8000, 1));
    testing::internal::CaptureStderr();
    ASSERT_EQ(ZelkorSoundInit(0), 0);
    EXPECT_FALSE(static_cast<OpenALSoundDriver*>(SoundDriver)->HasDevice());
    ZSound* sound = new ZSound(ZFMS_2DSFX, Wide(scratch.Path() / "tone.wav").c_str(), true, 0);
    EXPECT_EQ(sound->GetSample(), nullptr);
    EXPECT_EQ(ZelkorSoundPlaySound(sound, true), -1);
    EXPECT_FALSE(ZelkorSoundIsPlayingSound(sound));
    ZelkorSoundSetListenerAbsolutePosition(1, 2, 3, 0.1f);
    ZelkorSoundPauseAll();
    ZelkorSoundContinueAll();
    ZelkorSoundUpdate();
    EXPECT_NE(ZelkorSoundReloadMusic(u"none.ogg"), 0);
    sound->Release();
    ZelkorSoundDestroy();
    std::string said = testing::internal::GetCapturedStderr();
    const std::string why = "Sound is off: no OpenAL device could be opened";
    EXPECT_NE(said.find(why), std::string::npos) << said;
    EXPECT_EQ(said.find(why), said.rfind(why)) << "said once";
}

} // namespace

#include "Game/Voice/VoiceCommands.h"
#include "tests/Game/Voice/RecordingVoiceEngine.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/api/ZelkorExports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr DWORD LongWait = 60000;

class VoiceCommandsTest : public ::testing::Test {
protected:
    void TearDown() override {
        Voice.StopVoiceRecognition();
        ZGameState::Reset();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
    }

    // Starts on the scripted input and waits until all of it is queued.
    void Hear(std::vector<Speech::Recognition> script) {
        Speech::SpeechSettings settings;
        settings.Input = Speech::SpeechInput::Script;
        settings.Script = std::move(script);
        ASSERT_EQ(Voice.StartVoiceRecognition(settings), S_OK);
        ASSERT_TRUE(Voice.WaitForInputEnd(LongWait));
    }

    RecordingVoiceEngine Engine;
    PendingCameraMoves Camera;
    VoiceCommands Voice{Engine, Camera};
};

TEST_F(VoiceCommandsTest, APollMapsEveryQueuedRecognitionAndKeepsTheLast) {
    Hear({{110, 125}, {999, 0}, {135, 143}, {253, 274}});
    int32_t command = -1;
    EXPECT_FALSE(Voice.GetVoiceCommand(command));
    EXPECT_EQ(command, 0);
    EXPECT_TRUE(Voice.PollVoiceEvents());
    EXPECT_TRUE(Voice.GetVoiceCommand(command));
    EXPECT_EQ(command, 40);
    EXPECT_FALSE(Voice.PollVoiceEvents());
    EXPECT_FALSE(Voice.GetVoiceCommand(command));
    EXPECT_EQ(command, 40);
}

// The recognised "create team 5" is shown and, without confirmation, carried out once in the frame of its
// recognition.
TEST_F(VoiceCommandsTest, WithoutConfirmationACommandRunsOnceInTheFrameOfItsRecognition) {
    ZelkorSetGameState(ZGS_PLAYING);
    Hear({{110, 125}});
    Engine.Selection = 1;
    Voice.UpdateFrame(false);
    EXPECT_EQ(Engine.Calls, std::vector<std::string>{"CreateGroup 4"});
    EXPECT_EQ(std::u16string(Zelkor::GetInstance().GetOutputString()), u"create team 5");
    EXPECT_EQ(Zelkor::GetInstance().GetVoiceTextColor(), 0xFF00FF00u);
    EXPECT_TRUE(Zelkor::GetInstance().GetDisplayVoice());
    Voice.UpdateFrame(true);
    EXPECT_EQ(Engine.Calls.size(), 1u);
}

// With confirmation an unavailable "attack" is shown in white and carried out on every release of Space.
TEST_F(VoiceCommandsTest, WithConfirmationACommandRunsOnEachReleaseOfSpace) {
    ZelkorSetGameState(ZGS_PLAYING);
    Engine.ConfirmEnabled = true;
    Hear({{10, 0}});
    Voice.UpdateFrame(false);
    EXPECT_TRUE(Engine.Calls.empty());
    EXPECT_EQ(Zelkor::GetInstance().GetVoiceTextColor(), 0xFFFFFFFFu);
    Voice.UpdateFrame(true);
    Voice.UpdateFrame(false);
    Voice.UpdateFrame(true);
    EXPECT_EQ(Engine.Calls, (std::vector<std::string>{"SetDefaultAction 4", "SetDefaultAction 4"}));
}

TEST_F(VoiceCommandsTest, CommandZeroHidesTheVoiceDisplay) {
    ZelkorEngineDisplayVoice(true);
    Hear({{999, 0}});
    Voice.UpdateFrame(true);
    EXPECT_FALSE(Zelkor::GetInstance().GetDisplayVoice());
    EXPECT_TRUE(Engine.Calls.empty());
}

// Without a phrase table, speech model, grammar, sound file or capture device the start fails with one log line
// and leaves nothing running: polls report nothing and the command stays 0.
TEST_F(VoiceCommandsTest, AFailedStartLogsOneLineAndKeepsNothing) {
    const std::string data = std::string(VOICE_DATA_DIR) + "/";
    Speech::SpeechSettings capture = DefaultVoiceSettings();
    capture.Grammar = data + "game.gram";
    capture.Dictionary = data + "game.dict";
    capture.PhraseTable = data + "game.phrases";
    Speech::SpeechSettings noTable = capture, noModel = capture, noGrammar = capture, noWave = capture;
    noTable.PhraseTable = data + "missing.phrases";
    noModel.AcousticModel = data + "missing-model";
    noGrammar.Grammar = data + "missing.gram";
    noWave.Input = Speech::SpeechInput::WaveFile;
    noWave.WavePath = data + "missing.wav";
    const struct {
        const char* Name;
        const Speech::SpeechSettings& Settings;
        const char* Reason;
    } cases[] = {
        {"no table", noTable, "missing.phrases"},
        {"no model", noModel, "speech model"},
        {"no grammar", noGrammar, "command grammar"},
        {"no sound file", noWave, "missing.wav"},
        // The tests run on OpenAL's null backend, which has no capture device.
        {"no capture device", capture, "capture device"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Voice.StartVoiceRecognition(c.Settings), E_FAIL) << c.Name;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.Name << ": " << log;
        EXPECT_NE(log.find(c.Reason), std::string::npos) << c.Name << ": " << log;
        EXPECT_FALSE(Voice.PollVoiceEvents()) << c.Name;
        EXPECT_FALSE(Voice.WaitForInputEnd(0)) << c.Name;
        int32_t command = -1;
        EXPECT_FALSE(Voice.GetVoiceCommand(command));
        EXPECT_EQ(command, 0);
    }
}

} // namespace

// The player's spoken commands: the recogniser's lifetime, the mapping of its recognitions to commands, and the
// frame's voice step that shows the last command and carries it out.
#pragma once

#include "Game/Voice/PendingCameraMoves.h"
#include "Game/Voice/VoiceCommandEngine.h"
#include "Game/Voice/VoiceCommandState.h"
#include "Platform/Speech/SpeechRecognizer.h"
#include "Platform/Speech/SpeechSettings.h"

#include <memory>

// Pocketsphinx on the default capture device with the grammar files "game.gram", "game.dict" and "game.phrases"
// of the current folder.
Speech::SpeechSettings DefaultVoiceSettings();

class VoiceCommands {
public:
    // Camera speed of the frame, the base amount of the camera moves.
    static constexpr float CameraSpeed = 17.0f;

    VoiceCommands(VoiceCommandEngine& engine, PendingCameraMoves& camera) : Engine(engine), Camera(camera) {}
    // Stops the recogniser and joins its thread.
    ~VoiceCommands() { StopVoiceRecognition(); }
    VoiceCommands(const VoiceCommands&) = delete;
    VoiceCommands& operator=(const VoiceCommands&) = delete;

    // Starts listening. Without a speech model, grammar, sound file or capture device it writes one log line,
    // keeps nothing and returns E_FAIL: the game then runs without voice.
    [[nodiscard]] HRESULT StartVoiceRecognition(const Speech::SpeechSettings& settings = DefaultVoiceSettings());
    // Stops listening and joins the recogniser's thread; nothing happens when it is not running.
    void StopVoiceRecognition();
    // Whether the recogniser listens.
    bool IsListening() const { return Recognizer != nullptr; }
    // Without waiting: true when recognitions were queued, after mapping each to its command.
    bool PollVoiceEvents();
    [[nodiscard]] bool GetVoiceCommand(int32_t& command) { return State.GetVoiceCommand(command); }
    // The frame's voice step, to be run while voice is started and enabled: polls, shows the last command (green
    // when available, hidden for command 0) and carries it out on the release of Space when the player confirms
    // commands, else in the frame that a recognition arrived.
    void UpdateFrame(bool spaceReleased);

    // Waits until a file or scripted input has been recognised to its end; false on time-out or when not started.
    [[nodiscard]] bool WaitForInputEnd(DWORD milliseconds) const;

private:
    VoiceCommandEngine& Engine;
    PendingCameraMoves& Camera;
    VoiceCommandState State;
    std::unique_ptr<Speech::SpeechRecognizer> Recognizer;
};

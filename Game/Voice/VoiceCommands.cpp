#include "Game/Voice/VoiceCommands.h"

#include "Game/Voice/VoiceCommandAvailability.h"
#include "Game/Voice/VoiceCommandExecution.h"
#include "Game/Voice/VoiceCommandMapping.h"
#include "Game/Voice/VoiceCommandNames.h"
#include "Platform/Speech/RecognizerFactory.h"
#include "Platform/Win/Event.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/api/ZelkorExports.h"

#include <cstdio>

namespace {

constexpr uint32_t AvailableColour = 0xFF00FF00;
constexpr uint32_t UnavailableColour = 0xFFFFFFFF;

} // namespace

Speech::SpeechSettings DefaultVoiceSettings() {
    Speech::SpeechSettings settings;
    settings.Grammar = "game.gram";
    settings.Dictionary = "game.dict";
    settings.PhraseTable = "game.phrases";
    return settings;
}

HRESULT VoiceCommands::StartVoiceRecognition(const Speech::SpeechSettings& settings) {
    StopVoiceRecognition();
    std::string error;
    Recognizer = Speech::CreateSpeechRecognizer(settings, error);
    if (Recognizer && Recognizer->Start())
        return S_OK;
    if (Recognizer)
        error = "the recogniser's thread could not be started";
    Recognizer.reset();
    std::fprintf(stderr, "Voice commands are off: %s\n", error.c_str());
    return E_FAIL;
}

void VoiceCommands::StopVoiceRecognition() {
    Recognizer.reset();
}

bool VoiceCommands::PollVoiceEvents() {
    if (!Recognizer || WaitForSingleObject(Recognizer->GetNotifyEventHandle(), 0) != WAIT_OBJECT_0)
        return false;
    Speech::Recognition recognition;
    while (Recognizer->GetEvent(recognition))
        if (const std::optional<int32_t> command = MapRecognitionToCommand(recognition))
            State.SetVoiceCommand(*command);
    return true;
}

void VoiceCommands::UpdateFrame(bool spaceReleased) {
    const bool recognised = PollVoiceEvents();
    int32_t command = VC_NONE;
    const bool changed = GetVoiceCommand(command);
    if (changed && ZelkorGetGameState() == ZGS_PLAYING)
        ZelkorSetOutputString(VoiceCommandName(command));
    if (command == VC_NONE) {
        ZelkorEngineDisplayVoice(false);
    } else {
        ZelkorSetVoiceTextColor(IsVoiceCommandAvailable(command, Engine) ? AvailableColour : UnavailableColour);
        ZelkorEngineDisplayVoice(true);
    }
    if (Engine.IsVoiceConfirmEnabled() ? spaceReleased : recognised)
        ExecuteVoiceCommand(command, Engine, Camera, CameraSpeed);
}

bool VoiceCommands::WaitForInputEnd(DWORD milliseconds) const {
    return Recognizer && Recognizer->WaitForInputEnd(milliseconds);
}

#include "Game/GameVoice.h"

#include "Game/Voice/EngineVoiceCalls.h"
#include "Game/Voice/VoiceCommands.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Zelkor/api/ZProfileExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/input/ZInput.h"

namespace {

EngineVoiceCalls Calls;
PendingCameraMoves CameraMoves;
VoiceCommands Voice(Calls, CameraMoves);
bool VoiceStarted = false;

} // namespace

void Game::StartVoice() {
    (void)Voice.StartVoiceRecognition();
    VoiceStarted = true;
}

void Game::StopVoice() {
    Voice.StopVoiceRecognition();
}

bool Game::IsVoiceListening() {
    return Voice.IsListening();
}

void Game::UpdateVoice() {
    if (VoiceStarted && ZelkorGameIsVoiceEnabled())
        Voice.UpdateFrame(ZelkorInputIsKeyUp(DIK_SPACE));
}

void Game::RepeatVoiceCameraMoves() {
    CameraMoves.Repeat(VoiceCommands::CameraSpeed, ZelkorEngineCameraMove);
}

void Game::ClearVoiceCameraMoves() {
    CameraMoves.Clear();
}

// The game program's voice commands: the recogniser started with the window and stopped when the window goes, the
// frame's voice step carried out by the engine, and the camera moves that voice commands leave pending.
#pragma once

namespace Game {

// Starts listening (a missing microphone, speech model or grammar gives one log line and no voice); the voice
// step runs from then on whatever the start gave, finding nothing when it failed.
void StartVoice();
void StopVoice();
// Whether voice commands are heard: the start found a microphone, a speech model and the grammar.
bool IsVoiceListening();
// The frame's voice step, while the player's profile has voice on: the last recognised command shown through the
// heads-up display, carried out on the release of Space when the player confirms commands, else in the frame it
// was recognised.
void UpdateVoice();
// The pending camera moves of a playing frame, and their end when the player moves the camera or a frame fails.
void RepeatVoiceCameraMoves();
void ClearVoiceCameraMoves();

} // namespace Game

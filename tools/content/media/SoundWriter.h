// The game's made sounds as files: mono samples (from -1 to 1) at SoundRate, as 16-bit PCM WAVE files, or as Ogg
// Vorbis streams for the music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t SoundRate = 22050;

std::string WriteWave(const std::vector<float>& samples);
// Empty when the encoder refuses the samples.
std::string WriteOggVorbis(const std::vector<float>& samples);

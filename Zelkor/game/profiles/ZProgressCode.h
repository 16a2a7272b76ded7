// The encoded form of a campaign's progress kept in the registry: 14 characters drawn from the platform's
// generator seeded with the number. Encoding leaves the calling thread's generator reseeded.
#pragma once

#include <cstdint>
#include <string>

constexpr int ZPROGRESS_CODE_UNITS = 14;

std::u16string ZEncodeProgress(int32_t number);
// The first candidate of first..last whose encoding equals code, or -1 when none does.
int32_t ZDecodeProgress(const std::u16string& code, int32_t first, int32_t last);

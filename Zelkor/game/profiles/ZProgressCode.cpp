/*
 * Turns a progress number into a 14-unit code by seeding the platform generator with the number
 * and drawing each unit from a 72-character table, and turns a code back into a number by
 * re-encoding every candidate in a range until one matches.
 */
#include "Zelkor/game/profiles/ZProgressCode.h"

#include "Platform/Win/Rand.h"

namespace {
constexpr char16_t Alphabet[] = u"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int AlphabetSize = 72;
static_assert(sizeof(Alphabet) / sizeof(Alphabet[0]) == AlphabetSize + 1);
} // namespace

std::u16string ZEncodeProgress(int32_t number) {
    Win::SRand(static_cast<unsigned>(number));
    std::u16string code;
    for (int i = 0; i < ZPROGRESS_CODE_UNITS; ++i)
        code.push_back(Alphabet[Win::Rand() % AlphabetSize]);
    return code;
}

int32_t ZDecodeProgress(const std::u16string& code, int32_t first, int32_t last) {
    // Each candidate reseeds the generator, so a miss costs last - first + 1 encodings.
    for (int32_t candidate = first; candidate <= last; ++candidate) {
        if (ZEncodeProgress(candidate) == code)
            return candidate;
    }
    return -1;
}

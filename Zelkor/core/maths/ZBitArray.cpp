#include "Zelkor/core/maths/ZBitArray.h"

#include <bit>
#include <cstring>

ZBit& ZBit::operator=(bool value) {
    if (value)
        *Word |= Mask;
    else
        *Word &= ~Mask;
    return *this;
}

ZBitArray::ZBitArray(int n) : BitCount(n), WordCount((n >> 5) + 1), Words(new uint32_t[WordCount]()) {}

ZBitArray::ZBitArray(const ZBitArray& other) : ZBitArray(0) {
    *this = other;
}

ZBitArray::~ZBitArray() {
    delete[] Words;
}

ZBitArray& ZBitArray::operator=(const ZBitArray& other) {
    if (this == &other)
        return *this;
    // An exact copy: a larger array shrinks to the other's size, so that no bit of its own stays behind.
    if (WordCount != other.WordCount) {
        auto* words = new uint32_t[other.WordCount]();
        delete[] Words;
        Words = words;
        WordCount = other.WordCount;
    }
    BitCount = other.BitCount;
    std::memcpy(Words, other.Words, sizeof(uint32_t) * other.WordCount);
    return *this;
}

void ZBitArray::EnableAll() {
    // Bits beyond the count in the last word are set too; Count and IsEmpty only look at real bits.
    if (BitCount != 0)
        std::memset(Words, 0xFF, sizeof(uint32_t) * WordCount);
}

void ZBitArray::DisableAll() {
    if (BitCount != 0)
        std::memset(Words, 0, sizeof(uint32_t) * WordCount);
}

ZBit& ZBitArray::operator[](int i) {
    Proxy.Word = &Words[i >> 5];
    Proxy.Mask = 1u << (i & 31);
    return Proxy;
}

int ZBitArray::Resize(int n) {
    if (n <= BitCount)
        return 0;
    const int words = (n >> 5) + 1;
    auto* grown = new uint32_t[words]();
    std::memcpy(grown, Words, sizeof(uint32_t) * WordCount);
    delete[] Words;
    Words = grown;
    const int old = BitCount;
    BitCount = n;
    WordCount = words;
    for (int i = old; i < n; ++i)
        Disable(i);
    return 0;
}

int ZBitArray::CountBitsInWord(uint32_t w) {
    return std::popcount(w);
}

int ZBitArray::Count() const {
    int count = 0;
    for (int w = 0; w < (BitCount >> 5); ++w)
        count += CountBitsInWord(Words[w]);
    const int tail = BitCount & 31;
    if (tail)
        count += CountBitsInWord(Words[BitCount >> 5] & ((1u << tail) - 1));
    return count;
}

bool ZBitArray::IsEmpty() const {
    return Count() == 0;
}

void ZBitArray::Shift(ZBITSHIFT direction, int n, bool rotate) {
    if (BitCount < 2)
        return;
    if (direction != ZBS_LEFT && direction != ZBS_RIGHT)
        return;
    if (n > BitCount && !rotate) {
        std::memset(Words, 0, sizeof(uint32_t) * WordCount);
        return;
    }
    auto* shifted = new uint32_t[WordCount]();
    for (int i = 0; i < BitCount; ++i) {
        long long j = direction == ZBS_LEFT ? static_cast<long long>(i) + n : static_cast<long long>(i) - n;
        if (rotate)
            j = ((j % BitCount) + BitCount) % BitCount;
        if (j >= 0 && j < BitCount && IsEnabled(static_cast<int>(j)))
            shifted[i >> 5] |= 1u << (i & 31);
    }
    delete[] Words;
    Words = shifted;
}

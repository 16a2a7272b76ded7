#include "Platform/D3DX9/Animation/AnimationKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const IID IID_ID3DXAnimationSet = {0x5A7E0C11, 0x2B64, 0x4D0F, {0x9E, 0x21, 0x6C, 0x4A, 0x10, 0x3B, 0x77, 0x01}};
const IID IID_ID3DXKeyframedAnimationSet = {
    0x5A7E0C12, 0x2B64, 0x4D0F, {0x9E, 0x21, 0x6C, 0x4A, 0x10, 0x3B, 0x77, 0x02}};
const IID IID_ID3DXCompressedAnimationSet = {
    0x5A7E0C13, 0x2B64, 0x4D0F, {0x9E, 0x21, 0x6C, 0x4A, 0x10, 0x3B, 0x77, 0x03}};

namespace D3DX9Animation {

namespace {

// The value between the keys around `time`: the first key's before it, the last key's after it.
template <class Key, class Value, class Blend>
void Interpolate(const std::vector<Key>& keys, float time, Value& value, Blend blend) {
    if (keys.empty())
        return;
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& key) { return t < key.Time; });
    if (after == keys.begin()) {
        value = keys.front().Value;
    } else if (after == keys.end()) {
        value = keys.back().Value;
    } else {
        const Key& before = *(after - 1);
        const float span = after->Time - before.Time;
        blend(value, before.Value, after->Value, span > 0 ? (time - before.Time) / span : 0.0f);
    }
}

template <class T> void Append(std::vector<uint8_t>& out, const T* values, size_t count) {
    const size_t at = out.size();
    out.resize(at + count * sizeof(T));
    if (count)
        std::memcpy(out.data() + at, values, count * sizeof(T));
}

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <class T> bool Read(T* values, size_t count) {
        if (count > (size_ - at_) / sizeof(T))
            return false;
        if (count == 0)
            return true;
        std::memcpy(static_cast<void*>(values), data_ + at_, count * sizeof(T));
        at_ += count * sizeof(T);
        return true;
    }
    template <class T> bool ReadVector(std::vector<T>& values) {
        uint32_t count = 0;
        if (!Read(&count, 1) || count > (size_ - at_) / sizeof(T))
            return false;
        values.resize(count);
        return Read(values.data(), count);
    }
    bool AtEnd() const { return at_ == size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

double AnimationKeys::Period() const {
    float last = 0;
    for (const KeyedAnimation& animation : Animations) {
        if (!animation.Scale.empty())
            last = std::max(last, animation.Scale.back().Time);
        if (!animation.Rotation.empty())
            last = std::max(last, animation.Rotation.back().Time);
        if (!animation.Translation.empty())
            last = std::max(last, animation.Translation.back().Time);
    }
    return last / TicksPerSecond;
}

double AnimationKeys::PeriodicPosition(double position) const {
    const double period = Period();
    if (!(period > 0))
        return 0;
    switch (Playback) {
    case D3DXPLAY_ONCE:
        return std::clamp(position, 0.0, period);
    case D3DXPLAY_PINGPONG: {
        double place = std::fmod(std::fabs(position), 2 * period);
        return place > period ? 2 * period - place : place;
    }
    default: {
        double place = std::fmod(position, period);
        return place < 0 ? place + period : place;
    }
    }
}

void AnimationKeys::Sample(double periodicPosition, const KeyedAnimation& animation, D3DXVECTOR3& scale,
                           D3DXQUATERNION& rotation, D3DXVECTOR3& translation) const {
    const float time = float(periodicPosition * TicksPerSecond);
    scale = D3DXVECTOR3(1, 1, 1);
    rotation = D3DXQUATERNION(0, 0, 0, 1);
    translation = D3DXVECTOR3(0, 0, 0);
    auto lerp = [](D3DXVECTOR3& out, const D3DXVECTOR3& a, const D3DXVECTOR3& b, float t) {
        D3DXVec3Lerp(&out, &a, &b, t);
    };
    Interpolate(animation.Scale, time, scale, lerp);
    Interpolate(animation.Translation, time, translation, lerp);
    Interpolate(animation.Rotation, time, rotation,
                [](D3DXQUATERNION& out, const D3DXQUATERNION& a, const D3DXQUATERNION& b, float t) {
                    D3DXQuaternionSlerp(&out, &a, &b, t);
                });
}

std::vector<uint8_t> AnimationKeys::Pack() const {
    std::vector<uint8_t> out;
    const uint32_t count = uint32_t(Animations.size());
    Append(out, &count, 1);
    for (const KeyedAnimation& animation : Animations) {
        const uint32_t sizes[4] = {uint32_t(animation.Name.size()), uint32_t(animation.Scale.size()),
                                   uint32_t(animation.Rotation.size()), uint32_t(animation.Translation.size())};
        Append(out, &sizes[0], 1);
        Append(out, animation.Name.data(), animation.Name.size());
        Append(out, &sizes[1], 1);
        Append(out, animation.Scale.data(), animation.Scale.size());
        Append(out, &sizes[2], 1);
        Append(out, animation.Rotation.data(), animation.Rotation.size());
        Append(out, &sizes[3], 1);
        Append(out, animation.Translation.data(), animation.Translation.size());
    }
    return out;
}

bool AnimationKeys::Unpack(const uint8_t* data, size_t size) {
    ByteReader reader(data, size);
    uint32_t count = 0;
    if (!reader.Read(&count, 1))
        return false;
    std::vector<KeyedAnimation> animations;
    for (uint32_t i = 0; i < count; ++i) {
        KeyedAnimation animation;
        std::vector<char> name;
        if (!reader.ReadVector(name) || !reader.ReadVector(animation.Scale) || !reader.ReadVector(animation.Rotation) ||
            !reader.ReadVector(animation.Translation))
            return false;
        animation.Name.assign(name.begin(), name.end());
        animations.push_back(std::move(animation));
    }
    if (!reader.AtEnd())
        return false;
    Animations = std::move(animations);
    return true;
}

} // namespace D3DX9Animation

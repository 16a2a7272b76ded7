// A sound: a scriptable engine object naming a sample, with a position, radii, priority, volume and a few flags
// set through its properties, played by the sound driver.
#pragma once

#include "Zelkor/core/files/ZFileTypes.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/core/objects/ZObjectManagerTemplate.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

#include <cstdint>

class ZSound : public ZObject {
public:
    static constexpr int SampleNameLength = 64;
    static constexpr int32_t NoChannel = -1;
    static constexpr int32_t MusicChannel = 1000;

    ZSound() : ZSound(ZFMS_NONE, nullptr, true, 0) {}
    // With a kind and a path the sample comes from the driver's cache. `flag` is kept for callers and unused.
    ZSound(ZFMS_TYPE kind, const char16_t* samplePath, bool flag, int32_t loopCount);
    // A copy shares the sample and holds its own reference to it; the object part is a new object's.
    ZSound(const ZSound& other);
    // Copies everything after the object part.
    ZSound& operator=(const ZSound& other);
    ZObject& operator=(const ZObject& source) override;
    // Stops the sound and gives back its sample.
    ~ZSound() override;

    // A new "Sample" is looked up in the sample folders, then in the sound folders; the kind follows the
    // "Stream" and "3D Sound" flags.
    void PropertyChanged(ZObjectProperty* property) override;

    void SetPosition(const ZVector3& position, float dt);
    void SetFrequency(uint32_t frequency);
    // Stored clipped to 255.
    void SetVolume(uint32_t volume);
    void SetRange(float minimum, float maximum);
    void Update(const ZVector3& position, uint32_t frequency, uint8_t volume, float dt);
    // Music 1000, 2-D the volume, 3-D the volume over the squared distance to the listener (the volume
    // within 1 unit); -1 without a sample.
    float GetPriority(const ZVector3& listener) const;

    ZSample* GetSample() const { return Sample; }
    ZFMS_TYPE GetKind() const;
    const ZVector3& GetPosition() const { return Position; }
    int32_t GetChannel() const { return Channel; }
    void SetChannel(int32_t channel) { Channel = channel; }
    // 0 plays once: a positioned sound still playing isn't started again, and music (a jingle) isn't looped.
    int32_t GetLoopCount() const { return LoopCount; }
    void SetLoopCount(int32_t count) { LoopCount = count; }
    uint32_t GetVolume() const { return Volume; }
    float GetMinRadius() const { return MinRadius; }
    bool CanShakeCamera() const { return MayShakeCamera; }
    void SetPriorityProperty(int32_t priority) { Priority = priority; }
    int32_t GetPriorityProperty() const { return Priority; }

private:
    void RegisterProperties();
    // The sample named by the "Sample" property in the first folder of that path kind.
    ZSample* SampleFrom(ZTFILESYSPATH folder, ZFMS_TYPE kind) const;
    void CopyFrom(const ZSound& other);

    char16_t SampleName[SampleNameLength] = {};
    ZSample* Sample = nullptr;
    ZVector3 Position;
    ZVector3 PreviousPosition;
    int32_t Channel = NoChannel;
    int32_t LoopCount = 0;
    bool Is3D = true;
    bool Stream = false;
    float MinRadius = 0.0f;
    float MaxRadius = 512.0f;
    int32_t Priority = 0;
    uint32_t Reserved = 0;
    uint32_t Volume = 255;
    uint32_t Frequency = 0;
    uint32_t MinFrequency = 0;
    uint32_t MaxFrequency = 15000;
    bool MayShakeCamera = false;
};

// The manager of sounds: ".sfx" object scripts in the folders of path kind 11.
class ZSoundManager : public ZObjectManagerTemplate<ZSound>, public ZSingleton<ZSoundManager> {
public:
    ZSoundManager();
};

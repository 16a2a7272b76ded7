#include "Zelkor/core/sound/ZSound.h"

#include "Platform/Win/Files/PathResolver.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/objects/ZObjectScript.h"
#include "Zelkor/core/sound/ZSample.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

ZSound::ZSound(ZFMS_TYPE kind, const char16_t* samplePath, bool, int32_t loopCount) : LoopCount(loopCount) {
    SetClassID(ZCLSID_SOUND);
    RegisterProperties();
    if (kind != ZFMS_NONE && samplePath && SoundDriver)
        Sample = SoundDriver->GetSample(samplePath, kind);
}

ZSound::ZSound(const ZSound& other) : ZSound() {
    CopyFrom(other);
}

void ZSound::RegisterProperties() {
    RegisterProperty(u"Position", ZCLSID_VECTOR3, &Position);
    RegisterProperty(u"Loop Count", ZCLSID_ULONG, &LoopCount);
    RegisterProperty(u"3D Sound", ZCLSID_BOOL, &Is3D);
    RegisterProperty(u"Stream", ZCLSID_BOOL, &Stream);
    RegisterProperty(u"Min Radius", ZCLSID_FLOAT, &MinRadius);
    RegisterProperty(u"Max Radius", ZCLSID_FLOAT, &MaxRadius);
    RegisterProperty(u"Priority", ZCLSID_ULONG, &Priority);
    RegisterProperty(u"Volume", ZCLSID_ULONG, &Volume);
    RegisterProperty(u"Frequency", ZCLSID_LONG, &Frequency);
    RegisterProperty(u"Min Frequency", ZCLSID_LONG, &MinFrequency);
    RegisterProperty(u"Max Frequency", ZCLSID_LONG, &MaxFrequency);
    RegisterProperty(u"Sample", ZCLSID_WTEXT, SampleName, SampleNameLength);
    RegisterProperty(u"CanShakeCamera", ZCLSID_BOOL, &MayShakeCamera);
}

ZObject& ZSound::operator=(const ZObject& source) {
    if (const auto* sound = dynamic_cast<const ZSound*>(&source))
        return *this = *sound;
    return ZObject::operator=(source);
}

ZSound& ZSound::operator=(const ZSound& other) {
    if (this != &other) {
        ZSample* old = Sample;
        CopyFrom(other);
        if (old)
            old->Release();
    }
    return *this;
}

void ZSound::CopyFrom(const ZSound& other) {
    std::copy(std::begin(other.SampleName), std::end(other.SampleName), SampleName);
    Sample = other.Sample;
    if (Sample)
        Sample->AddRef();
    Position = other.Position;
    PreviousPosition = other.PreviousPosition;
    Channel = other.Channel;
    LoopCount = other.LoopCount;
    Is3D = other.Is3D;
    Stream = other.Stream;
    MinRadius = other.MinRadius;
    MaxRadius = other.MaxRadius;
    Priority = other.Priority;
    Reserved = other.Reserved;
    Volume = other.Volume;
    Frequency = other.Frequency;
    MinFrequency = other.MinFrequency;
    MaxFrequency = other.MaxFrequency;
    MayShakeCamera = other.MayShakeCamera;
}

ZSound::~ZSound() {
    if (SoundDriver)
        SoundDriver->StopPlayingSound(this);
    if (Sample)
        Sample->Release();
}

ZFMS_TYPE ZSound::GetKind() const {
    return Sample ? Sample->GetType() : ZFMS_NONE;
}

void ZSound::SetPosition(const ZVector3& position, float dt) {
    PreviousPosition = Position;
    Position = position;
    if (SoundDriver)
        SoundDriver->SetObjectPosition(this, dt);
}

void ZSound::SetFrequency(uint32_t frequency) {
    Frequency = frequency;
    if (SoundDriver)
        SoundDriver->SetObjectFrequency(this);
}

void ZSound::SetVolume(uint32_t volume) {
    Volume = std::min<uint32_t>(volume, 255);
    if (SoundDriver)
        SoundDriver->SetObjectVolume(this);
}

void ZSound::SetRange(float minimum, float maximum) {
    MinRadius = minimum;
    MaxRadius = maximum;
    if (SoundDriver)
        SoundDriver->SetSampleRange(this);
}

void ZSound::Update(const ZVector3& position, uint32_t frequency, uint8_t volume, float dt) {
    SetPosition(position, dt);
    SetFrequency(frequency);
    SetVolume(volume);
}

float ZSound::GetPriority(const ZVector3& listener) const {
    switch (GetKind()) {
    case ZFMS_NONE:
        return -1.0f;
    case ZFMS_MUSIC:
        return 1000.0f;
    case ZFMS_2DSFX:
        return static_cast<float>(Volume);
    case ZFMS_3DSFX:
        break;
    }
    float squared = Position.SquaredDistance(listener);
    return squared < 1.0f ? static_cast<float>(Volume) : static_cast<float>(Volume) / squared;
}

void ZSound::PropertyChanged(ZObjectProperty* property) {
    ZObject::PropertyChanged(property);
    if (!property || std::u16string_view(property->GetName()) != u"Sample")
        return;
    if (Sample) {
        Sample->Release();
        Sample = nullptr;
    }
    // The name comes from an object script: it must stay inside the folders it is looked up in.
    if (!SoundDriver || !Win::IsSafeDataName(std::u16string_view(SampleName)))
        return;
    ZFMS_TYPE kind = Stream ? ZFMS_MUSIC : Is3D ? ZFMS_3DSFX : ZFMS_2DSFX;
    Sample = SampleFrom(ZFSP_SAMPLES, kind);
    if (!Sample)
        Sample = SampleFrom(ZFSP_SOUNDS, kind);
    SoundDriver->SetSampleRange(this);
}

ZSample* ZSound::SampleFrom(ZTFILESYSPATH folder, ZFMS_TYPE kind) const {
    ZFile file(ZObjectFileSystem());
    file.SetPath(folder);
    std::u16string path = std::u16string(file.GetPath()) + SampleName;
    return SoundDriver->GetSample(path.c_str(), kind);
}

ZSoundManager::ZSoundManager() : ZObjectManagerTemplate<ZSound>(ZCLSID_SOUND, u"sfx", ZFSP_SAMPLES, false) {}

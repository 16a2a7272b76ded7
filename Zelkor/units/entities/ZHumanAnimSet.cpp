#include "Zelkor/units/entities/ZHumanAnimSet.h"

#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/render/ZMesh.h"

#include <algorithm>
#include <string>

namespace {

// Animation names of the rifleman, by action and stance; the other weapon kinds put their own word in place of
// "Rifleman".
constexpr const char16_t* Names[ZHumanAnimSet::ActionCount][ZHumanAnimSet::StanceCount] = {
    {u"Move_Rifleman_Stand", u"Move_Rifleman_Crouch", u"Move_Lay"},
    {u"Shoot_Rifleman_Stand", u"Shoot_Rifleman_Crouch", u"Shoot_Rifleman_Lay"},
    {u"Idle01_Rifleman_Stand", u"Idle01_Rifleman_Crouch", u"Idle01_Rifleman_Lay"},
    {u"Idle02_Rifleman_Stand", u"Idle02_Rifleman_Crouch", u"Idle01_Rifleman_Lay"},
    {u"Idle03_Rifleman_Stand", u"Idle02_Rifleman_Crouch", u"Idle01_Rifleman_Lay"},
    {u"Switch_Stand", u"Switch_Crouch", u"Switch_Lay"},
    {u"Bomb_Stand", u"Bomb_Crouch", u"Bomb_Lay"},
    {u"Death01_Bullet_Stand", u"Death01_Bullet_Crouch", u"Death01_Bullet_Lay"},
    {u"Death02_Bullet_Stand", u"Death02_Bullet_Crouch", u"Death01_Bullet_Lay"},
    {u"Death03_Bullet_Stand", u"Death02_Bullet_Crouch", u"Death01_Bullet_Lay"},
    {u"Death01_Explosion_Stand", u"Death01_Bullet_Crouch", u"Death01_Bullet_Lay"},
    {u"Death02_Explosion_Stand", u"Death02_Bullet_Crouch", u"Death01_Bullet_Lay"},
    {u"Death03_Explosion_Stand", u"Death01_Bullet_Crouch", u"Death01_Bullet_Lay"},
};

constexpr const char16_t* KindWords[] = {u"Rifleman", u"Gunner", u"Rocket"};
constexpr int32_t NamedKinds = 3;

std::u16string NameFor(const char16_t* rifleman, int32_t kind) {
    std::u16string name(rifleman);
    const std::u16string word(KindWords[0]);
    if (const size_t at = name.find(word); at != std::u16string::npos)
        name.replace(at, word.size(), KindWords[kind]);
    return name;
}

ZMatrix4 Translation(float x, float y, float z) {
    ZMatrix4 m;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

bool IsDeath(int32_t action) {
    return action >= ZHA_DEATH_BULLET1 && action <= ZHA_DEATH_EXPLOSION3;
}

} // namespace

ZHumanAnimSet::ZHumanAnimSet() {
    Operate.fill(-1);
    for (PartIndices& entry : Table)
        entry.fill(-1);
}

ZHumanAnimSet::~ZHumanAnimSet() {
    for (ZMesh*& part : Parts)
        if (part) {
            part->Release();
            part = nullptr;
        }
}

const ZMatrix4& ZHumanAnimSet::OffsetOf(int32_t action) {
    static const ZMatrix4 identity;
    static const ZMatrix4 deaths[] = {
        Translation(0.0f, -0.984763f, -0.034792f), Translation(0.0f, -0.981879f, -0.03372f),
        Translation(0.0f, -0.982047f, -0.033106f), Translation(0.003f, -1.2469f, 0.0f),
        Translation(0.0f, -1.2469f, 0.0f),         Translation(0.0f, -1.2f, 0.0f),
    };
    return IsDeath(action) ? deaths[action - ZHA_DEATH_BULLET1] : identity;
}

ZHumanAnimSet::PartIndices& ZHumanAnimSet::Entry(int32_t stance, int32_t action, int32_t kind) {
    return Table[static_cast<size_t>((stance * ActionCount + action) * KindCount + kind)];
}

int32_t ZHumanAnimSet::GetAnimation(int32_t stance, int32_t action, int32_t kind, int32_t part) const {
    if (stance < 0 || stance >= StanceCount || action < 0 || action >= ActionCount || kind < 0 || kind >= KindCount ||
        part < 0 || part >= PartCount)
        return -1;
    return Table[static_cast<size_t>((stance * ActionCount + action) * KindCount + kind)][static_cast<size_t>(part)];
}

bool ZHumanAnimSet::AddMesh(ZMesh* mesh) {
    if (!mesh || std::find(Parts.begin(), Parts.end(), mesh) != Parts.end())
        return false;
    const auto free = std::find(Parts.begin(), Parts.end(), nullptr);
    if (free == Parts.end())
        return false;
    const auto part = static_cast<size_t>(free - Parts.begin());
    mesh->AddRef();
    *free = mesh;
    Bases[part] = mesh->GetTransformationM();
    for (int32_t kind = 0; kind < NamedKinds; ++kind)
        for (int32_t action = 0; action < ActionCount; ++action)
            for (int32_t stance = 0; stance < StanceCount; ++stance)
                Entry(stance, action, kind)[part] = mesh->GetAnimIndex(NameFor(Names[action][stance], kind).c_str());
    Operate[part] = mesh->GetAnimIndex(u"Operate");
    return true;
}

void ZHumanAnimSet::Select(const PartIndices& indices) {
    for (size_t part = 0; part < Parts.size(); ++part)
        if (Parts[part])
            (void)Parts[part]->TransAnimate(indices[part], 0.25f);
}

const ZMatrix4& ZHumanAnimSet::OffsetFor(int32_t stance, int32_t action) const {
    const int32_t played = GetAnimation(stance, action, std::clamp(Kind, 0, NamedKinds - 1), 0);
    if (action >= ZHA_DEATH_EXPLOSION1 && played != -1)
        for (int32_t bullet = ZHA_DEATH_BULLET1; bullet <= ZHA_DEATH_BULLET3; ++bullet)
            if (GetAnimation(stance, bullet, std::clamp(Kind, 0, NamedKinds - 1), 0) == played)
                return OffsetOf(bullet);
    return OffsetOf(action);
}

void ZHumanAnimSet::Apply() {
    const int32_t stance = std::clamp(Stance, 0, StanceCount - 1);
    const int32_t action = std::clamp(Action, 0, ActionCount - 1);
    const int32_t kind = std::clamp(Kind, 0, NamedKinds - 1);
    const ZMatrix4& offset = OffsetFor(stance, action);
    for (size_t part = 0; part < Parts.size(); ++part)
        if (Parts[part]) {
            ZMatrix4 placed = Bases[part];
            placed *= offset;
            Parts[part]->SetTransformation(placed);
        }
    Select(Entry(stance, action, kind));
}

void ZHumanAnimSet::PlayOperate() {
    Select(Operate);
}

void ZHumanAnimSet::PlayRandomIdle() {
    const int32_t n = GetAnimation(Stance, ZHA_IDLE3, Kind, 0) != -1 ? 2 : 1;
    Action = static_cast<int32_t>(static_cast<float>(n) * NextRandomEntry()) == 0 ? ZHA_IDLE1 : ZHA_IDLE2;
    Apply();
}

void ZHumanAnimSet::PlayRandomDeath(bool explosion) {
    const int32_t first = explosion ? ZHA_DEATH_EXPLOSION1 : ZHA_DEATH_BULLET1;
    Action = first + static_cast<int32_t>(2.0f * NextRandomEntry());
    if (GetAnimation(Stance, Action, Kind, 0) == -1)
        Action = first;
    Apply();
}

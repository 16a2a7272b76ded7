/*
 * Builds the soldier .x models and their textures: a skinned body of boxes on a fixed skeleton, a
 * helmet or hat, and a weapon, all dressed in a faction's colours. Body makes one skin-weight
 * entry per bone and binds each box rigidly to one bone, while SoldierKindModel hangs the skeleton
 * frames, head gear and weapon frame beside that mesh and then lets Dress swap the faction
 * materials. Poses hold Euler angles per frame, which Animation turns into quaternion and
 * translation keys for every frame of every pose. The order of the Material enum, TextureNames and
 * the materials NewMesh pushes must stay in step, since each is indexed by the same number.
 */
#include "tools/content/models/SoldierModels.h"

#include "tools/content/art/DdsWriter.h"
#include "tools/content/art/TerrainTextures.h"
#include "tools/content/models/XFileModels.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Key times are written in seconds and multiplied by this before they go into the keys, so a key
// at 0.25 s is stored at 1200.
constexpr float Second = 4800.0f;
// Multiplies degrees into radians.
constexpr float Degree = 3.14159265f / 180.0f;
// Hip height when standing, and how far the engine lowers a body while it plays a death by bullet or by explosion.
constexpr float StandingHips = 0.95f, BulletDrop = 0.98f, ExplosionDrop = 1.25f;

using Vec3 = std::array<float, 3>;

// An axis-aligned box given by its lowest and highest corners.
struct Box {
    Vec3 Min, Max;
};

// Materials of the body, head gear and weapon meshes, by texture name under Textures/Anim.
enum Material : uint32_t { Uniform, Skin, Gear, White, Red, HeadGear, Metal, Wood, Olive, MaterialCount };
// Indexed by Material, so its order must match the enum's.
const char* const TextureNames[MaterialCount] = {"troop_uniform", "troop_skin", "troop_gear",
                                                 "troop_white",   "troop_red",  "troop_helmet",
                                                 "troop_metal",   "troop_wood", "troop_olive"};

// Parent is an index into Bones, or -1 for the root; every parent comes earlier in Bones than its
// children.
struct Bone {
    const char* Name;
    int Parent;
    Vec3 Offset; // from the parent's origin
};

// The skeleton: limbs hang down from their joints in the bind pose.
const Bone Bones[] = {
    {"Hips", -1, {0, StandingHips, 0}}, {"Spine", 0, {0, 0.1f, 0}},     {"Chest", 1, {0, 0.22f, 0}},
    {"Neck", 2, {0, 0.27f, 0}},         {"Head", 3, {0, 0.07f, 0}},     {"R_UpperArm", 2, {0.21f, 0.22f, 0}},
    {"R_Forearm", 5, {0, -0.28f, 0}},   {"R_Hand", 6, {0, -0.25f, 0}},  {"L_UpperArm", 2, {-0.21f, 0.22f, 0}},
    {"L_Forearm", 8, {0, -0.28f, 0}},   {"L_Hand", 9, {0, -0.25f, 0}},  {"R_Thigh", 0, {0.1f, -0.06f, 0}},
    {"R_Calf", 11, {0, -0.42f, 0}},     {"R_Foot", 12, {0, -0.42f, 0}}, {"L_Thigh", 0, {-0.1f, -0.06f, 0}},
    {"L_Calf", 14, {0, -0.42f, 0}},     {"L_Foot", 15, {0, -0.42f, 0}},
};
// The number of entries in Bones, so adding a bone to the table needs no other count changed.
constexpr int BoneCount = int(sizeof Bones / sizeof Bones[0]);
// The weapon's frame hangs below the chest; it is animated with the bones but moves no vertex.
const Bone WeaponFrame{"Weapon", 2, {0.06f, 0.12f, 0.18f}};

// Linear search by name; returns -1 when no bone has that name.
int BoneIndex(const std::string& name) {
    for (int i = 0; i < BoneCount; ++i)
        if (name == Bones[i].Name)
            return i;
    return -1;
}

// Bind world position as the sum of the offsets up the parent chain, which works because the bind
// pose has no rotations. For R_Forearm: 0.95 + 0.1 + 0.22 + 0.22 − 0.28 gives y 1.21, and x is
// 0.21.
Vec3 WorldOf(int bone) {
    Vec3 at{0, 0, 0};
    for (int b = bone; b >= 0; b = Bones[b].Parent)
        for (size_t axis = 0; axis < 3; ++axis)
            at[axis] += Bones[b].Offset[axis];
    return at;
}

// Row-major matrix with the translation in the last row, as row vectors need.
std::array<float, 16> Translation(const Vec3& t) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1};
}

// Returns the index of the box's first vertex; Body::Add binds that index and the seven after it
// to the bone, so it treats a box as eight consecutive vertices.
uint32_t AddBox(XSourceMesh& mesh, const Box& box, uint32_t material) {
    return AddXBox(mesh, box.Min, box.Max, material);
}

// The materials a side dresses in its own colours: the uniform, the helmet and the olive kit.
bool SideDressed(Material material) {
    // Only these three materials change with the faction; all the others look the same for both
    // sides.
    return material == Uniform || material == HeadGear || material == Olive;
}

// The texture file of a material in a side's dress: Veved's own uniform, helmet and kit are "veved_" ones.
std::string TextureName(Material material, Faction faction) {
    // Dressed materials go through DressedModel with the faction; any other name passes through
    // unchanged.
    const std::string name = TextureNames[material];
    return SideDressed(material) ? DressedModel(name, faction) : name;
}

// Metal gets a sharper, brighter highlight (power 24, specular 0.4) than every other material (6
// and 0.08). The diffuse is white, so the texture alone gives the colour.
XMaterial TextureMaterial(Material material, Faction faction = Faction::Vardane) {
    XMaterial m;
    m.Diffuse = {1, 1, 1, 1};
    m.Power = material == Metal ? 24.0f : 6.0f;
    m.Specular = material == Metal ? Vec3{0.4f, 0.4f, 0.4f} : Vec3{0.08f, 0.08f, 0.08f};
    m.TextureFile = "Textures\\" + TextureName(material, faction) + ".tga";
    return m;
}

// Every mesh carries all MaterialCount materials in enum order, used or not, so a material's index
// in any mesh equals its enum value, which both AddBox calls and Dress depend on.
XSourceMesh NewMesh(const std::string& name) {
    XSourceMesh mesh;
    mesh.Name = name;
    for (uint32_t m = 0; m < MaterialCount; ++m)
        mesh.Materials.push_back(TextureMaterial(Material(m)));
    return mesh;
}

// The skinned body: boxes placed around their bones' bind positions, each moved wholly by its bone.
class Body {
public:
    // Pushes one skin entry per bone in Bones order, so Skin[b] belongs to bone b. Each offset is
    // the inverse of the bone's bind world position, moving bind-pose vertices into bone space;
    // for Head, at y 1.61, the offset translates by −1.61.
    Body() : Mesh(NewMesh("Body")) {
        for (int b = 0; b < BoneCount; ++b) {
            XSkinWeights skin;
            skin.Bone = Bones[b].Name;
            const Vec3 at = WorldOf(b);
            skin.Offset = Translation({-at[0], -at[1], -at[2]});
            Mesh.Skin.push_back(skin);
        }
    }
    // A box given around the bone's origin.
    void Add(const std::string& bone, const Box& around, Material material) {
        const int b = BoneIndex(bone);
        const Vec3 at = WorldOf(b);
        Box placed = around;
        for (size_t axis = 0; axis < 3; ++axis) {
            placed.Min[axis] += at[axis];
            placed.Max[axis] += at[axis];
        }
        const uint32_t first = AddBox(Mesh, placed, material);
        for (uint32_t corner = 0; corner < 8; ++corner) {
            Mesh.Skin[size_t(b)].Vertices.push_back(first + corner);
            Mesh.Skin[size_t(b)].Weights.push_back(1.0f);
        }
    }
    XSourceMesh Mesh;
};

// A limb box hanging down from its joint.
Box Hanging(float halfWidth, float halfDepth, float length) {
    return {{-halfWidth, -length, -halfDepth}, {halfWidth, 0.0f, halfDepth}};
}

// Adds the boxes common to every kind first, then the kind's extras. The vest pouches sit at +z
// and the packs at −z, so +z is the soldier's front. Kinds with no case get only the common body.
void BuildBody(Body& body, SoldierKind kind) {
    body.Add("Hips", {{-0.16f, -0.1f, -0.1f}, {0.16f, 0.1f, 0.1f}}, Uniform);
    body.Add("Hips", {{-0.165f, 0.02f, -0.105f}, {0.165f, 0.07f, 0.105f}}, Gear); // belt
    body.Add("Spine", {{-0.15f, 0.0f, -0.1f}, {0.15f, 0.22f, 0.1f}}, Uniform);
    body.Add("Chest", {{-0.19f, 0.0f, -0.11f}, {0.19f, 0.27f, 0.11f}}, Uniform);
    body.Add("Chest", {{-0.17f, 0.02f, 0.1f}, {0.17f, 0.22f, 0.14f}}, Gear); // vest pouches
    body.Add("Neck", {{-0.05f, 0.0f, -0.05f}, {0.05f, 0.08f, 0.05f}}, Skin);
    body.Add("Head", {{-0.09f, 0.0f, -0.1f}, {0.09f, 0.22f, 0.1f}}, Skin);
    for (const char* side : {"R_", "L_"}) {
        const std::string s = side;
        body.Add(s + "UpperArm", Hanging(0.055f, 0.055f, 0.29f), Uniform);
        body.Add(s + "Forearm", Hanging(0.047f, 0.047f, 0.26f), Uniform);
        body.Add(s + "Hand", Hanging(0.035f, 0.045f, 0.09f), Skin);
        body.Add(s + "Thigh", Hanging(0.075f, 0.08f, 0.43f), Uniform);
        body.Add(s + "Calf", Hanging(0.06f, 0.065f, 0.36f), Uniform);
        body.Add(s + "Calf", {{-0.065f, -0.43f, -0.07f}, {0.065f, -0.34f, 0.07f}}, Gear); // boot tops
        body.Add(s + "Foot", {{-0.055f, -0.08f, -0.06f}, {0.055f, 0.0f, 0.17f}}, Gear);
    }
    switch (kind) {
    case SoldierKind::Grenadier: // grenade pouches round the belt
        for (float x : {-0.12f, -0.04f, 0.04f, 0.12f})
            body.Add("Hips", {{x - 0.03f, -0.02f, 0.1f}, {x + 0.03f, 0.07f, 0.15f}}, Olive);
        break;
    case SoldierKind::RocketSoldier: // a pack of spare rockets
        body.Add("Chest", {{-0.15f, -0.02f, -0.26f}, {0.15f, 0.3f, -0.11f}}, Olive);
        break;
    case SoldierKind::Medic: // an arm band and a pack with a red cross
        body.Add("L_UpperArm", {{-0.06f, -0.14f, -0.06f}, {0.06f, -0.08f, 0.06f}}, White);
        body.Add("Chest", {{-0.15f, 0.0f, -0.25f}, {0.15f, 0.26f, -0.11f}}, White);
        body.Add("Chest", {{-0.03f, 0.05f, -0.26f}, {0.03f, 0.21f, -0.245f}}, Red);
        body.Add("Chest", {{-0.08f, 0.1f, -0.26f}, {0.08f, 0.16f, -0.245f}}, Red);
        break;
    case SoldierKind::Deminer: // the detector's box on the back
        body.Add("Chest", {{-0.12f, 0.02f, -0.22f}, {0.12f, 0.22f, -0.11f}}, Metal);
        break;
    case SoldierKind::Sniper: // a camouflage cape over the shoulders
        body.Add("Chest", {{-0.22f, 0.12f, -0.14f}, {0.22f, 0.29f, 0.13f}}, Olive);
        break;
    default:
        break;
    }
}

// Built in the Head frame's space, so it is a rigid mesh moved by that frame's animation rather
// than skinned. The sniper returns early with a hat, so it gets no helmet, and the medic's cross
// goes only on the helmet's front.
XSourceMesh HeadGearMesh(SoldierKind kind) {
    XSourceMesh mesh = NewMesh("HeadGear");
    if (kind == SoldierKind::Sniper) { // a wide-brimmed field hat
        AddBox(mesh, {{-0.16f, 0.17f, -0.17f}, {0.16f, 0.19f, 0.17f}}, Olive);
        AddBox(mesh, {{-0.1f, 0.19f, -0.11f}, {0.1f, 0.26f, 0.11f}}, Olive);
        return mesh;
    }
    AddBox(mesh, {{-0.115f, 0.14f, -0.125f}, {0.115f, 0.27f, 0.125f}}, HeadGear);
    AddBox(mesh, {{-0.125f, 0.14f, -0.135f}, {0.125f, 0.16f, 0.135f}}, HeadGear); // rim
    if (kind == SoldierKind::Medic) {
        AddBox(mesh, {{-0.05f, 0.17f, 0.125f}, {0.05f, 0.25f, 0.13f}}, White);
        AddBox(mesh, {{-0.012f, 0.18f, 0.13f}, {0.012f, 0.24f, 0.135f}}, Red);
        AddBox(mesh, {{-0.035f, 0.2f, 0.13f}, {0.035f, 0.22f, 0.135f}}, Red);
    }
    return mesh;
}

// The weapon in the weapon frame's space: its muzzle toward +z.
XSourceMesh Weapon(SoldierKind kind) {
    XSourceMesh mesh = NewMesh("WeaponMesh");
    switch (kind) {
    case SoldierKind::RocketSoldier: // a launcher tube over the shoulder
        AddBox(mesh, {{0.02f, 0.14f, -0.55f}, {0.14f, 0.26f, 0.6f}}, Olive);
        AddBox(mesh, {{0.05f, 0.26f, -0.05f}, {0.11f, 0.31f, 0.1f}}, Metal); // sight
        AddBox(mesh, {{0.06f, 0.02f, 0.0f}, {0.1f, 0.14f, 0.05f}}, Metal);   // grip
        break;
    case SoldierKind::Medic: // a pistol
        AddBox(mesh, {{-0.02f, -0.02f, 0.0f}, {0.02f, 0.04f, 0.18f}}, Metal);
        AddBox(mesh, {{-0.018f, -0.1f, 0.0f}, {0.018f, -0.02f, 0.05f}}, Metal);
        break;
    case SoldierKind::Deminer: // a mine detector: a pole with a sensing plate at its end
        AddBox(mesh, {{-0.015f, -0.015f, -0.2f}, {0.015f, 0.015f, 0.9f}}, Metal);
        AddBox(mesh, {{-0.14f, -0.35f, 0.85f}, {0.14f, -0.32f, 1.1f}}, Olive);
        AddBox(mesh, {{-0.015f, -0.35f, 0.88f}, {0.015f, 0.0f, 0.92f}}, Metal);
        break;
    default: {
        const bool sniper = kind == SoldierKind::Sniper, carbine = kind == SoldierKind::Grenadier;
        const float barrel = sniper ? 1.05f : carbine ? 0.55f : 0.7f;
        AddBox(mesh, {{-0.025f, -0.03f, -0.32f}, {0.025f, 0.05f, -0.05f}}, sniper ? Wood : Metal); // stock
        AddBox(mesh, {{-0.03f, -0.04f, -0.05f}, {0.03f, 0.06f, 0.3f}}, Metal);                     // receiver
        AddBox(mesh, {{-0.012f, 0.0f, 0.3f}, {0.012f, 0.025f, barrel}}, Metal);                    // barrel
        AddBox(mesh, {{-0.02f, -0.2f, 0.1f}, {0.02f, -0.04f, 0.17f}}, Metal);                      // magazine
        AddBox(mesh, {{-0.02f, -0.04f, 0.3f}, {0.02f, 0.0f, 0.5f}}, sniper ? Wood : Gear);         // fore grip
        if (sniper)
            AddBox(mesh, {{-0.025f, 0.06f, -0.02f}, {0.025f, 0.11f, 0.3f}}, Metal); // scope
        break;
    }
    }
    return mesh;
}

// ---- Poses and animation sets ----

// Euler angles in degrees, about x (a positive angle swings a hanging limb backward and tips the body forward), y
// and z.
using Angles = Vec3;

// Turns maps a frame name to its angles, and Animation gives every frame left out of the map a
// zero rotation. Hips is the absolute position of the Hips frame, not an offset from its bind
// position.
struct Pose {
    std::map<std::string, Angles> Turns;
    Vec3 Hips{0, StandingHips, 0};

    // Replaces whatever angles the frame had, so it overrides the base pose's angles for that
    // frame.
    Pose& Set(const std::string& frame, float x, float y = 0, float z = 0) {
        Turns[frame] = {x, y, z};
        return *this;
    }
    // Adds onto the frame's current angles; operator[] inserts zero angles for a frame not yet
    // set, so Add on a new frame acts like Set.
    Pose& Add(const std::string& frame, float x, float y = 0, float z = 0) {
        Angles& a = Turns[frame];
        a = {a[0] + x, a[1] + y, a[2] + z};
        return *this;
    }
    // Raises or, with a negative value, lowers the hip height.
    Pose& Lift(float up) {
        Hips[1] += up;
        return *this;
    }
};

// Holding the weapon ready at the chest.
Pose Ready() {
    // Both arms are raised and bent forward to hold the weapon at the chest; legs and body stay at
    // zero.
    Pose p;
    p.Set("R_UpperArm", -35, 0, 10).Set("R_Forearm", -75).Set("L_UpperArm", -55, 0, -15).Set("L_Forearm", -55);
    return p;
}

// Keeps Ready's arms and lowers the hips from 0.95 to 0.56, with the right leg forward and bent
// and the left knee near the ground.
Pose Crouched() {
    Pose p = Ready();
    p.Hips[1] = 0.56f;
    p.Set("Spine", 18).Set("Head", -15);
    p.Set("R_Thigh", -80, 0, 4).Set("R_Calf", 125).Set("R_Foot", -45);
    p.Set("L_Thigh", -20, 0, -4).Set("L_Calf", 110).Set("L_Foot", 60);
    return p;
}

// Prone on the belly, propped on the elbows with the weapon level, head toward +z.
Pose Prone() {
    // The 90 degree turn of Hips tips the whole body forward onto the belly, with the hips 0.16
    // above the ground; the arms then turn far forward to prop the chest.
    Pose p;
    p.Hips = {0, 0.16f, 0};
    p.Set("Hips", 90).Set("Spine", -12).Set("Chest", -12).Set("Head", -55);
    p.Set("R_UpperArm", -125, 0, 10).Set("R_Forearm", -50).Set("L_UpperArm", -125, 0, -10).Set("L_Forearm", -50);
    p.Set("Weapon", -66);
    p.Set("R_Thigh", 0, 0, 8).Set("L_Thigh", 0, 0, -8).Set("R_Foot", 60).Set("L_Foot", 60);
    return p;
}

// Stance 0 is standing, 1 crouched and any other value prone, the same numbering StanceWords uses.
Pose Base(int stance) {
    return stance == 0 ? Ready() : stance == 1 ? Crouched() : Prone();
}

// Builds one half-angle quaternion per axis and joins them with the Hamilton product, z · y · x,
// so x is applied first. For 90 degrees about x alone the result is (0.7071, 0, 0, 0.7071).
std::array<float, 4> Quaternion(const Angles& a) {
    // Rotations about x, then y, then z, as x, y, z, w for row vectors.
    const auto axis = [](int which, float degrees) {
        const float h = degrees * Degree / 2;
        std::array<float, 4> q{0, 0, 0, std::cos(h)};
        q[size_t(which)] = std::sin(h);
        return q;
    };
    const auto multiply = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        return std::array<float, 4>{a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                                    a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                                    a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                                    a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    };
    return multiply(axis(2, a[2]), multiply(axis(1, a[1]), axis(0, a[0])));
}

// An animation set of the given poses at the given seconds: every frame is keyed in every pose, so that a set
// fully fixes the figure whichever set played before.
XAnimationSet Animation(const std::string& name, const std::vector<std::pair<float, Pose>>& keys, bool looped) {
    XAnimationSet set{name, {}};
    std::vector<Bone> frames(Bones, Bones + BoneCount);
    frames.push_back(WeaponFrame);
    for (const Bone& frame : frames) {
        XAnimation animation;
        animation.Frame = frame.Name;
        animation.Looped = looped;
        for (const auto& [time, pose] : keys) {
            const auto turn = pose.Turns.find(frame.Name);
            animation.RotationKeys.push_back(
                {time * Second, Quaternion(turn == pose.Turns.end() ? Angles{0, 0, 0} : turn->second)});
            animation.TranslationKeys.push_back(
                {time * Second, std::string(frame.Name) == "Hips" ? pose.Hips : frame.Offset});
        }
        set.Animations.push_back(animation);
    }
    return set;
}

// Indexed by the stance number that Base takes.
const char* const StanceWords[] = {"Stand", "Crouch", "Lay"};

// Phase runs 0 to 1 over a cycle, and the swings are added on top of the stance's base angles.
// Standing, at phase 0.25: s is 1 and c is 0, so the right thigh goes 32 degrees forward and the
// left 32 back, no calf bends, and the hips sink 0.03. Each calf bends only on its half of the
// cycle, through max(0, ±c).
Pose Walking(int stance, float phase) {
    Pose p = Base(stance);
    const float s = std::sin(phase * 2 * 3.14159265f), c = std::cos(phase * 2 * 3.14159265f);
    // Crawling draws the right knee up while s is positive and the left while it is negative, so
    // the knees alternate.
    if (stance == 2) { // crawling: knees drawn up by turns, the body rocking
        p.Add("R_Thigh", -25 * std::max(0.0f, s), 0, 20 * std::max(0.0f, s)).Add("R_Calf", 40 * std::max(0.0f, s));
        p.Add("L_Thigh", -25 * std::max(0.0f, -s), 0, -20 * std::max(0.0f, -s)).Add("L_Calf", 40 * std::max(0.0f, -s));
        p.Add("Hips", 0, 0, 4 * s).Add("R_UpperArm", 10 * s).Add("L_UpperArm", -10 * s);
        return p;
    }
    const float stride = stance == 0 ? 32.0f : 20.0f;
    p.Add("R_Thigh", -stride * s).Add("L_Thigh", stride * s);
    p.Add("R_Calf", 35 * std::max(0.0f, c)).Add("L_Calf", 35 * std::max(0.0f, -c));
    p.Add("Spine", 6).Lift(-0.03f * std::fabs(s));
    return p;
}

// A kick of 0 is the rest pose and 1 the recoil peak, which throws chest, weapon, forearm and head
// back.
Pose Firing(int stance, float kick) {
    Pose p = Base(stance);
    p.Add("Chest", -6 * kick).Add("Weapon", -8 * kick).Add("R_Forearm", -8 * kick).Add("Head", -4 * kick);
    return p;
}

// In runs 0 to 1. Variant 0 only lifts the chest, 1 also turns the head and neck about y, and 2
// sways the hips and spine sideways and nods the head.
Pose Breathing(int stance, float in, int variant) {
    Pose p = Base(stance);
    p.Add("Chest", 2 * in);
    if (variant == 1)
        p.Add("Head", 0, 35 * in).Add("Neck", 0, 10 * in);
    if (variant == 2)
        p.Add("Hips", 0, 0, 3 * in).Add("Spine", 0, 0, -3 * in).Add("Head", 8 * in);
    return p;
}

// Throwing overhand: the right arm goes back over the head and swings forward.
Pose Throwing(int stance, float step) {
    Pose p = Base(stance);
    if (step == 0)
        return p;
    if (step == 1)
        return p.Set("R_UpperArm", -160, 0, 20).Set("R_Forearm", -70).Add("Spine", -10).Add("Chest", 0, 20);
    return p.Set("R_UpperArm", -80, 0, 5).Set("R_Forearm", -5).Add("Spine", 10).Add("Chest", 0, -15);
}

// Kneeling with both hands at work on the ground in front.
Pose Working(float reach) {
    Pose p = Crouched();
    p.Add("Spine", 20 + 6 * reach).Add("Chest", 10);
    p.Set("R_UpperArm", -60 - 10 * reach, 0, 10).Set("R_Forearm", -20 + 10 * reach);
    p.Set("L_UpperArm", -50 + 10 * reach, 0, -10).Set("L_Forearm", -30 - 10 * reach);
    p.Set("Weapon", 70);
    return p;
}

// Lying on the back (toward -z) or front (+z) or side after a fall; raised by the engine's death offset.
Pose Fallen(int how, float drop) {
    Pose p;
    p.Hips = {0, 0.13f + drop, how == 1 ? 0.6f : -0.6f};
    if (how == 0) // on the back, arms thrown out
        p.Set("Hips", -90)
            .Set("R_UpperArm", -120, 0, 40)
            .Set("L_UpperArm", -110, 0, -50)
            .Set("R_Thigh", 10, 0, 8)
            .Set("L_Thigh", -15, 0, -10)
            .Set("L_Calf", 30)
            .Set("Head", -10);
    else if (how == 1) // face down
        p.Set("Hips", 90)
            .Set("Head", -40)
            .Set("R_UpperArm", -20, 0, 30)
            .Set("L_UpperArm", -160, 0, -20)
            .Set("R_Calf", 20)
            .Set("L_Thigh", -20, 0, -10)
            .Set("L_Calf", 50);
    else // on the side, curled
        p.Set("Hips", 0, 0, 90)
            .Set("Spine", 20)
            .Set("R_Thigh", -60)
            .Set("R_Calf", 70)
            .Set("L_Thigh", -40)
            .Set("L_Calf", 50)
            .Set("R_UpperArm", -70)
            .Set("L_UpperArm", -40)
            .Set("Head", 20);
    p.Set("Weapon", 40, 60);
    if (how == 2)
        p.Hips[2] = 0;
    return p;
}

// Three keys: the base stance raised by the drop, a middle pose partway to the ground, and the
// fallen pose. For a bullet death on the back, the hips turn −90 + 35 = −55 and stand at 0.13 +
// 0.98 + 0.35 = 1.46 at 0.45 s, then reach −90 and 1.11 at 0.9 s. A thrown death lifts higher,
// carries 2.5 times as far along z and is quicker.
XAnimationSet Death(const std::string& name, int stance, int how, float drop, bool thrown) {
    Pose start = Base(stance).Lift(drop);
    Pose middle = Fallen(how, drop);
    const float tip = how == 0 ? 35.0f : how == 1 ? -35.0f : 0.0f;
    middle.Add("Hips", tip, 0, how == 2 ? -40.0f : 0.0f).Lift(thrown ? 0.8f : 0.35f);
    if (thrown)
        middle.Hips[2] *= 2.5f;
    Pose last = Fallen(how, drop);
    if (thrown)
        last.Hips[2] *= 2.5f;
    return Animation(name, {{0, start}, {thrown ? 0.35f : 0.45f, middle}, {thrown ? 0.8f : 0.9f, last}}, false);
}

// The word puts the weapon into the set names, as "Shoot_Rifleman_Stand". Each stance gives a
// move, a shoot, one to three idles, a switch and a grenade throw, for 18 sets in all. Deaths and
// Operate follow, 28 sets in all.
std::vector<XAnimationSet> AnimationSets(const std::string& word) {
    std::vector<XAnimationSet> sets;
    for (int stance = 0; stance < 3; ++stance) {
        const std::string st = StanceWords[stance];
        const std::string weapon = "_" + word + "_" + st;
        // Moving: a stride cycle (a crawl lying down).
        std::vector<std::pair<float, Pose>> walk;
        // Walk keys come at ninths of the cycle from 0 to 1, and the phase-1 key matches phase 0,
        // so the loop closes. Standing, with 0.8 s, a key comes every 0.1 s.
        const float cycle = stance == 0 ? 0.8f : stance == 1 ? 1.0f : 1.6f;
        for (int k = 0; k <= 8; ++k)
            walk.push_back({cycle * float(k) / 8, Walking(stance, float(k) / 8)});
        sets.push_back(Animation(stance == 2 ? "Move_Lay" : "Move" + weapon, walk, true));
        sets.push_back(Animation(
            "Shoot" + weapon, {{0, Firing(stance, 0)}, {0.06f, Firing(stance, 1)}, {0.25f, Firing(stance, 0)}}, true));
        const int idles = stance == 0 ? 3 : stance == 1 ? 2 : 1;
        for (int variant = 0; variant < idles; ++variant)
            sets.push_back(Animation("Idle0" + std::to_string(variant + 1) + weapon,
                                     {{0, Breathing(stance, 0, variant)},
                                      {1.5f, Breathing(stance, 1, variant)},
                                      {3.0f, Breathing(stance, 0, variant)}},
                                     true));
        // Switching stance: from the one before into this one.
        const int from = stance == 0 ? 1 : stance == 1 ? 0 : 1;
        // The switch starts from crouching when entering standing or prone and from standing when
        // entering the crouch, over 0.5 s.
        sets.push_back(Animation("Switch_" + st, {{0, Base(from)}, {0.5f, Base(stance)}}, false));
        sets.push_back(Animation("Bomb_" + st,
                                 {{0, Throwing(stance, 0)},
                                  {0.35f, Throwing(stance, 1)},
                                  {0.55f, Throwing(stance, 2)},
                                  {0.9f, Throwing(stance, 0)}},
                                 false));
    }
    // Bullet deaths 1 to 3 fall on the back, front and side. Explosion deaths fall on the back,
    // face down, and on the back again, the third with a drop of 1.2.
    for (int n = 1; n <= 3; ++n) {
        sets.push_back(Death("Death0" + std::to_string(n) + "_Bullet_Stand", 0, n - 1, BulletDrop, false));
        sets.push_back(Death("Death0" + std::to_string(n) + "_Explosion_Stand", 0, n == 2 ? 1 : 0,
                             n == 3 ? 1.2f : ExplosionDrop, true));
    }
    sets.push_back(Death("Death01_Bullet_Crouch", 1, 2, BulletDrop, false));
    sets.push_back(Death("Death02_Bullet_Crouch", 1, 1, BulletDrop, false));
    sets.push_back(Death("Death01_Bullet_Lay", 2, 1, BulletDrop, false));
    sets.push_back(Animation("Operate", {{0, Working(0)}, {0.5f, Working(1)}, {1.0f, Working(0)}}, true));
    return sets;
}

// Recurses by scanning Bones for entries whose parent is this index, so BoneFrame(0) builds the
// whole skeleton with bind offsets as transforms.
XSourceFrame BoneFrame(int index) {
    XSourceFrame frame;
    frame.Name = Bones[index].Name;
    frame.Transform = Translation(Bones[index].Offset);
    for (int child = 0; child < BoneCount; ++child)
        if (Bones[child].Parent == index)
            frame.Children.push_back(BoneFrame(child));
    return frame;
}

// A small texture of the colour with a mottle of the given strength.
std::string MottledTexture(uint32_t colour, float strength, uint32_t seed) {
    constexpr uint32_t Size = 32;
    const std::vector<float> noise = TilingNoise(Size, 4, 3, seed);
    std::vector<uint32_t> pixels(noise.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const float shade = 1.0f + strength * (noise[i] - 0.5f) * 2.0f;
        uint32_t out = 0xFF000000u;
        for (int channel = 0; channel < 3; ++channel) {
            const float v = float((colour >> (8 * channel)) & 0xFF) * shade;
            out |= uint32_t(std::fmin(255.0f, std::fmax(0.0f, v))) << (8 * channel);
        }
        pixels[i] = out;
    }
    return WriteDds(Size, Size, pixels);
}

// Camouflage: blotches of three colours over the base, Vardane's woodland or Veved's slate. Veved's blotches are
// finer and broken into splinters.
std::string CamouflageTexture(Faction faction) {
    constexpr uint32_t Size = 64;
    const bool veved = faction == Faction::Veved;
    const std::vector<float> a = TilingNoise(Size, veved ? 8 : 4, 3, veved ? 303 : 101),
                             b = TilingNoise(Size, veved ? 11 : 5, 3, veved ? 404 : 202);
    const uint32_t colours[4] = {veved ? 0xFF2C3138u : 0xFF3B3A26u, veved ? 0xFF8C949Cu : 0xFF6B6440u,
                                 veved ? 0xFF46505Au : 0xFF2E4228u, veved ? 0xFF626C76u : 0xFF4F5E36u};
    std::vector<uint32_t> pixels(a.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = a[i] > 0.6f ? colours[0] : b[i] > 0.62f ? colours[1] : a[i] < 0.38f ? colours[2] : colours[3];
    return WriteDds(Size, Size, pixels);
}

// The model's materials in the side's dress.
void Dress(XSourceFrame& frame, Faction faction) {
    for (XSourceMesh& mesh : frame.Meshes)
        for (size_t m = 0; m < mesh.Materials.size() && m < MaterialCount; ++m)
            if (SideDressed(Material(m)))
                mesh.Materials[m] = TextureMaterial(Material(m), faction);
    for (XSourceFrame& child : frame.Children)
        Dress(child, faction);
}

} // namespace

std::string SoldierModelName(SoldierKind kind, Faction faction) {
    // Indexed by the kind's integer value, so this order must follow SoldierKind's.
    static const char* const names[] = {"rifleman", "grenadier", "rocket_soldier", "sniper", "medic", "deminer"};
    return DressedModel(std::string(names[int(kind)]) + ".x", faction);
}

// The skinned body frame and the skeleton are siblings under the root. The head gear and the
// weapon frame are found by name in the skeleton, so they can only be added after BoneFrame(0) is
// pushed. Dress runs last so every mesh gets the faction's materials.
XSourceFile SoldierKindModel(SoldierKind kind, Faction faction) {
    Body body;
    BuildBody(body, kind);

    XSourceFrame root;
    root.Name = "Soldier";
    XSourceFrame bodyFrame;
    bodyFrame.Name = "BodyFrame";
    bodyFrame.Meshes.push_back(body.Mesh);
    root.Children.push_back(bodyFrame);
    root.Children.push_back(BoneFrame(0));
    FindXFrame(root, "Head")->Meshes.push_back(HeadGearMesh(kind));
    XSourceFrame weapon;
    weapon.Name = WeaponFrame.Name;
    weapon.Transform = Translation(WeaponFrame.Offset);
    weapon.Meshes.push_back(Weapon(kind));
    FindXFrame(root, "Chest")->Children.push_back(weapon);
    Dress(root, faction);

    XSourceFile file;
    file.Frames.push_back(root);
    // Only the rocket soldier's sets are named "Rocket"; every other kind uses the "Rifleman"
    // names.
    file.AnimationSets = AnimationSets(kind == SoldierKind::RocketSoldier ? "Rocket" : "Rifleman");
    return file;
}

// Writes every kind up to Deminer for each of the two factions, then Veved's three dressed
// textures, the base textures under their plain names, and a 4×4 specular map per material. A
// dressed material's map is also written under its Veved name.
std::vector<std::pair<std::string, std::string>> SoldierModelFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const Faction faction : {Faction::Vardane, Faction::Veved})
        for (int kind = 0; kind <= int(SoldierKind::Deminer); ++kind)
            files.emplace_back("Models/" + SoldierModelName(SoldierKind(kind), faction),
                               WriteXFile(SoldierKindModel(SoldierKind(kind), faction), XEncoding::CompressedBinary));
    const std::pair<Material, std::string> veved[] = {{Uniform, CamouflageTexture(Faction::Veved)},
                                                      {HeadGear, MottledTexture(0x48505A, 0.2f, 15)},
                                                      {Olive, MottledTexture(0x4E555C, 0.18f, 16)}};
    for (const auto& [material, bytes] : veved)
        files.emplace_back("Textures/Anim/" + TextureName(material, Faction::Veved) + ".dds", bytes);
    const std::pair<Material, std::string> textures[] = {
        {Uniform, CamouflageTexture(Faction::Vardane)}, {Skin, MottledTexture(0xD0A07C, 0.06f, 7)},
        {Gear, MottledTexture(0x2E2A22, 0.15f, 8)},     {White, MottledTexture(0xE8E8E0, 0.04f, 9)},
        {Red, MottledTexture(0xB01818, 0.05f, 10)},     {HeadGear, MottledTexture(0x3F4A2C, 0.2f, 11)},
        {Metal, MottledTexture(0x30302E, 0.1f, 12)},    {Wood, MottledTexture(0x6A4424, 0.2f, 13)},
        {Olive, MottledTexture(0x55562F, 0.18f, 14)},
    };
    for (const auto& [material, bytes] : textures)
        files.emplace_back(std::string("Textures/Anim/") + TextureNames[material] + ".dds", bytes);
    // The specular maps the engine loads beside each material's texture: metal shines, cloth, skin and wood hardly.
    for (uint32_t m = 0; m < MaterialCount; ++m) {
        const uint32_t level = m == Metal ? 0x70 : m == HeadGear ? 0x30 : 0x14;
        // Multiplying the level by 0x010101 copies it into all three colour bytes, so 0x30 becomes
        // the grey 0xFF303030.
        const std::string spec = WriteDds(4, 4, std::vector<uint32_t>(16, 0xFF000000u | level * 0x010101u));
        files.emplace_back("Textures/Anim/" + TextureName(Material(m), Faction::Vardane) + "-spec.dds", spec);
        if (SideDressed(Material(m)))
            files.emplace_back("Textures/Anim/" + TextureName(Material(m), Faction::Veved) + "-spec.dds", spec);
    }
    return files;
}

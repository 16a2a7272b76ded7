/*
 * Builds in-memory .x scenes: a plain box, and a soldier figure skinned to a bone hierarchy with
 * four animation sets. Skeleton lists the bones in a flat array with parent indices, offsets and
 * boxes. BoneFrame turns that array into nested frames that only translate. SoldierXModel places
 * each bone's box at its bind-pose world position and weights its eight corners to that bone.
 * AnimationSets keys rotations to bones found by name. Every parent must come before its children
 * in the array, because world positions are summed in one forward pass.
 */
#include "tools/content/models/XFileModels.h"

#include <cmath>

namespace {

// Corners are relative to a bone's origin while stored in Bone::Shape, and are moved into world
// space by SoldierXModel.
struct Box {
    std::array<float, 3> Min, Max;
};

// The translation goes in elements 12 to 14, the last row, which is where a matrix for row vectors
// keeps it.
std::array<float, 16> Translation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

struct Bone {
    std::string Name;
    // Index of the parent bone in the list, or -1 for the root. Every parent comes earlier in the
    // list than its children.
    int Parent;
    std::array<float, 3> Offset; // from the parent's origin
    Box Shape;                   // around the bone's origin
    // 0 picks the uniform material and 1 the skin material, in the order SoldierXModel gives its
    // mesh's materials.
    uint32_t Material;
};

std::vector<Bone> Skeleton() {
    std::vector<Bone> bones = {
        {"Hips", -1, {0, 1.0f, 0}, {{-0.15f, -0.1f, -0.1f}, {0.15f, 0.1f, 0.1f}}, 0},
        {"Spine1", 0, {0, 0.1f, 0}, {{-0.14f, 0, -0.09f}, {0.14f, 0.15f, 0.09f}}, 0},
        {"Spine2", 1, {0, 0.15f, 0}, {{-0.15f, 0, -0.1f}, {0.15f, 0.15f, 0.1f}}, 0},
        {"Spine3", 2, {0, 0.15f, 0}, {{-0.17f, 0, -0.1f}, {0.17f, 0.12f, 0.1f}}, 0},
        {"Neck", 3, {0, 0.12f, 0}, {{-0.04f, 0, -0.04f}, {0.04f, 0.08f, 0.04f}}, 1},
        {"Head", 4, {0, 0.08f, 0}, {{-0.09f, 0, -0.1f}, {0.09f, 0.22f, 0.1f}}, 1},
    };
    // Six trunk bones plus 18 per side (clavicle, upper arm, forearm, hand, ten finger bones,
    // thigh, calf, foot, toe) make 42. The left side is built first, so its clavicle is bone 6 and
    // its thigh bone 20; the right side's are 24 and 38.
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.0f : -1.0f;
        const std::string prefix = side == 0 ? "L_" : "R_";
        // Boxes that run along +x on the left run along -x on the right.
        auto along = [s](float from, float to, float half, float depth) {
            // For example, along(0, 0.28, 0.05, 0.05) spans x from 0 to 0.28 on the left and from
            // -0.28 to 0 on the right. Mirroring this way keeps Min below Max.
            return s > 0 ? Box{{from, -half, -depth}, {to, half, depth}}
                         : Box{{-to, -half, -depth}, {-from, half, depth}};
        };
        // Each index is read before the push, so later bones can name this one as their parent by
        // position.
        const int clavicle = int(bones.size());
        bones.push_back({prefix + "Clavicle", 3, {0.05f * s, 0.1f, 0}, along(0, 0.12f, 0.04f, 0.04f), 0});
        bones.push_back({prefix + "UpperArm", clavicle, {0.12f * s, 0, 0}, along(0, 0.28f, 0.05f, 0.05f), 0});
        bones.push_back({prefix + "Forearm", clavicle + 1, {0.28f * s, 0, 0}, along(0, 0.25f, 0.04f, 0.04f), 0});
        bones.push_back({prefix + "Hand", clavicle + 2, {0.25f * s, 0, 0}, along(0, 0.08f, 0.02f, 0.04f), 1});
        const int hand = clavicle + 3;
        for (int finger = 0; finger < 5; ++finger) {
            const std::string name = prefix + "Finger" + std::to_string(finger);
            const int first = int(bones.size());
            // The first joint of each finger sits 0.08 out from the hand. Its z of -0.03 + 0.015 *
            // finger spreads the five fingers at -0.03, -0.015, 0, 0.015 and 0.03.
            bones.push_back(
                {name + "1", hand, {0.08f * s, 0, -0.03f + 0.015f * finger}, along(0, 0.04f, 0.01f, 0.006f), 1});
            bones.push_back({name + "2", first, {0.04f * s, 0, 0}, along(0, 0.03f, 0.008f, 0.005f), 1});
        }
        const int thigh = int(bones.size());
        // Leg boxes hang down from their origins, and each child starts at -0.42, the bottom of
        // its parent's box, so the segments meet. The thigh hangs from the hips, not from the
        // spine.
        bones.push_back({prefix + "Thigh", 0, {0.1f * s, -0.05f, 0}, {{-0.06f, -0.42f, -0.06f}, {0.06f, 0, 0.06f}}, 0});
        bones.push_back({prefix + "Calf", thigh, {0, -0.42f, 0}, {{-0.05f, -0.42f, -0.05f}, {0.05f, 0, 0.05f}}, 0});
        bones.push_back({prefix + "Foot", thigh + 1, {0, -0.42f, 0}, {{-0.05f, -0.08f, -0.05f}, {0.05f, 0, 0.12f}}, 0});
        bones.push_back(
            {prefix + "Toe", thigh + 2, {0, -0.06f, 0.12f}, {{-0.05f, -0.02f, 0}, {0.05f, 0.02f, 0.06f}}, 0});
    }
    return bones;
}

// Recursive. Each call scans the whole list for bones whose parent is this index, so children keep
// list order. Each frame carries only its offset, as a translation.
XSourceFrame BoneFrame(const std::vector<Bone>& bones, int index) {
    XSourceFrame frame;
    frame.Name = bones[size_t(index)].Name;
    const auto& offset = bones[size_t(index)].Offset;
    frame.Transform = Translation(offset[0], offset[1], offset[2]);
    for (size_t child = 0; child < bones.size(); ++child)
        if (bones[child].Parent == index)
            frame.Children.push_back(BoneFrame(bones, int(child)));
    return frame;
}

// Alpha is fixed at 1, power at 8 and specular at a grey of 0.2. Emissive keeps its default.
XMaterial Coloured(float r, float g, float b, const std::string& texture) {
    XMaterial material;
    material.Diffuse = {r, g, b, 1};
    material.Power = 8;
    material.Specular = {0.2f, 0.2f, 0.2f};
    material.TextureFile = texture;
    return material;
}

// Rotation about a unit axis, as x, y, z, w for row vectors.
std::array<float, 4> Rotation(float x, float y, float z, float angle) {
    // Uses the half angle. For example, an angle of 0.08 about x gives (sin 0.04, 0, 0, cos 0.04).
    const float s = std::sin(angle / 2);
    return {x * s, y * s, z * s, std::cos(angle / 2)};
}

// One animated bone: rotations about an axis at the given ticks, with the bone's own offset kept.
XAnimation Swing(const Bone& bone, std::array<float, 3> axis, std::vector<std::pair<float, float>> angles) {
    XAnimation animation;
    animation.Frame = bone.Name;
    // Each rotation key gets a translation key at the same time, so both key lists have equal
    // length and matching times.
    for (const auto& [time, angle] : angles) {
        animation.RotationKeys.push_back({time, Rotation(axis[0], axis[1], axis[2], angle)});
        animation.TranslationKeys.push_back({time, bone.Offset});
    }
    return animation;
}

// Returns the first bone, the hips, when no name matches.
const Bone& Named(const std::vector<Bone>& bones, const std::string& name) {
    for (const Bone& bone : bones)
        if (bone.Name == name)
            return bone;
    return bones.front();
}

std::vector<XAnimationSet> AnimationSets(const std::vector<Bone>& bones) {
    // Key times are counted in these ticks, so the idle keys run from 0 to 9600 and one walk cycle
    // lasts 4800.
    constexpr float second = 4800;
    XAnimationSet idle{"Idle", {}};
    // Idle: the middle spine tilts about x up to 0.08 and back, while the head turns about y
    // between -0.2 and 0.2.
    idle.Animations.push_back(Swing(Named(bones, "Spine2"), {1, 0, 0}, {{0, 0}, {second, 0.08f}, {2 * second, 0}}));
    idle.Animations.push_back(
        Swing(Named(bones, "Head"), {0, 1, 0}, {{0, -0.2f}, {second, 0.2f}, {2 * second, -0.2f}}));

    XAnimationSet move{"Move", {}};
    for (const char* side : {"L_", "R_"}) {
        // The left limbs start at +0.5 (thigh) and +0.4 (arm), the right limbs at the negatives,
        // so the sides swing in opposite phase. Each calf bends to 0.6 only at the quarter mark.
        const float phase = side[0] == 'L' ? 1.0f : -1.0f;
        move.Animations.push_back(Swing(Named(bones, std::string(side) + "Thigh"), {1, 0, 0},
                                        {{0, 0.5f * phase}, {second / 2, -0.5f * phase}, {second, 0.5f * phase}}));
        move.Animations.push_back(Swing(Named(bones, std::string(side) + "Calf"), {1, 0, 0},
                                        {{0, 0}, {second / 4, 0.6f}, {second / 2, 0}, {second, 0}}));
        move.Animations.push_back(Swing(Named(bones, std::string(side) + "UpperArm"), {0, 1, 0},
                                        {{0, 0.4f * phase}, {second / 2, -0.4f * phase}, {second, 0.4f * phase}}));
    }

    XAnimationSet fire{"Fire", {}};
    // Fire: by a quarter cycle the right upper arm has turned to -1.2 about z, the forearm to 1.0
    // about y and each first finger joint to 1.2. All hold those angles until the half-cycle key.
    fire.Animations.push_back(
        Swing(Named(bones, "R_UpperArm"), {0, 0, 1}, {{0, 0}, {second / 4, -1.2f}, {second / 2, -1.2f}}));
    fire.Animations.push_back(
        Swing(Named(bones, "R_Forearm"), {0, 1, 0}, {{0, 0}, {second / 4, 1.0f}, {second / 2, 1.0f}}));
    for (int finger = 0; finger < 5; ++finger)
        fire.Animations.push_back(Swing(Named(bones, "R_Finger" + std::to_string(finger) + "1"), {0, 0, 1},
                                        {{0, 0}, {second / 4, 1.2f}, {second / 2, 1.2f}}));

    XAnimationSet die{"Die", {}};
    // Die: the hips tip to -1.4 within the first second and settle at -1.5, while the spine bends
    // 0.3 and eases back to 0.2.
    die.Animations.push_back(Swing(Named(bones, "Hips"), {1, 0, 0}, {{0, 0}, {second, -1.4f}, {2 * second, -1.5f}}));
    die.Animations.push_back(Swing(Named(bones, "Spine2"), {1, 0, 0}, {{0, 0}, {second, 0.3f}, {2 * second, 0.2f}}));
    // Swing leaves Looped unset, so every animation's Looped is set here, by set.
    for (XAnimationSet* set : {&idle, &move})
        for (XAnimation& animation : set->Animations)
            animation.Looped = true;
    for (XAnimationSet* set : {&fire, &die})
        for (XAnimation& animation : set->Animations)
            animation.Looped = false;
    return {idle, move, fire, die};
}

} // namespace

// AddXBox also writes normals and texture coordinates; clearing them leaves only positions and
// faces. With no materials, no face materials are recorded. The box is 2 wide and 2 deep and
// stands on y = 0.
XSourceFile RigidXModel() {
    XSourceMesh mesh;
    mesh.Name = "Crate";
    AddXBox(mesh, {-1, 0, -1}, {1, 2, 1}, 0);
    mesh.Normals.clear();
    mesh.NormalFaces.clear();
    mesh.TexCoords.clear();
    XSourceFrame frame;
    frame.Name = "CrateFrame";
    frame.Meshes.push_back(mesh);
    XSourceFile file;
    file.Frames.push_back(frame);
    return file;
}

XSourceFile SoldierXModel() {
    const std::vector<Bone> bones = Skeleton();
    // World positions of the bones in the bind pose (the frames only translate).
    std::vector<std::array<float, 3>> world(bones.size());
    // A single forward pass works because each parent's world position is already known. For
    // example, the head is at y = 1.0 + 0.1 + 0.15 + 0.15 + 0.12 + 0.08 = 1.6.
    for (size_t i = 0; i < bones.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            world[i][size_t(axis)] = bones[i].Offset[size_t(axis)] +
                                     (bones[i].Parent < 0 ? 0 : world[size_t(bones[i].Parent)][size_t(axis)]);

    XSourceMesh body;
    body.Name = "Body";
    // The materials are set before any box is added, so AddXBox records a face material for every
    // face.
    body.Materials = {Coloured(0.35f, 0.42f, 0.25f, "Textures\\soldier.tga"),
                      Coloured(0.85f, 0.65f, 0.5f, "Textures\\skin.tga")};
    for (size_t i = 0; i < bones.size(); ++i) {
        Box box = bones[i].Shape;
        for (int axis = 0; axis < 3; ++axis) {
            box.Min[size_t(axis)] += world[i][size_t(axis)];
            box.Max[size_t(axis)] += world[i][size_t(axis)];
        }
        // This is the vertex index where this bone's eight corners will start.
        const uint32_t first = uint32_t(body.Positions.size() / 3);
        AddXBox(body, box.Min, box.Max, bones[i].Material);
        XSkinWeights skin;
        skin.Bone = bones[i].Name;
        // Moves a vertex from bind-pose world space into the bone's own space; it is the inverse
        // of the bone's world translation.
        skin.Offset = Translation(-world[i][0], -world[i][1], -world[i][2]);
        for (uint32_t corner = 0; corner < 8; ++corner) {
            skin.Vertices.push_back(first + corner);
            skin.Weights.push_back(1.0f);
        }
        // One skin entry is added per bone, in bone order. That makes Skin[i] below bone i's entry
        // and Skin[0] the hips'.
        body.Skin.push_back(skin);
    }
    // The upper corners of each thigh box follow the hips by half, so the joint bends smoothly.
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].Name.find("Thigh") == std::string::npos)
            continue;
        XSkinWeights& thigh = body.Skin[i];
        // Corners whose index has the 2 bit set take max y, which is the top of a thigh box
        // spanning -0.42 to 0. Half of each corner's weight moves to the hips, so the two weights
        // still sum to 1.
        for (uint32_t corner : {2u, 3u, 6u, 7u}) {
            thigh.Weights[corner] = 0.5f;
            body.Skin[0].Vertices.push_back(thigh.Vertices[corner]);
            body.Skin[0].Weights.push_back(0.5f);
        }
    }

    XSourceMesh helmet;
    helmet.Name = "Helmet";
    helmet.Materials = {Coloured(0.2f, 0.3f, 0.15f, "Textures\\helmet.tga")};
    // Coordinates are in the Head frame's space. The head box spans y from 0 to 0.22, so the
    // slightly wider helmet, at 0.15 to 0.27, covers its top.
    AddXBox(helmet, {-0.11f, 0.15f, -0.12f}, {0.11f, 0.27f, 0.12f}, 0);

    XSourceFrame root;
    root.Name = "Soldier";
    XSourceFrame bodyFrame;
    bodyFrame.Name = "BodyFrame";
    bodyFrame.Meshes.push_back(body);
    root.Children.push_back(bodyFrame);
    // The body mesh sits in world space in its own frame, beside the bone hierarchy rather than
    // inside it; the bones move it only through the skin weights.
    root.Children.push_back(BoneFrame(bones, 0));
    // The helmet is hung on the Head frame itself, so it follows that frame's transform directly,
    // with no weights.
    FindXFrame(root, "Head")->Meshes.push_back(helmet);

    XSourceFile file;
    file.Frames.push_back(root);
    file.AnimationSets = AnimationSets(bones);
    return file;
}

uint32_t AddXBox(XSourceMesh& mesh, const std::array<float, 3>& min, const std::array<float, 3>& max,
                 uint32_t material) {
    // Bits 1, 2 and 4 of a corner index pick max x, y and z; for example, corner 5 is (max x, min
    // y, max z). Texture u is 1 at max x, and v is 0 at max y.
    const uint32_t first = uint32_t(mesh.Positions.size() / 3);
    for (int corner = 0; corner < 8; ++corner) {
        mesh.Positions.push_back(corner & 1 ? max[0] : min[0]);
        mesh.Positions.push_back(corner & 2 ? max[1] : min[1]);
        mesh.Positions.push_back(corner & 4 ? max[2] : min[2]);
        mesh.TexCoords.push_back(corner & 1 ? 1.0f : 0.0f);
        mesh.TexCoords.push_back(corner & 2 ? 0.0f : 1.0f);
    }
    // Corners of each face in clockwise order seen from outside (left-handed, y up, z into the screen).
    static const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                         {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
    static const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    // Each face appends its own normal, so one box adds six normals. Taking the index from the
    // current size lets boxes be appended to a mesh that already has some.
    for (int face = 0; face < 6; ++face) {
        const uint32_t normal = uint32_t(mesh.Normals.size() / 3);
        mesh.Normals.insert(mesh.Normals.end(), normals[face], normals[face] + 3);
        mesh.Faces.push_back(
            {first + faces[face][0], first + faces[face][1], first + faces[face][2], first + faces[face][3]});
        mesh.NormalFaces.push_back({normal, normal, normal, normal});
        // Face materials are recorded only if materials already exist, so a mesh's materials must
        // be set before its boxes are added.
        if (!mesh.Materials.empty())
            mesh.FaceMaterials.push_back(material);
    }
    return first;
}

// Searches depth first, checking a frame before its children, and returns the first match.
XSourceFrame* FindXFrame(XSourceFrame& frame, const std::string& name) {
    if (frame.Name == name)
        return &frame;
    for (XSourceFrame& child : frame.Children)
        if (XSourceFrame* found = FindXFrame(child, name))
            return found;
    return nullptr;
}

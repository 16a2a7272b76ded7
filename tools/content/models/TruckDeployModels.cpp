#include "tools/content/models/TruckDeployModels.h"

#include "tools/content/models/ModelBuilder.h"
#include "tools/content/models/VehicleModels.h"

#include <cmath>

namespace {

using P = Paint;

constexpr float Ticks = 4800.0f;
constexpr float TruckDegree = 3.14159265f / 180.0f;

// A leg's hinge stands this far out from the truck's centre line and this high; the leg reaches this far from its
// hinge to its ankle, where the foot plate turns back to stay level, so that swung out by this angle from straight
// down the plate stands on the ground.
constexpr float HingeOut = 1.32f, HingeHeight = 0.9f, LegReach = 1.15f, FootHalfHeight = 0.05f;
const float Planted = std::acos((HingeHeight - FootHalfHeight) / LegReach) / TruckDegree;
// Folded, a leg stands nearly straight up along the truck's side; halfway it reaches out level.
constexpr float Folded = 175.0f, Level = 100.0f;

// The leg around its hinge, hanging straight down to its ankle: the hinge barrel, the strut and the ram's rod.
ModelBuilder Leg() {
    ModelBuilder m;
    m.Prism(2, {0, 0, 0}, 0.1f, -0.13f, 0.13f, 8, P::Steel);
    m.Box({-0.08f, -LegReach, -0.08f}, {0.08f, 0.0f, 0.08f}, P::DarkOlive);
    m.Box({-0.05f, -LegReach + 0.1f, -0.1f}, {0.05f, -0.35f, -0.08f}, P::Steel);
    return m;
}

// The foot plate around the ankle.
ModelBuilder Foot() {
    ModelBuilder m;
    m.Box({-0.22f, -FootHalfHeight, -0.22f}, {0.22f, FootHalfHeight, 0.22f}, P::Steel);
    return m;
}

std::array<float, 4> RotationAboutZ(float degrees) {
    const float half = degrees * TruckDegree / 2.0f;
    return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

// The same rotation as a matrix for row vectors, then moved to the hinge.
std::array<float, 16> HingeMatrix(float degrees, const std::array<float, 3>& hinge) {
    const float c = std::cos(degrees * TruckDegree), s = std::sin(degrees * TruckDegree);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, hinge[0], hinge[1], hinge[2], 1};
}

// The anti-aircraft truck's travelling load: the tarpaulin over the gun and its barrels, and the cradle that holds
// the barrels with the ready ammunition beside it.
ModelBuilder GunTarpaulin() {
    ModelBuilder m;
    m.Tapered({-0.75f, 1.0f, -1.75f}, {0.75f, 1.98f, -0.35f}, 0.12f, 0.12f, P::Canvas);
    m.Box({-0.34f, 1.48f, -0.4f}, {0.34f, 1.74f, 1.2f}, P::Canvas);
    return m;
}

ModelBuilder BarrelCradle() {
    ModelBuilder m;
    m.Box({-0.06f, 1.0f, 1.2f}, {0.06f, 1.48f, 1.32f}, P::Steel);
    m.Box({-0.38f, 1.44f, 1.18f}, {0.38f, 1.5f, 1.34f}, P::Steel);
    for (float x : {-0.38f, 0.32f})
        m.Box({x, 1.5f, 1.18f}, {x + 0.06f, 1.62f, 1.34f}, P::Steel);
    for (float x : {-1.1f, 0.45f})
        m.Box({x, 1.0f, -2.9f}, {x + 0.65f, 1.35f, -2.2f}, P::DarkOlive);
    return m;
}

// The sentry truck's load: the canvas over its cannon and the cannon's barrel for the road, which deploying takes off,
// so that the cannon shows once it is ready to fire; and the sentry guns' rocket pods crated on the bed with their
// tripods bundled between.
ModelBuilder SentryParts() {
    ModelBuilder m;
    m.Tapered({-0.68f, 1.0f, -1.7f}, {0.68f, 1.95f, -0.4f}, 0.12f, 0.12f, P::Canvas);
    m.Box({-0.2f, 1.42f, -0.45f}, {0.2f, 1.78f, 0.85f}, P::Canvas);
    for (float x : {-1.05f, 0.35f}) {
        m.Box({x, 1.0f, 0.05f}, {x + 0.7f, 1.42f, 1.4f}, P::Olive);
        m.Box({x + 0.2f, 1.42f, 0.4f}, {x + 0.5f, 1.43f, 1.05f}, P::White); // stencil
    }
    for (float x : {-0.12f, 0.0f, 0.12f})
        m.Prism(2, {x, 1.08f, 0}, 0.05f, -0.2f, 1.4f, 6, P::Steel);
    return m;
}

// The carrier's helicopter as it stands on the deck's mark, its rotor's blades along the deck over its hub.
ModelBuilder ParkedHelicopter() {
    ModelBuilder m;
    m.Append(MiniHelicopterModel(), {0.0f, 1.15f, -0.5f});
    m.Box({-0.13f, 2.38f, -2.2f}, {0.13f, 2.42f, 1.4f}, P::DarkOlive);
    return m;
}

ModelBuilder LayerModel(const std::string& layer) {
    if (layer == "Mesh_Truck_AA_bez_tockova_Layer2")
        return GunTarpaulin();
    if (layer == "Mesh_Truck_AA_bez_tockova_Layer3")
        return BarrelCradle();
    if (layer == "Mesh_ATparts_for_SENTRY_2")
        return SentryParts();
    return ParkedHelicopter();
}

} // namespace

const std::vector<TruckDeploy>& TruckDeploys() {
    static const std::vector<TruckDeploy> trucks = {
        {"HeliCarrierTruck", "carrier_truck_deploy.x", "", {"Mesh_truck_vtol_ucav_Layer3"}},
        {"UplinkTruck", "uplink_truck_deploy.x", "", {}},
        {"AntiAircraftTruck",
         "flak_truck_deploy.x",
         "FlakTurret",
         {"Mesh_Truck_AA_bez_tockova_Layer2", "Mesh_Truck_AA_bez_tockova_Layer3"}},
        {"PowerTruck", "power_truck_deploy.x", "", {}},
        {"SentryTruck", "sentry_truck_deploy.x", "SentryTurret", {"Mesh_ATparts_for_SENTRY_2"}},
    };
    return trucks;
}

XSourceFile TruckDeployModel(const TruckDeploy& truck, Faction faction) {
    const std::string atlas = AtlasImage(faction);
    XSourceFrame root;
    root.Name = "Deploy";
    XAnimationSet deploy{"Deploy", {}};
    const XSourceMesh leg = Leg().XMesh("Leg", atlas), foot = Foot().XMesh("Foot", atlas);
    const std::array<float, 3> ankle = {0.0f, -LegReach, 0.0f};
    const struct {
        const char* Name;
        float Side, Z;
    } legs[] = {{"LegFrontLeft", -1, 1.0f},
                {"LegFrontRight", 1, 1.0f},
                {"LegRearLeft", -1, -2.75f},
                {"LegRearRight", 1, -2.75f}};
    for (const auto& l : legs) {
        const std::array<float, 3> hinge = {l.Side * HingeOut, HingeHeight, l.Z};
        XSourceFrame frame;
        frame.Name = l.Name;
        // Turning about z swings a hanging leg toward +x: the left legs swing the other way.
        frame.Transform = HingeMatrix(l.Side * Folded, hinge);
        frame.Meshes.push_back(leg);
        XSourceFrame footFrame;
        footFrame.Name = std::string(l.Name) + "Foot";
        footFrame.Transform = HingeMatrix(-l.Side * Folded, ankle);
        footFrame.Meshes.push_back(foot);
        frame.Children.push_back(footFrame);
        root.Children.push_back(frame);
        XAnimation swing, level;
        swing.Frame = l.Name;
        level.Frame = footFrame.Name;
        swing.Looped = level.Looped = false;
        const std::pair<float, float> keys[] = {
            {0.0f, Folded}, {DeploySwingSeconds * 0.5f, Level}, {DeploySwingSeconds, Planted}};
        for (const auto& [seconds, degrees] : keys) {
            swing.RotationKeys.push_back({seconds * Ticks, RotationAboutZ(l.Side * degrees)});
            swing.TranslationKeys.push_back({seconds * Ticks, hinge});
            level.RotationKeys.push_back({seconds * Ticks, RotationAboutZ(-l.Side * degrees)});
            level.TranslationKeys.push_back({seconds * Ticks, ankle});
        }
        deploy.Animations.push_back(swing);
        deploy.Animations.push_back(level);
    }
    XSourceFrame load;
    load.Name = "Load";
    for (const std::string& layer : truck.Layers)
        load.Meshes.push_back(LayerModel(layer).XMesh(layer, atlas));
    if (!load.Meshes.empty())
        root.Children.push_back(load);
    XSourceFile file;
    file.Frames.push_back(root);
    file.AnimationSets.push_back(deploy);
    file.TicksPerSecond = uint32_t(Ticks);
    return file;
}

std::vector<std::pair<std::string, std::string>> TruckDeployModelFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const Faction faction : {Faction::Vardane, Faction::Veved})
        for (const TruckDeploy& truck : TruckDeploys())
            files.emplace_back("Models/" + DressedModel(truck.Model, faction),
                               WriteXFile(TruckDeployModel(truck, faction), XEncoding::CompressedBinary));
    return files;
}

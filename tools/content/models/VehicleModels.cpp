/*
 * Builds the vehicle, aircraft, sentry and bunker models out of boxes, prisms, tapered blocks and
 * a cone, and lists where their separate moving parts and guns attach. Each builder in the
 * anonymous namespace returns a ModelBuilder in its own space, with y up and the front toward +z
 * (headlamps, glacis and barrels face +z), and the trucks grow from the shared TruckBase, CargoBed
 * or FlatbedTruck. VehicleParts places the part models on their bodies and names the weapon a part
 * carries, WeaponMounts places those weapons on their parts, and VehicleModelFiles writes every
 * model as a .jxo file once for each side's dress.
 */
#include "tools/content/models/VehicleModels.h"

namespace {

// Part kinds written into the VehiclePart entries below; the numbers are passed on unchanged, each
// name tagging the parts of that sort.
constexpr int32_t Wheel = 129, SteeringWheel = 130, Caterpillar = 131, Dome = 133, VerticalPropeller = 136,
                  HorizontalPropeller = 137;

using P = Paint;

// ---- Wheels and tracks ----

ModelBuilder RoadWheel(float radius, float width) {
    // As these calls use it, a Prism's first argument picks the axis it runs along (0 x, 1 y, 2 z)
    // and the two floats after the radius give its extent on that axis; here the tyre spans the
    // width about the origin, so a wheel placed at a height equal to its radius stands on the
    // ground, as the jeep wheel of radius 0.38 does at y 0.38.
    ModelBuilder m;
    m.Prism(0, {0, 0, 0}, radius, -width / 2, width / 2, 12, P::Rubber);
    // The hub, half the radius, reaches 0.02 past each tyre face so it shows proud of the rubber.
    m.Prism(0, {0, 0, 0}, radius * 0.5f, -width / 2 - 0.02f, width / 2 + 0.02f, 8, P::Steel);
    return m;
}

ModelBuilder TankTrack() {
    ModelBuilder m;
    // Bottom and top runs of the track; the end prisms at z ±2.3 close them off as drive and idler
    // wheels. The model is centred on x and placed at x ±1.2, so it covers 0.9 to 1.5 on each
    // side, under the hull's ±1.5 fenders.
    m.Box({-0.3f, 0.08f, -2.45f}, {0.3f, 0.22f, 2.45f}, P::Rubber);
    m.Box({-0.3f, 0.72f, -2.35f}, {0.3f, 0.86f, 2.35f}, P::Rubber);
    m.Prism(0, {0, 0.52f, 2.3f}, 0.34f, -0.3f, 0.3f, 10, P::Rubber);
    m.Prism(0, {0, 0.5f, -2.3f}, 0.32f, -0.3f, 0.3f, 10, P::Rubber);
    // Five road wheels at z -1.8, -0.9, 0, 0.9 and 1.8, at ±0.34 slightly wider than the track's
    // ±0.3 so their faces show.
    for (int i = 0; i < 5; ++i)
        m.Prism(0, {0, 0.38f, -1.8f + 0.9f * float(i)}, 0.3f, -0.34f, 0.34f, 10, P::Steel);
    return m;
}

// ---- Hulls ----

ModelBuilder TankHull() {
    ModelBuilder m;
    m.Box({-0.95f, 0.3f, -2.4f}, {0.95f, 0.95f, 2.1f}, P::Olive);
    m.Tapered({-0.95f, 0.3f, 2.1f}, {0.95f, 0.95f, 2.7f}, 0.0f, 0.25f, P::Olive); // glacis
    // The fenders' top at y 1.0 is where VehicleParts seats the turret.
    m.Box({-1.5f, 0.92f, -2.55f}, {1.5f, 1.0f, 2.45f}, P::Olive);                 // fenders over the tracks
    m.Box({-0.8f, 1.0f, -2.3f}, {0.8f, 1.06f, -1.3f}, P::DarkOlive);              // engine grille
    for (float x : {-0.55f, 0.55f})
        m.Prism(2, {x, 0.7f, 0}, 0.09f, -2.7f, -2.4f, 6, P::Steel); // exhausts
    for (float x : {-0.6f, 0.6f})
        m.Box({x - 0.12f, 0.8f, 2.55f}, {x + 0.12f, 0.9f, 2.62f}, P::White); // lights
    m.Box({-1.4f, 1.0f, 1.4f}, {-1.0f, 1.2f, 2.2f}, P::Wood);                // stowage
    return m;
}

ModelBuilder TankTurret() {
    ModelBuilder m;
    m.Tapered({-0.9f, 0.0f, -1.2f}, {0.9f, 0.55f, 1.1f}, 0.15f, 0.25f, P::Olive);
    m.Box({-0.7f, 0.05f, -1.55f}, {0.7f, 0.45f, -1.2f}, P::Olive);       // bustle
    m.Box({-0.3f, 0.08f, 1.05f}, {0.3f, 0.45f, 1.3f}, P::DarkOlive);     // mantlet
    m.Prism(1, {0.4f, 0, -0.35f}, 0.24f, 0.55f, 0.75f, 8, P::DarkOlive); // cupola
    m.Prism(1, {-0.55f, 0, -0.9f}, 0.02f, 0.55f, 2.0f, 4, P::Steel);     // aerial
    return m;
}

ModelBuilder TankBarrel() {
    ModelBuilder m;
    // The barrel runs from its origin to 2.6 along +z; the TankCannon mount puts that origin at z
    // 1.2 on the turret, inside the mantlet's 1.05 to 1.3.
    m.Prism(2, {0, 0, 0}, 0.09f, 0.0f, 2.6f, 8, P::Olive);
    m.Prism(2, {0, 0, 0}, 0.13f, 1.2f, 1.5f, 8, P::Olive);      // fume extractor
    m.Prism(2, {0, 0, 0}, 0.13f, 2.55f, 2.8f, 8, P::DarkOlive); // muzzle brake
    return m;
}

ModelBuilder JeepBody() {
    ModelBuilder m;
    m.Box({-0.8f, 0.42f, -1.9f}, {0.8f, 0.72f, 1.95f}, P::Olive);    // chassis
    m.Box({-0.72f, 0.72f, 0.75f}, {0.72f, 0.98f, 1.95f}, P::Olive);  // bonnet
    m.Box({-0.6f, 0.45f, 1.95f}, {0.6f, 0.92f, 2.0f}, P::DarkOlive); // grille
    for (float x : {-0.5f, 0.5f})
        m.Box({x - 0.08f, 0.78f, 1.98f}, {x + 0.08f, 0.88f, 2.02f}, P::White); // headlamps
    // Each side box spans x to x+0.26, so the two starts give -0.86 to -0.6 and 0.6 to 0.86,
    // mirror images about the centre.
    for (float x : {-0.86f, 0.6f}) {                                           // tub sides
        m.Box({x, 0.72f, -1.9f}, {x + 0.26f, 1.1f, 0.75f}, P::Olive);
        m.Box({x, 0.72f, 0.95f}, {x + 0.26f, 0.8f, 1.6f}, P::Olive); // front wings
    }
    m.Box({-0.8f, 0.72f, -1.95f}, {0.8f, 1.1f, -1.82f}, P::Olive);  // tailgate
    m.Box({-0.72f, 0.98f, 0.72f}, {0.72f, 1.45f, 0.78f}, P::Glass); // windscreen
    for (float x : {-0.35f, 0.35f}) {                               // seats
        m.Box({x - 0.22f, 0.72f, -0.3f}, {x + 0.22f, 0.95f, 0.2f}, P::Canvas);
        m.Box({x - 0.22f, 0.95f, -0.32f}, {x + 0.22f, 1.35f, -0.2f}, P::Canvas);
    }
    // The spare wheel hangs at z -2.1 to -1.95, just behind the tailgate's outer face at -1.95.
    m.Prism(2, {0, 0.95f, 0}, 0.32f, -2.1f, -1.95f, 10, P::Rubber); // spare wheel
    // The post's top at y 1.1, centred on z -1.35, is where VehicleParts puts JeepGunMount.
    m.Box({-0.1f, 0.72f, -1.5f}, {0.1f, 1.1f, -1.2f}, P::Steel);    // gun post base
    return m;
}

ModelBuilder GunMount() {
    ModelBuilder m;
    // The post is 0.45 tall; JeepMachineGun sits at y 0.55, within the shield's height of 0.35 to
    // 0.7.
    m.Prism(1, {0, 0, 0}, 0.06f, 0.0f, 0.45f, 6, P::Steel);
    m.Box({-0.25f, 0.35f, 0.25f}, {0.25f, 0.7f, 0.3f}, P::DarkOlive); // gun shield
    return m;
}

ModelBuilder MachineGun(float length) {
    ModelBuilder m;
    m.Box({-0.06f, -0.07f, -0.35f}, {0.06f, 0.07f, 0.15f}, P::Steel);
    // The barrel starts at the receiver's front face, z 0.15, and ends at the given length, 1.0
    // for the jeep's gun.
    m.Prism(2, {0, 0, 0}, 0.03f, 0.15f, length, 6, P::Steel);
    m.Box({0.06f, -0.12f, -0.15f}, {0.2f, 0.02f, 0.05f}, P::DarkOlive); // ammunition box
    return m;
}

// The chassis, cab and bed frame every truck shares, 6 units long.
void TruckBase(ModelBuilder& m) {
    // TruckBase adds to a builder the caller owns instead of returning one, so each truck variant
    // starts from it and adds its own bed.
    m.Box({-0.85f, 0.55f, -2.95f}, {0.85f, 0.85f, 2.9f}, P::DarkOlive); // frame
    m.Box({-1.1f, 0.85f, 1.55f}, {1.1f, 2.05f, 2.65f}, P::Olive);       // cab
    m.Box({-1.0f, 0.6f, 2.65f}, {1.0f, 1.4f, 3.0f}, P::Olive);          // bonnet
    m.Box({-0.95f, 1.45f, 2.64f}, {0.95f, 1.9f, 2.7f}, P::Glass);       // windscreen
    // As with the jeep's sides, each box spans x to x+0.05, giving -1.11 to -1.06 and 1.06 to
    // 1.11, just outside the cab's ±1.1 faces.
    for (float x : {-1.11f, 1.06f})
        m.Box({x, 1.45f, 1.75f}, {x + 0.05f, 1.85f, 2.45f}, P::Glass); // side windows
    for (float x : {-0.7f, 0.7f})
        m.Box({x - 0.1f, 0.95f, 2.98f}, {x + 0.1f, 1.1f, 3.02f}, P::White); // headlamps
    // The wings span x to x+0.5: -1.25 to -0.75 and 0.75 to 1.25, over the truck wheels at x ±1.0.
    for (float x : {-1.25f, 0.75f}) {
        m.Box({x, 1.05f, 1.7f}, {x + 0.5f, 1.12f, 2.5f}, P::Olive);     // front wings
        m.Box({x, 1.05f, -2.85f}, {x + 0.5f, 1.12f, -0.35f}, P::Olive); // rear wings
    }
    m.Prism(1, {1.0f, 0, 1.5f}, 0.06f, 1.0f, 2.4f, 6, P::Steel); // exhaust stack
}

ModelBuilder CargoBed() {
    ModelBuilder m;
    TruckBase(m);
    // The bed floor runs from the rear at -2.95 to 1.45, leaving a gap before the cab, which
    // starts at 1.55.
    m.Box({-1.15f, 0.85f, -2.95f}, {1.15f, 0.95f, 1.45f}, P::Wood);
    // Side boards at -1.15 to -1.05 and 1.05 to 1.15, then the tailgate across the back.
    for (float x : {-1.15f, 1.05f})
        m.Box({x, 0.95f, -2.95f}, {x + 0.1f, 1.45f, 1.45f}, P::Olive);
    m.Box({-1.15f, 0.95f, -2.95f}, {1.15f, 1.45f, -2.85f}, P::Olive);
    return m;
}

ModelBuilder LauncherTruck() {
    ModelBuilder m;
    TruckBase(m);
    // The bed's top at y 1.0 is the height VehicleParts gives LauncherRack.
    m.Box({-1.1f, 0.85f, -2.95f}, {1.1f, 1.0f, 1.45f}, P::Olive);
    m.Box({-1.1f, 0.4f, -3.0f}, {-0.9f, 0.85f, -2.8f}, P::Steel); // stabiliser jacks
    m.Box({0.9f, 0.4f, -3.0f}, {1.1f, 0.85f, -2.8f}, P::Steel);
    return m;
}

ModelBuilder LauncherRack() {
    ModelBuilder m;
    // A base ring 0.25 tall, a cradle on it, then two rows of four tubes at y 0.5 and 0.85, eight
    // tubes in all along z.
    m.Prism(1, {0, 0, 0}, 0.75f, 0.0f, 0.25f, 10, P::Steel);
    m.Box({-0.95f, 0.25f, -1.4f}, {0.95f, 0.35f, 1.35f}, P::Olive);
    for (float y : {0.5f, 0.85f})
        for (float x : {-0.6f, -0.2f, 0.2f, 0.6f})
            m.Prism(2, {x, y, 0}, 0.16f, -1.4f, 1.3f, 8, P::DarkOlive);
    return m;
}

ModelBuilder RepairTruck() {
    // Starts from a copy of the cargo truck and adds the crane and stores on its bed.
    ModelBuilder m = CargoBed();
    // The cable hangs from the boom's underside at 2.6 down to 1.8, where the hook sits at z -0.7.
    m.Prism(1, {0.7f, 0, -2.4f}, 0.12f, 0.95f, 2.7f, 8, P::Steel); // crane post
    m.Box({0.6f, 2.6f, -2.5f}, {0.8f, 2.75f, -0.6f}, P::Steel);    // boom
    m.Prism(1, {0.7f, 0, -0.7f}, 0.02f, 1.8f, 2.6f, 4, P::Steel);  // cable
    m.Box({0.6f, 1.65f, -0.8f}, {0.8f, 1.8f, -0.6f}, P::Red);      // hook
    m.Box({-1.0f, 0.95f, -1.8f}, {-0.3f, 1.35f, -0.6f}, P::Red);   // tool chests
    m.Box({-1.0f, 0.95f, -0.5f}, {-0.3f, 1.25f, 0.6f}, P::Steel);
    m.Prism(0, {-0.3f, 1.45f, -2.4f}, 0.45f, -0.5f, -0.2f, 10, P::Rubber); // spare wheel
    return m;
}

ModelBuilder CarrierTruck() {
    ModelBuilder m;
    TruckBase(m);
    // The deck's top is at y 1.15; the H strokes below lie 0.02 above it so they are not hidden
    // inside the deck.
    m.Box({-1.2f, 0.85f, -2.95f}, {1.2f, 1.15f, 1.45f}, P::Concrete); // landing deck
    m.Box({-0.45f, 1.15f, -1.1f}, {-0.3f, 1.17f, 0.1f}, P::White);    // the H
    m.Box({0.3f, 1.15f, -1.1f}, {0.45f, 1.17f, 0.1f}, P::White);
    m.Box({-0.3f, 1.15f, -0.57f}, {0.3f, 1.17f, -0.43f}, P::White);
    for (float x : {-1.2f, 1.15f})
        m.Box({x, 1.15f, -2.95f}, {x + 0.05f, 1.4f, 1.45f}, P::Steel); // rails
    return m;
}

ModelBuilder UplinkTruck() {
    ModelBuilder m;
    TruckBase(m);
    // The shelter's roof at y 2.35 is where VehicleParts seats UplinkDish.
    m.Box({-1.15f, 0.85f, -2.95f}, {1.15f, 2.35f, 1.45f}, P::Olive);  // shelter
    // The door stands 0.02 outside the shelter's left face at -1.15.
    m.Box({-1.17f, 1.0f, -0.5f}, {-1.15f, 2.0f, 0.4f}, P::DarkOlive); // door
    m.Box({0.5f, 2.35f, -2.6f}, {1.0f, 2.6f, -1.8f}, P::Steel);       // air conditioner
    return m;
}

ModelBuilder UplinkDish() {
    ModelBuilder m;
    m.Prism(1, {0, 0, 0}, 0.09f, 0.0f, 0.7f, 6, P::Steel);
    m.Cone({0, 0, 0}, 1.0f, 0.95f, 0.7f, 12, P::White);    // the dish, hollow side up
    m.Prism(1, {0, 0, 0}, 0.03f, 0.7f, 1.5f, 4, P::Steel); // feed arm
    // The small box caps the feed arm around its top at y 1.5.
    m.Box({-0.08f, 1.45f, -0.08f}, {0.08f, 1.6f, 0.08f}, P::DarkOlive);
    return m;
}

ModelBuilder FlatbedTruck() {
    ModelBuilder m;
    TruckBase(m);
    // The flatbed's top at y 1.0 is where FlakTurret and SentryTurret stand; flak_truck is this
    // plain flatbed.
    m.Box({-1.15f, 0.85f, -2.95f}, {1.15f, 1.0f, 1.45f}, P::Olive);
    return m;
}

ModelBuilder Turntable(float radius, Paint paint) {
    ModelBuilder m;
    // A steel ring 0.3 tall under a housing whose top is at 0.85; SentryMortar's mount at y 0.85
    // stands the tube on that top, the other guns at 0.6 sit within the housing.
    m.Prism(1, {0, 0, 0}, radius, 0.0f, 0.3f, 10, P::Steel);
    m.Tapered({-0.55f, 0.3f, -0.6f}, {0.55f, 0.85f, 0.5f}, 0.1f, 0.1f, paint);
    return m;
}

ModelBuilder TwinFlak() {
    ModelBuilder m;
    m.Box({-0.3f, -0.15f, -0.4f}, {0.3f, 0.15f, 0.3f}, P::Steel);
    for (float x : {-0.2f, 0.2f})
        m.Prism(2, {x, 0, 0}, 0.055f, 0.3f, 1.9f, 6, P::Steel);
    return m;
}

ModelBuilder SentryGun() {
    ModelBuilder m;
    m.Box({-0.12f, -0.12f, -0.3f}, {0.12f, 0.12f, 0.3f}, P::Olive);
    m.Prism(2, {0, 0, 0}, 0.07f, 0.3f, 1.5f, 8, P::Steel);
    return m;
}

// The stand a sentry gun is dropped with: three splayed legs under a deck.
ModelBuilder SentryStand() {
    ModelBuilder m;
    // Three legs, 0.16 square and 0.7 tall, one ahead at z 0.9 and two behind at x ±0.8.
    for (const auto& [x, z] : {std::pair{0.0f, 0.9f}, {0.8f, -0.5f}, {-0.8f, -0.5f}})
        m.Box({x - 0.08f, 0.0f, z - 0.08f}, {x + 0.08f, 0.7f, z + 0.08f}, P::Steel);
    // The deck runs from y 0.6 to 0.8; the three SentryStand parts sit at y 0.8 on its top.
    m.Prism(1, {0, 0, 0}, 0.7f, 0.6f, 0.8f, 8, P::DarkOlive);
    m.Box({-0.5f, 0.1f, -0.4f}, {0.5f, 0.4f, 0.2f}, P::Olive); // battery box
    return m;
}

ModelBuilder MortarTube() {
    ModelBuilder m;
    m.Prism(1, {0, 0, 0}, 0.09f, 0.0f, 1.1f, 8, P::Olive);
    m.Box({-0.2f, -0.05f, -0.2f}, {0.2f, 0.05f, 0.2f}, P::Steel); // base plate
    return m;
}

ModelBuilder RocketPod() {
    ModelBuilder m;
    m.Box({-0.3f, -0.2f, -0.5f}, {0.3f, 0.2f, 0.5f}, P::Olive);
    for (float x : {-0.15f, 0.15f})
        m.Prism(2, {x, 0, 0}, 0.1f, 0.5f, 0.55f, 8, P::Rubber);
    return m;
}

ModelBuilder PowerTruck() {
    // Built on the flatbed, with the generator housing from z -2.8 to 0.4 on its bed.
    ModelBuilder m = FlatbedTruck();
    m.Box({-1.0f, 1.0f, -2.8f}, {1.0f, 2.0f, 0.4f}, P::Olive); // generator housing
    // Four vents at z -2.5+0.7i to -2.1+0.7i: -2.5 to -2.1, -1.8 to -1.4, -1.1 to -0.7 and -0.4 to
    // 0.0, and at x ±1.02 just outside the housing's ±1.0 so they show; the stripe below does the
    // same.
    for (int i = 0; i < 4; ++i)                                // vents
        m.Box({-1.02f, 1.2f, -2.5f + 0.7f * float(i)}, {1.02f, 1.7f, -2.1f + 0.7f * float(i)}, P::DarkOlive);
    for (float z : {-2.3f, -1.6f})
        m.Prism(1, {0.6f, 0, z}, 0.1f, 2.0f, 2.6f, 6, P::Steel);   // exhaust stacks
    m.Prism(0, {0, 1.45f, 1.0f}, 0.38f, -0.9f, 0.9f, 10, P::Wood); // cable drum
    m.Box({-1.02f, 1.8f, -2.8f}, {1.02f, 1.9f, 0.4f}, P::Red);     // warning stripe
    return m;
}

ModelBuilder SentryTruck() {
    ModelBuilder m = FlatbedTruck();
    // Two crates, at z -2.6 to -2.1 and -2.0 to -1.5, toward the rear of the bed.
    for (float z : {-2.6f, -2.0f})
        m.Box({-1.0f, 1.0f, z}, {1.0f, 1.45f, z + 0.5f}, P::Wood); // ammunition crates
    return m;
}

// ---- Aircraft ----

ModelBuilder HelicopterBody() {
    ModelBuilder m;
    m.Tapered({-0.8f, 0.6f, -0.6f}, {0.8f, 2.0f, 2.0f}, 0.15f, 0.2f, P::Olive);    // cabin
    m.Tapered({-0.65f, 0.7f, 2.0f}, {0.65f, 1.5f, 3.3f}, 0.2f, 0.35f, P::Olive);   // nose
    m.Tapered({-0.55f, 1.35f, 1.5f}, {0.55f, 1.95f, 2.9f}, 0.1f, 0.3f, P::Glass);  // canopy
    m.Prism(2, {0, 1.55f, 0}, 0.26f, -4.6f, -0.5f, 8, P::Olive);                   // tail boom
    m.Tapered({-0.06f, 1.5f, -4.7f}, {0.06f, 2.7f, -4.0f}, 0.0f, 0.15f, P::Olive); // fin
    m.Box({-0.9f, 1.5f, -3.95f}, {0.9f, 1.56f, -3.5f}, P::Olive);                  // stabiliser
    m.Box({-0.5f, 2.0f, -0.7f}, {0.5f, 2.35f, 1.2f}, P::DarkOlive);                // engines
    // The rotor mast tops out at y 2.55; VehicleParts sets the main rotor at y 2.6, z 0.4, above
    // it.
    m.Prism(1, {0, 0, 0.4f}, 0.1f, 2.35f, 2.55f, 6, P::Steel);                     // mast
    m.Box({-1.6f, 1.05f, 0.2f}, {1.6f, 1.13f, 1.0f}, P::Olive);                    // stub wings
    // For x ±1.35 a pod hangs under each stub wing, while the skids run at ±0.81 (x times 0.6)
    // with two struts each, from y 0.08 up to the cabin floor at 0.6.
    for (float x : {-1.35f, 1.35f}) {
        m.Prism(2, {x, 0.92f, 0}, 0.19f, -0.1f, 1.3f, 8, P::DarkOlive);    // rocket pods
        m.Prism(2, {x * 0.6f, 0.08f, 0}, 0.05f, -1.0f, 2.3f, 6, P::Steel); // skids
        m.Box({x * 0.6f - 0.04f, 0.08f, 0.0f}, {x * 0.6f + 0.04f, 0.62f, 0.1f}, P::Steel);
        m.Box({x * 0.6f - 0.04f, 0.08f, 1.4f}, {x * 0.6f + 0.04f, 0.62f, 1.5f}, P::Steel);
    }
    m.Box({-0.1f, 0.5f, 2.9f}, {0.1f, 0.7f, 3.2f}, P::Steel); // chin gun
    return m;
}

ModelBuilder Rotor(float radius, int blades) {
    ModelBuilder m;
    m.Prism(1, {0, 0, 0}, 0.18f, -0.06f, 0.1f, 8, P::Steel);
    // Two blades are one bar along x and four add a second along z; a count below 2 gives the hub
    // alone, and 3 draws as 2.
    if (blades >= 2)
        m.Box({-radius, -0.02f, -0.13f}, {radius, 0.02f, 0.13f}, P::DarkOlive);
    if (blades >= 4)
        m.Box({-0.13f, -0.02f, -radius}, {0.13f, 0.02f, radius}, P::DarkOlive);
    return m;
}

ModelBuilder TailRotor() {
    ModelBuilder m;
    // The hub runs along x and the blades cross in the y-z plane, so the rotor faces sideways; it
    // is placed at x 0.14, beside the fin's ±0.06.
    m.Prism(0, {0, 0, 0}, 0.1f, -0.06f, 0.06f, 6, P::Steel);
    m.Box({-0.02f, -0.75f, -0.07f}, {0.02f, 0.75f, 0.07f}, P::DarkOlive);
    m.Box({-0.02f, -0.07f, -0.75f}, {0.02f, 0.07f, 0.75f}, P::DarkOlive);
    return m;
}

// ---- The bunker ----

// A low pillbox whose concrete walls lean in steeply, so that they catch the sun from any side and read as pale
// concrete, as the roof does: upright walls on the side away from the sun took the ambient light alone and showed as
// dark as a burned bunker's.
ModelBuilder BunkerModel() {
    ModelBuilder m;
    m.Tapered({-2.0f, 0.0f, -2.0f}, {2.0f, 1.5f, 2.0f}, 1.2f, 1.2f, P::Concrete);
    // The firing slit faces +z, and the sandbags below are laid along that front at z 2.05 to 2.4.
    m.Box({-0.9f, 0.75f, 1.15f}, {0.9f, 1.0f, 1.5f}, P::Rubber);    // firing slit
    m.Box({-0.45f, 0.0f, -2.05f}, {0.45f, 0.8f, -1.3f}, P::Rubber); // doorway
    // Lower bags start at x -2.1+0.7i, -2.1 to 1.4, each 0.62 wide, so the last ends at 2.02; the
    // upper bags are shifted 0.35 to straddle the joints, and the i<5 test stops the row before a
    // sixth would overhang to 2.37.
    for (int i = 0; i < 6; ++i) {                                   // sandbags before the slit
        const float x = -2.1f + 0.7f * float(i);
        m.Box({x, 0.0f, 2.05f}, {x + 0.62f, 0.3f, 2.4f}, P::Sand);
        if (i < 5)
            m.Box({x + 0.35f, 0.3f, 2.1f}, {x + 0.97f, 0.58f, 2.4f}, P::Sand);
    }
    return m;
}

} // namespace

// Unlike the builders above, this one is outside the anonymous namespace, so it has external
// linkage.
ModelBuilder MiniHelicopterModel() {
    ModelBuilder m;
    m.Tapered({-0.35f, 0.45f, -0.5f}, {0.35f, 1.0f, 0.9f}, 0.08f, 0.15f, P::Sand);
    m.Prism(1, {0, 0, 0.75f}, 0.18f, 0.3f, 0.5f, 8, P::Glass); // camera ball
    m.Prism(2, {0, 0.8f, 0}, 0.09f, -1.9f, -0.5f, 6, P::Sand); // tail boom
    m.Box({-0.03f, 0.8f, -1.95f}, {0.03f, 1.3f, -1.6f}, P::Sand);
    // The mast reaches y 1.2 at z 0.1; MiniHelicopterRotor is set at y 1.25 on the same z.
    m.Prism(1, {0, 0, 0.1f}, 0.05f, 1.0f, 1.2f, 6, P::Steel);
    for (float x : {-0.35f, 0.35f})
        m.Prism(2, {x, 0.05f, 0}, 0.03f, -0.6f, 0.8f, 6, P::Steel);
    m.Prism(2, {0, 0.4f, 0}, 0.05f, 0.6f, 1.3f, 6, P::Steel); // rotary gun
    return m;
}

const std::vector<VehiclePart>& VehicleParts() {
    // Built on the first call as a function-local static and returned by reference, valid for the
    // rest of the program. Each entry gives the part's name, kind, model file (a VehicleModelFiles
    // name plus ".jxo"), its position on the body, a number that is 0 for wheels and tracks, and
    // the name of the weapon it carries or an empty string. Left and right parts share one model
    // and differ only in the sign of x; the three SentryStand parts share sentry_turret and differ
    // in their weapon.
    static const std::vector<VehiclePart> parts = {
        {"TankTrackLeft", Caterpillar, "tank_track.jxo", {-1.2f, 0.0f, 0.0f}, 0, ""},
        {"TankTrackRight", Caterpillar, "tank_track.jxo", {1.2f, 0.0f, 0.0f}, 0, ""},
        {"TankTurret", Dome, "tank_turret.jxo", {0.0f, 1.0f, -0.3f}, 1.2f, "TankCannon"},
        {"JeepWheelFrontLeft", SteeringWheel, "jeep_wheel.jxo", {-0.82f, 0.38f, 1.25f}, 0, ""},
        {"JeepWheelFrontRight", SteeringWheel, "jeep_wheel.jxo", {0.82f, 0.38f, 1.25f}, 0, ""},
        {"JeepWheelRearLeft", Wheel, "jeep_wheel.jxo", {-0.82f, 0.38f, -1.2f}, 0, ""},
        {"JeepWheelRearRight", Wheel, "jeep_wheel.jxo", {0.82f, 0.38f, -1.2f}, 0, ""},
        {"JeepGunMount", Dome, "gun_mount.jxo", {0.0f, 1.1f, -1.35f}, 3.0f, "JeepMachineGun"},
        {"TruckWheelFrontLeft", SteeringWheel, "truck_wheel.jxo", {-1.0f, 0.5f, 2.1f}, 0, ""},
        {"TruckWheelFrontRight", SteeringWheel, "truck_wheel.jxo", {1.0f, 0.5f, 2.1f}, 0, ""},
        {"TruckWheelMiddleLeft", Wheel, "truck_wheel.jxo", {-1.0f, 0.5f, -0.9f}, 0, ""},
        {"TruckWheelMiddleRight", Wheel, "truck_wheel.jxo", {1.0f, 0.5f, -0.9f}, 0, ""},
        {"TruckWheelRearLeft", Wheel, "truck_wheel.jxo", {-1.0f, 0.5f, -2.2f}, 0, ""},
        {"TruckWheelRearRight", Wheel, "truck_wheel.jxo", {1.0f, 0.5f, -2.2f}, 0, ""},
        {"LauncherRack", Dome, "launcher_rack.jxo", {0.0f, 1.0f, -0.8f}, 0.8f, "RocketSalvo"},
        {"FlakTurret", Dome, "flak_turret.jxo", {0.0f, 1.0f, -1.0f}, 2.5f, "FlakCannon"},
        {"SentryTurret", Dome, "sentry_turret.jxo", {0.0f, 1.0f, -1.0f}, 2.0f, "SentryCannon"},
        {"SentryStandCannon", Dome, "sentry_turret.jxo", {0.0f, 0.8f, 0.0f}, 2.0f, "SentryCannon"},
        {"SentryStandRockets", Dome, "sentry_turret.jxo", {0.0f, 0.8f, 0.0f}, 2.0f, "SentryRockets"},
        {"SentryStandMortar", Dome, "sentry_turret.jxo", {0.0f, 0.8f, 0.0f}, 1.0f, "SentryMortar"},
        {"UplinkDish", Dome, "uplink_dish.jxo", {0.0f, 2.35f, -0.8f}, 0.5f, ""},
        {"HelicopterRotor", HorizontalPropeller, "helicopter_rotor.jxo", {0.0f, 2.6f, 0.4f}, 25.0f, ""},
        {"HelicopterTailRotor", VerticalPropeller, "helicopter_tail_rotor.jxo", {0.14f, 2.15f, -4.45f}, 35.0f, ""},
        {"MiniHelicopterRotor", HorizontalPropeller, "mini_helicopter_rotor.jxo", {0.0f, 1.25f, 0.1f}, 30.0f, ""},
    };
    return parts;
}

const std::vector<WeaponMount>& WeaponMounts() {
    // Positions are on the part's own model: the tank cannon at y 0.28, z 1.2 starts inside the
    // mantlet, the machine gun at 0.55 sits within the gun shield, and the mortar at 0.85 stands
    // on the turntable's top.
    static const std::vector<WeaponMount> mounts = {
        {"TankCannon", "tank_barrel.jxo", {0.0f, 0.28f, 1.2f}},
        {"JeepMachineGun", "machine_gun.jxo", {0.0f, 0.55f, 0.0f}},
        {"FlakCannon", "twin_flak.jxo", {0.0f, 0.6f, 0.2f}},
        {"SentryCannon", "sentry_gun.jxo", {0.0f, 0.6f, 0.2f}},
        {"SentryRockets", "rocket_pod.jxo", {0.0f, 0.6f, 0.2f}},
        {"SentryMortar", "mortar_tube.jxo", {0.0f, 0.85f, 0.0f}},
    };
    return mounts;
}

std::vector<std::pair<std::string, std::string>> VehicleModelFiles() {
    // Every model is built once here, before any is written, and each built model is reused for
    // both dresses.
    const std::pair<const char*, ModelBuilder> models[] = {
        {"tank_hull", TankHull()},
        {"tank_track", TankTrack()},
        {"tank_turret", TankTurret()},
        {"tank_barrel", TankBarrel()},
        {"jeep_body", JeepBody()},
        {"jeep_wheel", RoadWheel(0.38f, 0.28f)},
        {"gun_mount", GunMount()},
        {"machine_gun", MachineGun(1.0f)},
        {"truck_wheel", RoadWheel(0.5f, 0.34f)},
        {"launcher_truck", LauncherTruck()},
        {"launcher_rack", LauncherRack()},
        {"repair_truck", RepairTruck()},
        {"carrier_truck", CarrierTruck()},
        {"uplink_truck", UplinkTruck()},
        {"uplink_dish", UplinkDish()},
        {"flak_truck", FlatbedTruck()},
        {"flak_turret", Turntable(0.6f, P::Olive)},
        {"twin_flak", TwinFlak()},
        {"power_truck", PowerTruck()},
        {"sentry_truck", SentryTruck()},
        {"sentry_turret", Turntable(0.5f, P::DarkOlive)},
        {"sentry_gun", SentryGun()},
        {"sentry_stand", SentryStand()},
        {"rocket_pod", RocketPod()},
        {"mortar_tube", MortarTube()},
        {"helicopter_body", HelicopterBody()},
        {"helicopter_rotor", Rotor(4.0f, 4)},
        {"helicopter_tail_rotor", TailRotor()},
        {"mini_helicopter_body", MiniHelicopterModel()},
        {"mini_helicopter_rotor", Rotor(1.8f, 2)},
        {"bunker", BunkerModel()},
    };
    std::vector<std::pair<std::string, std::string>> files;
    // The outer loop runs over the sides, so the 31 models come out in full for Vardane first,
    // then again for Veved, 62 files in all.
    for (const Faction faction : {Faction::Vardane, Faction::Veved})
        for (const auto& [name, model] : models)
            files.emplace_back("Models/" + DressedModel(std::string(name) + ".jxo", faction),
                               WriteJxo(model.Jxo(AtlasImage(faction))));
    return files;
}

#include "tools/content/art/UnitPictures.h"

#include "tools/content/art/PanelArt.h"
#include "tools/content/art/PictureCanvas.h"

namespace {

using namespace PanelArt;

// A soldier standing on the ground line, facing right, his feet around x; his hands at (x + 5, 11).
void StandingSoldier(PictureCanvas& c, float x, uint32_t head = IconShape) {
    c.Disc(x + 0.5f, 5.0f, 2.2f, head);
    c.Box(int32_t(x) - 1, 8, int32_t(x) + 2, 15, IconShape);
    c.Line(x - 0.5f, 14.5f, x - 2.0f, 21.0f, 2.0f, IconShape);
    c.Line(x + 1.0f, 14.5f, x + 2.5f, 21.0f, 2.0f, IconShape);
    c.Line(x + 1.0f, 9.0f, x + 5.0f, 11.0f, 1.6f, IconShape);
}

// A truck facing right: its bed, its cab with a window and three wheels; the load stands on the bed (y < 14).
void Truck(PictureCanvas& c) {
    c.Box(3, 14, 23, 17, IconShape);
    c.Box(22, 8, 30, 18, IconShape);
    c.Box(24, 9, 29, 12, IconGround);
    for (const float wheel : {7.0f, 13.0f, 25.5f}) {
        c.Disc(wheel, 18.5f, 2.8f, IconShape);
        c.Disc(wheel, 18.5f, 1.0f, IconDark);
    }
}

// A helicopter facing right, its cabin at (x, y) with that half length; a rotor over it and a tail behind.
void Helicopter(PictureCanvas& c, float x, float y, float half) {
    c.Line(x - 2.2f * half, y - 1.6f * half, x + 2.2f * half, y - 1.6f * half, 1.2f, IconShape);
    c.Line(x, y - 1.6f * half, x, y - half * 0.5f, 1.4f, IconShape);
    c.Ellipse(x, y, half, half * 0.6f, IconShape);
    c.Line(x - half * 0.5f, y - 0.2f * half, x - 2.3f * half, y - 0.5f * half, 0.35f * half, IconShape);
    c.Line(x - 2.3f * half, y - 1.0f * half, x - 2.3f * half, y, 1.2f, IconShape);
    c.Line(x - 0.7f * half, y + 0.9f * half, x + 0.7f * half, y + 0.9f * half, 1.0f, IconShape);
    c.Box(int32_t(x + 0.2f * half), int32_t(y - 0.35f * half), int32_t(x + 0.8f * half), int32_t(y), IconGround);
}

// A sentry gun's tripod and body; its weapon is drawn on it.
void SentryStand(PictureCanvas& c) {
    c.Line(16.0f, 13.0f, 10.0f, 21.0f, 1.6f, IconShape);
    c.Line(16.0f, 13.0f, 22.0f, 21.0f, 1.6f, IconShape);
    c.Line(16.0f, 13.0f, 16.0f, 21.0f, 1.6f, IconShape);
    c.Box(12, 9, 21, 14, IconShape);
}

void Draw(PictureCanvas& c, int32_t number) {
    switch (number) {
    case RiflemanPicture: // a rifle held level
        StandingSoldier(c, 11.0f);
        c.Line(8.0f, 12.0f, 26.0f, 10.0f, 1.5f, IconShape);
        break;
    case GrenadierPicture: // an arm raised to throw a grenade
        StandingSoldier(c, 12.0f);
        c.Line(13.0f, 9.0f, 17.0f, 4.0f, 1.6f, IconShape);
        c.Disc(19.0f, 3.5f, 1.8f, IconShape);
        break;
    case RocketSoldierPicture: // a launcher tube over the shoulder
        StandingSoldier(c, 12.0f);
        c.Line(3.0f, 9.0f, 24.0f, 7.0f, 3.0f, IconShape);
        c.Disc(26.0f, 6.8f, 2.0f, IconShape);
        break;
    case SniperPicture: // lying down behind a long rifle with a scope
        c.Disc(21.0f, 16.5f, 2.2f, IconShape);
        c.Box(8, 16, 20, 20, IconShape);
        c.Line(8.0f, 18.0f, 3.0f, 20.0f, 2.0f, IconShape);
        c.Line(20.0f, 18.5f, 30.0f, 17.0f, 1.3f, IconShape);
        c.Box(22, 14, 27, 16, IconShape);
        break;
    case MedicPicture: // the red cross on a white field
        StandingSoldier(c, 8.0f);
        c.Box(16, 5, 29, 18, IconShape);
        c.Box(21, 6, 24, 17, IconRed);
        c.Box(17, 10, 28, 13, IconRed);
        break;
    case EngineerPicture: // a yellow helmet and a mine detector swept over the ground
        StandingSoldier(c, 9.0f, IconYellow);
        c.Line(13.0f, 11.0f, 24.0f, 19.0f, 1.4f, IconYellow);
        c.Ellipse(26.0f, 20.0f, 3.5f, 1.4f, IconYellow);
        break;
    case JeepPicture: // a small open car with a machine gun
        c.Box(4, 12, 28, 17, IconShape);
        c.Line(18.0f, 12.0f, 16.0f, 7.0f, 1.2f, IconShape);
        c.Line(11.0f, 12.0f, 11.0f, 8.0f, 1.4f, IconShape);
        c.Line(8.0f, 8.0f, 19.0f, 7.0f, 1.4f, IconShape);
        for (const float wheel : {9.0f, 23.0f}) {
            c.Disc(wheel, 18.0f, 3.2f, IconShape);
            c.Disc(wheel, 18.0f, 1.2f, IconDark);
        }
        break;
    case TankPicture: // tracks, hull, turret and a long gun
        c.Box(3, 15, 29, 21, IconShape);
        for (float wheel = 6.0f; wheel < 28.0f; wheel += 4.0f)
            c.Disc(wheel, 18.0f, 1.2f, IconDark);
        c.Box(5, 11, 27, 15, IconShape);
        c.Box(10, 7, 19, 11, IconShape);
        c.Line(19.0f, 8.5f, 30.0f, 8.5f, 1.5f, IconShape);
        break;
    case RocketLauncherPicture: // a rack of rocket tubes raised over the bed
        Truck(c);
        c.Line(5.0f, 11.0f, 17.0f, 4.0f, 5.0f, IconShape);
        c.Line(5.5f, 10.0f, 17.0f, 3.3f, 0.6f, IconDark);
        c.Line(4.5f, 12.0f, 17.0f, 5.0f, 0.6f, IconDark);
        c.Line(12.0f, 13.0f, 12.0f, 8.0f, 1.4f, IconShape);
        break;
    case RepairTruckPicture: // a yellow crane with its hook
        Truck(c);
        c.Line(6.0f, 13.0f, 14.0f, 3.0f, 1.6f, IconYellow);
        c.Line(14.0f, 3.0f, 19.0f, 6.0f, 1.2f, IconYellow);
        c.Line(19.0f, 6.0f, 19.0f, 10.0f, 0.8f, IconYellow);
        c.Box(18, 10, 21, 12, IconYellow);
        break;
    case HeliCarrierTruckPicture: // a small helicopter on the bed
        Truck(c);
        Helicopter(c, 14.0f, 10.5f, 3.0f);
        break;
    case UplinkTruckPicture: // a satellite dish on a mast
        Truck(c);
        c.Line(12.0f, 14.0f, 12.0f, 9.0f, 1.4f, IconShape);
        c.Disc(11.0f, 7.0f, 5.0f, IconShape);
        c.Disc(13.0f, 5.0f, 4.6f, IconGround);
        c.Line(10.0f, 9.0f, 15.0f, 3.0f, 0.9f, IconShape);
        break;
    case AntiAircraftTruckPicture: // twin barrels pointed at the sky
        Truck(c);
        c.Box(7, 10, 17, 14, IconShape);
        c.Line(11.0f, 10.0f, 18.0f, 2.0f, 1.4f, IconShape);
        c.Line(14.0f, 11.0f, 21.0f, 3.0f, 1.4f, IconShape);
        break;
    case PowerTruckPicture: // a generator with a yellow bolt
        Truck(c);
        c.Box(4, 5, 21, 14, IconShape);
        c.Line(14.0f, 6.0f, 10.0f, 10.0f, 1.5f, IconYellow);
        c.Line(10.0f, 10.0f, 15.0f, 10.0f, 1.5f, IconYellow);
        c.Line(15.0f, 10.0f, 11.0f, 13.5f, 1.5f, IconYellow);
        break;
    case SentryTruckPicture: // a folded sentry gun on the bed
        Truck(c);
        c.Box(5, 9, 18, 14, IconShape);
        c.Box(9, 6, 14, 9, IconShape);
        c.Line(14.0f, 7.0f, 21.0f, 7.0f, 1.2f, IconShape);
        break;
    case HelicopterPicture: // a large helicopter with a rocket pod
        Helicopter(c, 18.0f, 12.5f, 5.5f);
        c.Box(15, 14, 22, 16, IconShape);
        break;
    case MiniHelicopterPicture: // a small helicopter with a gun under its nose
        Helicopter(c, 18.0f, 13.0f, 4.0f);
        c.Line(20.0f, 16.0f, 25.0f, 16.0f, 1.0f, IconShape);
        break;
    case UnmannedAircraftPicture: // a drone seen from above: body, swept wings and tail
        c.Line(4.0f, 12.0f, 28.0f, 12.0f, 2.6f, IconShape);
        c.Line(19.0f, 12.0f, 12.0f, 3.0f, 2.0f, IconShape);
        c.Line(19.0f, 12.0f, 12.0f, 21.0f, 2.0f, IconShape);
        c.Line(7.0f, 12.0f, 3.0f, 7.0f, 1.5f, IconShape);
        c.Line(7.0f, 12.0f, 3.0f, 17.0f, 1.5f, IconShape);
        break;
    case RocketSentryPicture: // a rocket tube on the stand
        SentryStand(c);
        c.Line(7.0f, 10.0f, 26.0f, 7.0f, 3.0f, IconShape);
        break;
    case MortarSentryPicture: // a steep mortar tube on the stand
        SentryStand(c);
        c.Line(14.0f, 12.0f, 21.0f, 2.0f, 3.0f, IconShape);
        break;
    case CannonSentryPicture: // a shield and a level barrel on the stand
        SentryStand(c);
        c.Box(12, 5, 17, 14, IconShape);
        c.Line(20.0f, 10.5f, 30.0f, 10.5f, 1.8f, IconShape);
        break;
    case BunkerPicture: // a low concrete dome with a gun in its slit
        c.Ellipse(16.0f, 20.0f, 12.0f, 10.0f, IconShape);
        c.Box(3, 20, 29, 22, IconShape);
        c.Box(10, 13, 22, 15, IconGround);
        c.Line(20.0f, 14.0f, 29.0f, 14.0f, 1.2f, IconDark);
        break;
    default: // a plain mark
        c.Box(12, 8, 20, 16, IconShape);
        break;
    }
}

} // namespace

std::vector<uint32_t> UnitPicturePixels(int32_t number) {
    PictureCanvas canvas(IconWidth, IconHeight, IconGround, IconFrame);
    Draw(canvas, number);
    return canvas.Pixels();
}

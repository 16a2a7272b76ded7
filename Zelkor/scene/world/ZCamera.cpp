#include "Zelkor/scene/world/ZCamera.h"

#include "Platform/Win/Rand.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include <algorithm>
#include <cmath>

float ZCamera::EdgeDistance = 5.0f;
float ZCamera::RangeXMin = 0.0f;
float ZCamera::RangeXMax = 0.0f;
float ZCamera::RangeZMin = 0.0f;
float ZCamera::RangeZMax = 0.0f;
float ZCamera::EdgeDistanceZoomOutScale = 0.4f;

namespace {

// Indices into a constraint set.
constexpr int XMin = 0, XMax = 1, HeightMin = 2, HeightMax = 3, ZMin = 4, ZMax = 5;
constexpr int PlaySlope = 12;
constexpr int EditorSlope = 14;
// The application kind whose camera has the wide tilt range and the editor's height bounds.
constexpr int32_t WideTiltApplication = 1;

// The view of the attached entity: from just above it, looking ahead and down.
constexpr float FollowAhead = 20.0f;
constexpr float FollowLookDown = 10.0f;
constexpr float FollowAbove = 18.0f;
// A flight stops stepping within this squared distance of its target.
constexpr float ArrivalSquared = 3.0f;
constexpr float FlightAcceleration = 100.0f;
// How far past the play bounds the view's near edge may reach: past the playable rectangle's edge, which lies 5
// outside them, so that a point on that edge shows a little above the view's bottom.
constexpr float NearEdgeBeyond = 9.0f;

// v rotated by angle about the unit axis k, which is perpendicular to v.
ZVector3 RotatePerpendicular(const ZVector3& v, const ZVector3& k, float angle) {
    return v * std::cos(angle) + k.Cross(v) * std::sin(angle);
}

} // namespace

ZCamera::ZCamera() {
    SaveOldPair();
    InitilizeConstraints();
}

ZCamera::ZCamera(const ZCamera& source)
    : ZNode(), Position(source.GetPosition()), LookAt(source.LookAt), FieldOfView(source.FieldOfView),
      Roll(source.Roll), Aspect(source.Aspect), ClipNear(source.ClipNear), ClipFar(source.ClipFar), Type(source.Type),
      Perspective(source.Perspective), ID(source.ID) {
    std::copy(source.Constraints, source.Constraints + 16, Constraints);
}

ZCamera& ZCamera::operator=(const ZCamera& source) {
    if (this == &source)
        return *this;
    ZNode::operator=(source);
    Matrix = source.Matrix;
    Position = source.Position;
    LookAt = source.LookAt;
    OldPosition = source.OldPosition;
    OldLookAt = source.OldLookAt;
    TargetPosition = source.TargetPosition;
    TargetLookAt = source.TargetLookAt;
    WaitTime = source.WaitTime;
    ReturnBack = source.ReturnBack;
    FieldOfView = source.FieldOfView;
    Roll = source.Roll;
    Aspect = source.Aspect;
    ClipNear = source.ClipNear;
    ClipFar = source.ClipFar;
    DepthOfField = source.DepthOfField;
    Type = source.Type;
    Perspective = source.Perspective;
    ID = source.ID;
    Attached = source.Attached;
    AttachedID = source.AttachedID;
    Moving = source.Moving;
    MoveSpeed = source.MoveSpeed;
    TopSpeed = source.TopSpeed;
    std::copy(source.ProjectedLines, source.ProjectedLines + 4, ProjectedLines);
    std::copy(source.ProjectedPoints, source.ProjectedPoints + 4, ProjectedPoints);
    BoxMin = source.BoxMin;
    BoxMax = source.BoxMax;
    CircleCentre = source.CircleCentre;
    CircleRadiusSquared = source.CircleRadiusSquared;
    ShakeElapsed = source.ShakeElapsed;
    ShakeDuration = source.ShakeDuration;
    ShakeAmplitude = source.ShakeAmplitude;
    ShakeOffset = source.ShakeOffset;
    std::copy(source.FrustumPlanes, source.FrustumPlanes + 6, FrustumPlanes);
    std::copy(source.FrustumVertices, source.FrustumVertices + 8, FrustumVertices);
    std::copy(source.Constraints, source.Constraints + 16, Constraints);
    GroundKept = source.GroundKept;
    Lift = source.Lift;
    return *this;
}

void ZCamera::SetPosition(const ZVector3& position) {
    SetPose(&position, nullptr);
}

void ZCamera::SetLookAt(const ZVector3& target) {
    SetPose(nullptr, &target);
}

void ZCamera::SetPositionAndLookAt(const ZVector3& position, const ZVector3& lookAt) {
    SetPose(&position, &lookAt);
}

void ZCamera::SetPose(const ZVector3* position, const ZVector3* lookAt) {
    if (Moving)
        return;
    SaveOldPair();
    if (position)
        Position = *position;
    if (lookAt)
        LookAt = *lookAt;
    CorrectPosition();
}

void ZCamera::KeepToGround(bool keep) {
    GroundKept = keep;
    Lift = 0.0f;
    CorrectPosition();
}

const ZTerrain* ZCamera::Ground() const {
    return GroundKept ? ZSceneManager::GetInstance().GetMap() : nullptr;
}

void ZCamera::CorrectPosition() {
    const ZTerrain* terrain = Ground();
    if (!terrain || Attached) {
        Lift = 0.0f;
        return;
    }
    // A shake jitters the view across the ground, not up and down with it.
    const float ground = terrain->GetHeight(LookAt.x - ShakeOffset.x, LookAt.z - ShakeOffset.z);
    Position.y += ground - LookAt.y;
    LookAt.y = ground;
    // Over the ground under it the camera stands at least as high as over the ground it looks at.
    const float under = terrain->GetHeight(Position.x - ShakeOffset.x, Position.z - ShakeOffset.z);
    const float lowest = under + std::max(GetHeight(), 0.0f);
    Lift = std::max(lowest - Position.y, 0.0f);
}

void ZCamera::SetType(ZCAMERAVIEW type) {
    static const ZVector3 AxisPositions[6] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    Type = type;
    if (type >= ZCV_TOP && type <= ZCV_BACK) {
        Position = AxisPositions[type];
        LookAt = ZVector3(0.0f, 0.0f, 0.0f);
        Perspective = false;
    } else if (type == ZCV_PERSPECTIVE || type == ZCV_GAME) {
        Perspective = true;
    }
}

ZCO ZCamera::GetCameraOrientation() const {
    ZVector2 d(LookAt.x - Position.x, LookAt.z - Position.z);
    d.Normalize();
    if (std::fabs(d.x) >= 0.705f)
        return d.x > 0.705f ? ZCO_POSITIVE_X : ZCO_NEGATIVE_X;
    return d.y > 0.705f ? ZCO_POSITIVE_Z : ZCO_NEGATIVE_Z;
}

void ZCamera::GetRUFactors(float& right, float& up) const {
    up = std::tan(FieldOfView);
    right = up / Aspect;
}

void ZCamera::Attach(const ZEntity* entity) {
    if (entity && Attached && entity->GetObjID() == AttachedID) {
        Attached = false;
        AttachedID = 0;
        return;
    }
    Attached = entity != nullptr;
    AttachedID = entity ? entity->GetObjID() : 0;
}

void ZCamera::ShakeCamera(float amplitude, float duration) {
    ShakeElapsed = 0.0f;
    ShakeDuration = duration;
    ShakeAmplitude = amplitude * 0.46f;
}

void ZCamera::InitilizeConstraints() {
    const ZRect& map = ZGlobal::MapRect;
    const float play[6] = {float(map.left + 5), float(map.right - 5), 3.0f, 101.0f,
                           float(map.top + 5),  float(map.bottom - 5)};
    const float editor[6] = {0.0f, 512.0f, 3.0f, 201.0f, 0.0f, 512.0f};
    std::copy(play, play + 6, Constraints + PlaySet);
    std::copy(editor, editor + 6, Constraints + EditorSet);
    Constraints[PlaySlope] = 0.01f;
    Constraints[PlaySlope + 1] = 5.7f;
    Constraints[EditorSlope] = 0.01f;
    Constraints[EditorSlope + 1] = 4.7f;
}

bool ZCamera::ValidateConstraints(const ZVector3& p) const {
    const float* set = Constraints + (ZGlobal::EditorMode ? EditorSet : PlaySet);
    const float* slope = Constraints + (ZGlobal::EditorMode ? EditorSlope : PlaySlope);
    if (!(p.x > set[XMin] && p.x < set[XMax] && p.y > set[HeightMin] && p.y < set[HeightMax] && p.z > set[ZMin] &&
          p.z < set[ZMax]))
        return false;
    const ZVector3 d = Position - LookAt;
    const float r = (d.x * d.x + d.z * d.z) / (d.y * d.y);
    return slope[0] < r && r < slope[1];
}

float ZCamera::NearReach() const {
    const ZVector3 away = Position - LookAt;
    const float across = std::sqrt(away.x * away.x + away.z * away.z);
    if (away.y <= 0.0f)
        return 0.0f;
    // The lowest ray of the view meets the ground behind the look-at point, or behind the camera when it looks down
    // more steeply than half the field of view.
    return across - away.y / std::tan(std::atan2(away.y, across) + FieldOfView * 0.5f);
}

float ZCamera::GetEdgeDistance() {
    const float h = std::max(GetHeight(), 0.0f);
    if (!ZGlobal::EditorMode)
        return h * EdgeDistanceZoomOutScale + EdgeDistance;
    ClipFar = 3500.0f;
    return -(h * EdgeDistanceZoomOutScale * 1.5f + EdgeDistance);
}

void ZCamera::Translate(const ZVector3& delta, bool movePosition, bool moveLookAt) {
    if (Moving)
        return;
    SaveOldPair();
    if (movePosition)
        Position += delta;
    if (moveLookAt) {
        LookAt += delta;
        KeepLookAtInside(movePosition);
    }
    CorrectPosition();
}

void ZCamera::KeepLookAtInside(bool movePosition) {
    const float e = GetEdgeDistance();
    const float* bounds = Constraints + PlaySet;
    // Toward the side the camera stands on, the view reaches back from its look-at point only to its near edge:
    // there the look-at point comes as near the bound as lets that edge pass it, as far as the camera stands on
    // that side, so that the view can show every point of the playable rectangle.
    ZVector3 back(Position.x - LookAt.x, 0.0f, Position.z - LookAt.z);
    if (back.LengthSquared() > 0.0f)
        back.Normalize();
    const float nearer = NearReach() - NearEdgeBeyond - e;
    const auto low = [&](float bound, float side) { return bound + e + std::max(side, 0.0f) * std::min(nearer, 0.0f); };
    const ZVector3 before = LookAt;
    LookAt.x = std::max(LookAt.x, low(bounds[XMin], -back.x));
    LookAt.z = std::max(LookAt.z, low(bounds[ZMin], -back.z));
    LookAt.x = std::min(LookAt.x, -low(-bounds[XMax], back.x));
    LookAt.z = std::min(LookAt.z, -low(-bounds[ZMax], back.z));
    if (LookAt != before && movePosition)
        Position += LookAt - before;
}

void ZCamera::Rotate(float a, float b, float c, bool aroundLookAt) {
    if (Moving)
        return;
    SaveOldPair();
    if (a != 0.0f || b != 0.0f || c != 0.0f) {
        ZMatrix4 rotation;
        rotation.SetOnlyRotate(a, b, c);
        if (aroundLookAt) {
            Position = LookAt + rotation * (Position - LookAt);
            // Turned round, the camera may stand on another side of its look-at point than the one whose edge the
            // look-at point was let past: the view comes back inside with it.
            KeepLookAtInside(true);
        } else {
            // Turned where it stands, the camera swings its look-at point round itself, past the edge by a corner:
            // the view comes back inside as a scroll brings it, the camera moving with it.
            LookAt = Position + rotation * (LookAt - Position);
            KeepLookAtInside(true);
        }
    }
    CorrectPosition();
}

void ZCamera::Tilt(float amount) {
    float step = amount * -0.005f;
    const float* play = Constraints + PlaySet;
    const bool wide = ZGlobal::ApplicationID == WideTiltApplication;
    const ZTerrain* terrain = Ground();
    const float ground = terrain ? terrain->GetHeight(LookAt.x, LookAt.z) : 0.0f;
    const float t = (Position.y - ground - play[HeightMin]) / (play[HeightMax] - play[HeightMin]);
    const float minimum = wide ? 0.001f : 0.1f;
    const float maximum = wide ? 1.3962634f : t * 0.87266463f + (1.0f - t) * 1.1693707f;
    SaveOldPair();
    const ZVector3 view = LookAt - Position;
    const float length = view.Length();
    if (length == 0.0f)
        return;
    const float tilt = std::acos(std::clamp(-view.y / length, -1.0f, 1.0f));
    if (step > 0.0f && tilt + step > maximum)
        step = maximum - tilt;
    if (step <= 0.0f && tilt + step < minimum)
        step = minimum - tilt;
    const ZVector3 axis = ZVector3(-view.z, 0.0f, view.x).Normalized();
    const ZVector3 direction = RotatePerpendicular(view / length, axis, step).Normalized();
    if (std::fabs(LookAt.y - ground) > 0.1f && Position.y != LookAt.y)
        LookAt = Position + (LookAt - Position) * ((Position.y - ground) / (Position.y - LookAt.y));
    Position = LookAt - direction * OldPosition.Distance(OldLookAt);
    const float* heights = Constraints + (wide ? EditorSet : PlaySet);
    for (const float bound : {heights[HeightMax], heights[HeightMin]}) {
        const float height = GetHeight();
        const bool outside = bound == heights[HeightMax] ? height > bound : height < bound;
        if (!outside)
            continue;
        Position = height == 0.0f ? LookAt : LookAt + (Position - LookAt) * (bound / height);
    }
    CorrectPosition();
}

void ZCamera::Zoom(const ZVector3& delta) {
    if (GetHeight() + delta.y > 5.0f)
        Translate(delta, true, false);
    Tilt(0.0f);
}

void ZCamera::Transform(const ZMatrix4& matrix) {
    SaveOldPair();
    LookAt = Position + matrix * (LookAt - Position);
    CorrectPosition();
}

void ZCamera::MoveTo(const ZVector3& position, const ZVector3& lookAt, float wait, bool returnBack) {
    TargetPosition = position;
    TargetLookAt = lookAt;
    if (const ZTerrain* terrain = Ground()) {
        const float rise = terrain->GetHeight(lookAt.x, lookAt.z) - lookAt.y;
        TargetPosition.y += rise;
        TargetLookAt.y += rise;
    }
    SaveOldPair();
    WaitTime = wait;
    ReturnBack = returnBack;
    Moving = true;
    MoveSpeed = 0.0f;
    TopSpeed = Position.Distance(position) * 0.04f;
}

int32_t ZCamera::Update(float dt, ZMatrix4* parent) {
    if (!Moving && Attached)
        FollowAttached();
    if (Moving)
        StepFlight(dt);
    ZNode::Update(dt, parent);
    if (ShakeDuration != 0.0f)
        Shake(dt);
    CorrectPosition();
    UpdateNodeMatrix();
    if (SoundDriver)
        SoundDriver->SetListenerAbsolutePosition(GetPosition(), dt);
    return 0;
}

void ZCamera::FollowAttached() {
    ZObject* found = ZSceneManager::GetInstance().GetObjectW(AttachedID);
    const auto* entity = dynamic_cast<const ZEntity*>(found);
    if (!entity || entity->IsDead()) {
        Attached = false;
        AttachedID = 0;
    } else {
        const ZVector3 at = entity->GetPosition();
        LookAt = at + entity->GetOrientation() * FollowAhead;
        LookAt.y -= FollowLookDown;
        OldLookAt = LookAt;
        Position = at;
        Position.y += FollowAbove;
        OldPosition = Position;
    }
    if (found)
        found->Release();
}

// Steps toward a target without passing it.
static void StepToward(ZVector3& point, const ZVector3& target, float distance) {
    const ZVector3 gap = target - point;
    const float length = gap.Length();
    point += length <= distance ? gap : gap * (distance / length);
}

void ZCamera::StepFlight(float dt) {
    const float d1 = Position.SquaredDistance(TargetPosition);
    const float d2 = LookAt.SquaredDistance(TargetLookAt);
    const float step = MoveSpeed * dt;
    if (d1 > ArrivalSquared)
        StepToward(Position, TargetPosition, step);
    if (d2 > ArrivalSquared)
        StepToward(LookAt, TargetLookAt, step);
    if (d1 > ArrivalSquared || d2 > ArrivalSquared) {
        if (d1 <= TopSpeed && MoveSpeed > 1.0f)
            MoveSpeed = std::max(MoveSpeed - dt * FlightAcceleration, 1.0f);
        if (d1 > TopSpeed && MoveSpeed < TopSpeed)
            MoveSpeed += dt * FlightAcceleration;
        return;
    }
    WaitTime -= dt;
    if (WaitTime >= 0.0f)
        return;
    if (!ReturnBack) {
        Moving = false;
        return;
    }
    TargetPosition = OldPosition;
    TargetLookAt = OldLookAt;
    ReturnBack = false;
    MoveSpeed = 0.0f;
}

void ZCamera::Shake(float dt) {
    if (Moving)
        return;
    SaveOldPair();
    Position -= ShakeOffset;
    LookAt -= ShakeOffset;
    ShakeOffset = ZVector3();
    if (ShakeElapsed < ShakeDuration) {
        const float k = (1.0f / (ShakeElapsed / ShakeDuration * 3.55555f + 0.44444f) - 0.25f) * ShakeAmplitude;
        const float r1 = float(Win::Rand());
        const float r2 = float(Win::Rand());
        ShakeOffset = ZVector3(r1 * 3.051851e-5f - 0.5f, 0.0f, r2 * 3.051851e-5f - 0.5f).Normalized() * k;
        Position += ShakeOffset;
        LookAt += ShakeOffset;
        ShakeElapsed += dt;
    }
    if (ShakeElapsed >= ShakeDuration) {
        // The shake is over: the camera goes back to where it stood.
        Position -= ShakeOffset;
        LookAt -= ShakeOffset;
        ShakeOffset = ZVector3();
        ShakeDuration = 0.0f;
        ShakeElapsed = 0.0f;
    }
}

void ZCamera::UpdateNodeMatrix() {
    const ZVector3 shown = GetPosition();
    ZNode::SetOrientation(LookAt - shown);
    ZNode::SetPosition(shown);
}

ZNode* ZGlobal::CameraNode() const {
    return Camera;
}

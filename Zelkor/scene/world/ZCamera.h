// The scene's eye: a position and a look-at point, the projection settings, the view frustum in world space and
// its footprint on the ground, and the rules by which the player's camera moves over the map: pan, orbit, tilt,
// zoom, smooth flights, shaking and following a unit. The followed unit is held by its object id and found
// through the scene manager at each update, so its deletion leaves nothing dangling.
// A camera that keeps to the ground (the game's) holds its look-at point on the scene's terrain and measures its
// heights from there, so that over a hill it stands as high above the hill as over the plain; where the ground under
// the camera itself rises higher it is shown lifted by the difference, its pose left as it is.
#pragma once

#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/maths/ZPlane.h"
#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/core/nodes/ZNode.h"

#include <cstdint>

class ZEntity;
class ZRenderDevice;
class ZTerrain;

// What SetType does: 0 ... 5 axis views with orthographic projection, 6 and 7 perspective views.
enum ZCAMERAVIEW : int32_t {
    ZCV_TOP = 0,
    ZCV_BOTTOM = 1,
    ZCV_LEFT = 2,
    ZCV_RIGHT = 3,
    ZCV_FRONT = 4,
    ZCV_BACK = 5,
    ZCV_PERSPECTIVE = 6,
    ZCV_GAME = 7,
};

// The direction the camera looks in on the ground.
enum ZCO : int32_t { ZCO_NEGATIVE_Z = 0, ZCO_POSITIVE_Z = 1, ZCO_NEGATIVE_X = 2, ZCO_POSITIVE_X = 3 };

class ZCamera : public ZNode {
public:
    // The frustum planes in their stored order.
    enum CFP : int32_t { CFP_LEFT = 0, CFP_RIGHT = 1, CFP_TOP = 2, CFP_BOTTOM = 3, CFP_FAR = 4, CFP_NEAR = 5 };

    // Constraint indices: each set is x min, x max, height min, height max, z min, z max.
    static constexpr int PlaySet = 0;
    static constexpr int EditorSet = 6;

    static float EdgeDistance;
    static float EdgeDistanceZoomOutScale;
    // The camera's range on the ground that a map's level script sets.
    static float RangeXMin, RangeXMax, RangeZMin, RangeZMax;

    ZCamera();
    // Copies the pose (from where the source is shown), projection, type, id and constraints; the rest starts
    // cleared, and the copy keeps to no ground.
    ZCamera(const ZCamera& source);
    ZCamera& operator=(const ZCamera& source);

    // A smooth flight, the attached entity's view, the node update, shaking and the sound listener. 0.
    int32_t Update(float dt, ZMatrix4* parent) override;
    // Ignored while a smooth flight runs.
    void SetPosition(const ZVector3& position) override;
    // Where the camera is shown from: its pose's position, lifted over higher ground under it.
    ZVector3 GetPosition() const override { return ZVector3(Position.x, Position.y + Lift, Position.z); }
    void SetLookAt(const ZVector3& target) override;
    virtual ZVector3 GetLookAt() const { return LookAt; }
    virtual void SetPositionAndLookAt(const ZVector3& position, const ZVector3& lookAt);
    virtual void SetType(ZCAMERAVIEW type);
    virtual ZCAMERAVIEW GetType() const { return Type; }
    virtual void SetPerspectiveProjection(bool perspective) { Perspective = perspective; }
    virtual bool PerspectiveProjection() const { return Perspective; }
    virtual float GetFOV() const { return FieldOfView; }
    virtual void SetFOV(float radians) { FieldOfView = radians; }
    virtual uint32_t GetID() const { return ID; }
    virtual void SetID(uint32_t id) { ID = id; }
    virtual void EnableDOF(bool enable) { DepthOfField = enable; }
    virtual bool IsDOFEnabled() const { return DepthOfField; }
    virtual float GetRoll() const { return Roll; }
    virtual void SetRoll(float roll) { Roll = roll; }
    virtual float GetAspect() const { return Aspect; }
    virtual void SetAspect(float aspect) { Aspect = aspect; }
    virtual float GetClipNear() const { return ClipNear; }
    virtual void SetClipNear(float distance) { ClipNear = distance; }
    virtual float GetClipFar() const { return ClipFar; }
    virtual void SetClipFar(float distance) { ClipFar = distance; }
    virtual ZCO GetCameraOrientation() const;
    // Whether the camera keeps to the scene's terrain from now on; the pose is put onto the ground at once.
    void KeepToGround(bool keep);
    bool KeepsToGround() const { return GroundKept; }
    // The pose's height above the point it looks at: over the ground there for a camera that keeps to it.
    float GetHeight() const { return Position.y - LookAt.y; }
    // Moves the position and/or the look-at; the look-at stays inside the play bounds less the edge distance, and on
    // the side the camera stands on as far inside as keeps the view's near edge near them.
    virtual void Translate(const ZVector3& delta, bool movePosition, bool moveLookAt);
    // Rotates by the three angles about the look-at (orbit) or about the position (turning the head).
    virtual void Rotate(float a, float b, float c, bool aroundLookAt);
    // Tilts the view by amount x -0.005 radians within the limits of the current height; a look-at point off the
    // ground (the plane at height 0 for a camera that keeps to no terrain) is moved along the view onto it.
    virtual void Tilt(float amount);
    virtual void Zoom(const ZVector3& delta);
    virtual void Transform(const ZMatrix4& matrix);
    // Flies to the target, put onto the ground as a pose is; with `returnBack` it waits there `wait` seconds and flies
    // back.
    virtual void MoveTo(const ZVector3& position, const ZVector3& lookAt, float wait, bool returnBack);

    const ZVector3& GetOldPosition() const { return OldPosition; }
    bool IsMoving() const { return Moving; }
    // up = tan(field of view), right = up / aspect.
    void GetRUFactors(float& right, float& up) const;
    // Attaching the entity already attached detaches it; anything else (null too) replaces the attachment.
    void Attach(const ZEntity* entity);
    bool IsAttached() const { return Attached; }
    uint32_t GetAttachedID() const { return AttachedID; }
    void ShakeCamera(float amplitude, float duration);
    bool IsShaking() const { return ShakeDuration != 0.0f; }
    // The play and editor bounds from the map rectangle.
    void InitilizeConstraints();
    const float* GetConstraints() const { return Constraints; }
    // Whether the point lies strictly inside the active set's bounds and the view's slope is in range.
    bool ValidateConstraints(const ZVector3& point) const;
    float GetEdgeDistance();

    // The frustum from the device's view and projection: the camera matrix, eight corners and six planes.
    void CalcFrustumPlanes(ZRenderDevice* device);
    void CalcFrustumPlanes(const ZMatrix4& view, const ZMatrix4& projection);
    // The frustum's side planes on the ground: four lines, the footprint's corners, its box and circle.
    void UpdateFrustumPlanes(ZRenderDevice* device);
    void UpdateFrustumPlanes(const ZMatrix4& view, const ZMatrix4& projection);
    void ProjectFrustumOnTerrain(ZRenderDevice* device) { CalcFrustumPlanes(device); }
    const ZMatrix4& GetMatrix() const { return Matrix; }
    const ZPlane& GetFrustumPlane(CFP plane) const { return FrustumPlanes[plane]; }
    const ZVector3& GetFrustumVertices(int i) const { return FrustumVertices[i]; }
    const ZVector3& GetProjLine(int i) const { return ProjectedLines[i]; }
    const ZVector2& GetProjPoint(int i) const { return ProjectedPoints[i]; }
    void GetBBox(ZVector2& min, ZVector2& max) const {
        min = BoxMin;
        max = BoxMax;
    }
    // The radius output receives the squared radius.
    void GetBoundCircle(ZVector2& centre, float& radiusSquared) const {
        centre = CircleCentre;
        radiusSquared = CircleRadiusSquared;
    }
    bool IsInFrustum(const ZVector2& point) const;
    bool IsInFrustum(const ZVector2& min, const ZVector2& max) const;
    bool IsInBoundCircle(const ZVector2& point) const;
    bool IsInBoundCircle(const ZVector2& min, const ZVector2& max) const;

private:
    void SaveOldPair() {
        OldPosition = Position;
        OldLookAt = LookAt;
    }
    // Stores the parts given, unless a flight runs.
    void SetPose(const ZVector3* position, const ZVector3* lookAt);
    // How far behind the look-at point, across the ground, the view's near edge lies.
    float NearReach() const;
    // The look-at point inside the play bounds less the edge distance, and on the side the camera stands on as far
    // inside as keeps the view's near edge near them; the position moves with it when asked.
    void KeepLookAtInside(bool movePosition);
    // The terrain the camera keeps to, or null.
    const ZTerrain* Ground() const;
    // After every change: the look-at point onto the ground with the position moved by as much, and the lift over
    // the ground under the camera. A followed unit's view is left as it is.
    void CorrectPosition();
    void FollowAttached();
    void StepFlight(float dt);
    void Shake(float dt);
    // The node's rows from the pose, for the sound listener's orientation.
    void UpdateNodeMatrix();

    ZMatrix4 Matrix;
    ZVector3 Position{25.0f, 75.0f, 25.0f};
    ZVector3 LookAt{0.0f, 0.0f, 0.0f};
    ZVector3 OldPosition;
    ZVector3 OldLookAt;
    ZVector3 TargetPosition;
    ZVector3 TargetLookAt;
    float WaitTime = 0.0f;
    bool ReturnBack = false;
    float FieldOfView = 0.7853982f;
    float Roll = 0.0f;
    float Aspect = 1.3333334f;
    float ClipNear = 2.0f;
    float ClipFar = 500.0f;
    bool DepthOfField = false;
    ZCAMERAVIEW Type = ZCV_GAME;
    bool Perspective = true;
    uint32_t ID = 0;
    bool Attached = false;
    uint32_t AttachedID = 0;
    bool Moving = false;
    float MoveSpeed = 0.0f;
    float TopSpeed = 0.0f;
    ZVector3 ProjectedLines[4];
    ZVector2 ProjectedPoints[4];
    ZVector2 BoxMin;
    ZVector2 BoxMax;
    ZVector2 CircleCentre;
    float CircleRadiusSquared = 0.0f;
    float ShakeElapsed = 0.0f;
    float ShakeDuration = 0.0f;
    float ShakeAmplitude = 0.0f;
    // The offset of the last shake step, taken off before the next.
    ZVector3 ShakeOffset;
    ZPlane FrustumPlanes[6];
    ZVector3 FrustumVertices[8];
    float Constraints[16] = {};
    bool GroundKept = false;
    // How far the shown position stands above the pose's.
    float Lift = 0.0f;
};

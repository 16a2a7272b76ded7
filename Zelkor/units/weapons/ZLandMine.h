// A land mine: a weapon on its own (no owner) on one map cell. Type 0 goes off under anything; type 1 lets
// infantry pass. Once it has gone off, been cleared or been reported as the shooter of a kill it is removed: it
// neither goes off nor draws again, but keeps its place in the mine list so that indices and ids stay stable.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <cstdint>
#include <memory>

class ZDecal;
class ZParticleSystem;
class ZTexture;

enum ZLANDMINETYPE : int32_t {
    ZLMT_ANTIPERSONNEL = 0,
    ZLMT_ANTIVEHICLE = 1,
};

class ZLandMine : public ZWeaponEntity {
public:
    ZLandMine();
    // Drops the references to its effect and texture.
    ~ZLandMine() override;

    // Takes the explosion effect and the type's mark texture from the class farm and places the mine on the
    // terrain at (x, z) with the weapon values of its type. Nothing is set for a type other than 0 and 1.
    void Init(ZLANDMINETYPE type, float x, float z);
    // The entity standing on the mine's cell of the terrain's movement grid, or null.
    ZEntity* TestPosition() const;
    // A target-hit report (code 30) removes the mine and answers false; any other message answers true.
    bool HandleMessage(ZMessagePacket* packet) override;

    void GetMinePosition(float& x, float& z) const;
    ZLANDMINETYPE GetType() const { return Type; }
    void SetVisible(bool visible) { Visible = visible; }
    bool IsVisible() const { return Visible; }
    void SetRemoved(bool removed) { Removed = removed; }
    bool IsRemoved() const { return Removed; }
    // The mark size of the type: 1.5 for type 0, 2.0 for type 1.
    float GetMarkSize() const;
    ZParticleSystem* GetExplosion() const { return Explosion; }
    ZTexture* GetMarkTexture() const { return MarkTexture; }
    ZDecal* GetDecal() const { return Decal.get(); }
    void SetDecal(std::unique_ptr<ZDecal> decal);

    bool CanAttack(ZEntity*) override { return false; }
    bool SetTarget(const _ZEUnitCommandData*, bool) override { return false; }
    void SetTargetLocked(bool) override {}
    bool IsRocketLaunched() const override { return false; }

private:
    uint32_t Column = 0;
    uint32_t Row = 0;
    ZLANDMINETYPE Type = ZLMT_ANTIPERSONNEL;
    bool Visible = false;
    bool Removed = false;
    std::unique_ptr<ZDecal> Decal;
    ZParticleSystem* Explosion = nullptr;
    ZTexture* MarkTexture = nullptr;
};

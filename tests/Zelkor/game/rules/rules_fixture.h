// Entities and weapons for the game-rule tests: a unit that records the messages it receives, and a weapon
// whose damage values the test sets.
#pragma once

#include "Zelkor/core/messages/ZMessage.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

#include <cstring>
#include <vector>

// One message as the recording unit received it; HasData tells whether Data holds a copy of the
// payload or stays zeroed.
struct ReceivedMessage {
    uint32_t Code;
    uint32_t Sender;
    _ZEUnitCommandData Data;
    bool HasData;
};

class RecordingEntity : public ZActiveEntity {
public:
    explicit RecordingEntity(int32_t typeCode) : ZActiveEntity(typeCode) {}
    // Copies the payload only when it holds at least a whole _ZEUnitCommandData. Every message is
    // kept in arrival order and reported as handled.
    bool HandleMessage(ZMessagePacket* packet) override {
        ReceivedMessage message{packet->Code, packet->Sender, {}, false};
        if (packet->Payload && packet->PayloadSize >= sizeof message.Data) {
            std::memcpy(&message.Data, packet->Payload, sizeof message.Data);
            message.HasData = true;
        }
        Received.push_back(message);
        return true;
    }
    // Only the codes, in arrival order, so a test can compare a sequence in one check.
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> codes;
        for (const ReceivedMessage& message : Received)
            codes.push_back(message.Code);
        return codes;
    }
    std::vector<ReceivedMessage> Received;
};

// A weapon that accepts any target and has ranges from 0 to 100, so the damage rules see only the
// damage, radius and multiplier a test gives it.
class RuleWeapon : public ZWeaponEntity {
public:
    RuleWeapon(int32_t typeCode, float damage, float radius, int32_t multiplier = 1)
        : ZWeaponEntity(typeCode), Damage(damage) {
        SetRadius(radius);
        SetDmgMultiplier(multiplier);
    }
    bool CanAttack(ZEntity*) override { return true; }
    bool SetTarget(const _ZEUnitCommandData*, bool) override { return true; }
    void SetTargetLocked(bool) override {}
    float GetDamage() const override { return Damage; }
    float GetMinRange() const override { return 0.0f; }
    float GetMaxRange() const override { return 100.0f; }
    bool IsRocketLaunched() const override { return false; }

    // Public and returned by GetDamage, so a test can change a weapon's damage after building it.
    float Damage;
};

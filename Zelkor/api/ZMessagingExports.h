// The flat messaging functions: thin wrappers over the message server.
#pragma once

#include "Zelkor/core/messages/ZMessage.h"

class ZObject;

extern "C" {
// Makes the message server ready; 1.
int32_t ZelkorMessagingInit();
// Frees every queued message; 0.
int32_t ZelkorMessagingUninitialize();
void ZelkorPostMessage(const ZMessagePacket& packet);
void ZelkorPostGlobalMessage(const ZMessage& message, ZObject* sender, float delay, ZMessagePriority priority,
                             const uint8_t* payload, uint32_t size);
void ZelkorPostLocalMessage(const ZMessage& message, ZObject* sender, ZObject* receiver, float delay,
                            ZMessagePriority priority, const uint8_t* payload, uint32_t size);
void ZelkorReleaseMessage(ZMessagePacket* packet);
}

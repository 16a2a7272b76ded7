#include "Zelkor/api/ZMessagingExports.h"

#include "Zelkor/core/messages/ZMessageServer.h"

int32_t ZelkorMessagingInit() {
    return ZMessageServer::GetInstance().Init(0);
}

int32_t ZelkorMessagingUninitialize() {
    ZMessageServer::GetInstance().Kill();
    return 0;
}

void ZelkorPostMessage(const ZMessagePacket& packet) {
    ZMessageServer::GetInstance().PostMessageW(packet);
}

void ZelkorPostGlobalMessage(const ZMessage& message, ZObject* sender, float delay, ZMessagePriority priority,
                             const uint8_t* payload, uint32_t size) {
    ZMessageServer::GetInstance().PostGlobalMessage(message, sender, delay, priority, payload, size);
}

void ZelkorPostLocalMessage(const ZMessage& message, ZObject* sender, ZObject* receiver, float delay,
                            ZMessagePriority priority, const uint8_t* payload, uint32_t size) {
    ZMessageServer::GetInstance().PostLocalMessage(message, sender, receiver, delay, priority, payload, size);
}

void ZelkorReleaseMessage(ZMessagePacket* packet) {
    ZMessageServer::GetInstance().ReleaseMessage(packet);
}

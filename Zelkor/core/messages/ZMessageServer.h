// The message server: queues messages between game objects and delivers them on the main thread. Immediate
// messages go out at the next update in priority order (2, 1, 0; first posted first within one priority), delayed
// ones once the server clock reaches their delivery time (equal times in posting order). A local message goes to
// the scene object with the receiver's id, a global one to the game server.
#pragma once

#include "Zelkor/core/messages/ZMessage.h"
#include "Zelkor/core/messages/ZMessagePool.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include <vector>

class ZObject;

// Receives every global message that the game server did not send itself.
using ZGameServerHandler = bool (*)(ZMessagePacket* packet);
// Finds the scene object with an object id, with a reference the caller releases; null when there is none.
using ZMessageReceiverLookup = ZObject* (*)(uint32_t objectID);

class ZMessageServer : public ZSingleton<ZMessageServer> {
    friend class ZSingleton<ZMessageServer>;

public:
    ZMessageServer(const ZMessageServer&) = delete;
    ZMessageServer& operator=(const ZMessageServer&) = delete;

    // Returns 1; the argument is not used.
    int32_t Init(uint32_t unused);

    // Queues a copy of the packet and of its payload; the poster keeps its own. A delay of exactly 0 makes the
    // message immediate, any other (negative too) delayed. Priorities outside 0..2 are taken as the nearest one.
    void PostMessageW(const ZMessagePacket& packet);
    // Global: sender's id (0 without a sender), local 0.
    void PostGlobalMessage(const ZMessage& message, ZObject* sender, float delay, ZMessagePriority priority,
                           const uint8_t* payload, uint32_t size);
    // Local: to the receiver from the sender; both must be given, else nothing is posted.
    void PostLocalMessage(const ZMessage& message, ZObject* sender, ZObject* receiver, float delay,
                          ZMessagePriority priority, const uint8_t* payload, uint32_t size);

    // Advances the clock by dt and delivers: every immediate packet (also those posted meanwhile), then the
    // delayed packets that are due.
    void Update(float dt);

    bool IsEmpty() const { return !Immediate.Head && !Delayed.Head; }
    // Takes a queued packet out of its queue; with release it is freed, else the caller frees it later with
    // ReleaseMessage. The packet being delivered stays with the server and is freed once its delivery returns.
    void DiscardMessage(ZMessagePacket* packet, bool release);
    // Frees a packet of the server with its payload (null and unknown pointers are ignored; a queued packet leaves
    // its queue; the packet being delivered is freed once its delivery returns).
    void ReleaseMessage(ZMessagePacket* packet);
    // Free every queued packet. A packet being delivered is not queued: it is still freed after its delivery.
    void Kill();
    void ResetMessages() { Kill(); }

    float GetTime() const { return Clock; }
    // The receiver of global messages: the game server unless a caller sets another; with none they are dropped.
    // The layers above the server fill these in as the library loads: the game server's handler that every new
    // server starts with, and the scene's lookup of a local message's receiver.
    static inline ZGameServerHandler DefaultGameServer = nullptr;
    static inline ZMessageReceiverLookup ReceiverLookup = nullptr;

    void SetGameServer(ZGameServerHandler handler) { GameServer = handler; }

protected:
    // Hands one packet to its receiver.
    void SendMessageW(ZMessagePacket* packet);
    void StoreMsgAsImmediate(ZMessagePool::Node* node);
    void StoreMsgAsDelayed(ZMessagePool::Node* node);

private:
    struct Queue {
        ZMessagePool::Node* Head = nullptr;
        ZMessagePool::Node* Tail = nullptr;
    };

    ZMessageServer();
    ~ZMessageServer();

    void InsertAfter(Queue& queue, ZMessagePool::Node* after, ZMessagePool::Node* node);
    void Unlink(ZMessagePool::Node* node);
    void Deliver(ZMessagePool::Node* node);

    ZMessagePool Pool;
    Queue Immediate;
    // Per priority the last queued immediate packet of that priority, or null when there is none.
    ZMessagePool::Node* Marks[3] = {};
    Queue Delayed;
    float Clock = 0.0f;
    ZGameServerHandler GameServer = nullptr;
};

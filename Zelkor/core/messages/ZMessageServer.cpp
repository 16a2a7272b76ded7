#include "Zelkor/core/messages/ZMessageServer.h"

#include "Zelkor/core/objects/ZObject.h"

#include <algorithm>

using Node = ZMessagePool::Node;
using Place = ZMessagePool::Place;

ZMessageServer::ZMessageServer() : GameServer(DefaultGameServer) {}

ZMessageServer::~ZMessageServer() {
    Kill();
}

int32_t ZMessageServer::Init(uint32_t) {
    return 1;
}

void ZMessageServer::PostMessageW(const ZMessagePacket& packet) {
    Node* node = Pool.AllocatePacket();
    if (!node)
        return;
    node->Code = packet.Code;
    node->Arg1 = packet.Arg1;
    node->Arg2 = packet.Arg2;
    node->Priority = std::clamp(packet.Priority, ZMP_LOW, ZMP_HIGH);
    node->Local = packet.Local;
    node->Sender = packet.Sender;
    node->Receiver = packet.Receiver;
    node->Delay = packet.Delay;
    if (!Pool.CopyPayload(node, packet.Payload, packet.PayloadSize)) {
        Pool.FreePacket(node);
        return;
    }
    node->TimeStamp = Clock;
    if (node->Delay == 0.0f)
        StoreMsgAsImmediate(node);
    else
        StoreMsgAsDelayed(node);
}

void ZMessageServer::PostGlobalMessage(const ZMessage& message, ZObject* sender, float delay, ZMessagePriority priority,
                                       const uint8_t* payload, uint32_t size) {
    ZMessagePacket packet{};
    packet.Code = message.Code;
    packet.Arg1 = message.Arg1;
    packet.Arg2 = message.Arg2;
    packet.Priority = priority;
    packet.Local = 0;
    packet.Sender = sender ? sender->GetObjID() : 0;
    packet.Delay = delay;
    packet.Payload = const_cast<uint8_t*>(payload);
    packet.PayloadSize = size;
    PostMessageW(packet);
}

void ZMessageServer::PostLocalMessage(const ZMessage& message, ZObject* sender, ZObject* receiver, float delay,
                                      ZMessagePriority priority, const uint8_t* payload, uint32_t size) {
    if (!sender || !receiver)
        return;
    ZMessagePacket packet{};
    packet.Code = message.Code;
    packet.Arg1 = message.Arg1;
    packet.Arg2 = message.Arg2;
    packet.Priority = priority;
    packet.Local = 1;
    packet.Sender = sender->GetObjID();
    packet.Receiver = receiver->GetObjID();
    packet.Delay = delay;
    packet.Payload = const_cast<uint8_t*>(payload);
    packet.PayloadSize = size;
    PostMessageW(packet);
}

void ZMessageServer::InsertAfter(Queue& queue, Node* after, Node* node) {
    node->Prev = after;
    node->Next = after ? after->Next : queue.Head;
    if (node->Next)
        node->Next->Prev = node;
    else
        queue.Tail = node;
    if (after)
        after->Next = node;
    else
        queue.Head = node;
}

void ZMessageServer::StoreMsgAsImmediate(Node* node) {
    // After the last packet of the same priority, else after the last of the nearest higher one, else first.
    Node* after = nullptr;
    for (int priority = node->Priority; priority <= ZMP_HIGH && !after; ++priority)
        after = Marks[priority];
    InsertAfter(Immediate, after, node);
    Marks[node->Priority] = node;
    node->Where = Place::Immediate;
}

void ZMessageServer::StoreMsgAsDelayed(Node* node) {
    node->DeliveryTime = node->TimeStamp + node->Delay;
    // After the last packet that is not due later: equal times keep their posting order. Searching from the back
    // finds it at once when times grow with posting.
    Node* after = Delayed.Tail;
    while (after && after->DeliveryTime > node->DeliveryTime)
        after = after->Prev;
    InsertAfter(Delayed, after, node);
    node->Where = Place::Delayed;
}

void ZMessageServer::Unlink(Node* node) {
    Queue& queue = node->Where == Place::Immediate ? Immediate : Delayed;
    if (node->Where == Place::Immediate && Marks[node->Priority] == node) {
        // The mark stays on a packet of its own priority, or is cleared: a mark left on a packet of another
        // priority would let later posts overtake higher-priority packets.
        Node* previous = node->Prev;
        Marks[node->Priority] = previous && previous->Priority == node->Priority ? previous : nullptr;
    }
    if (node->Prev)
        node->Prev->Next = node->Next;
    else
        queue.Head = node->Next;
    if (node->Next)
        node->Next->Prev = node->Prev;
    else
        queue.Tail = node->Prev;
    node->Prev = nullptr;
    node->Next = nullptr;
    node->Where = Place::Detached;
}

void ZMessageServer::Deliver(Node* node) {
    // The packet leaves its queue before the handler runs, so a handler that resets the server or discards the
    // packet cannot free it: it is freed here, once, after the handler returns.
    Unlink(node);
    node->Where = Place::Delivering;
    SendMessageW(node);
    Pool.FreePacket(node);
}

void ZMessageServer::Update(float dt) {
    Clock += dt;
    while (Immediate.Head)
        Deliver(Immediate.Head);
    while (Delayed.Head && Delayed.Head->DeliveryTime <= Clock)
        Deliver(Delayed.Head);
}

void ZMessageServer::SendMessageW(ZMessagePacket* packet) {
    if (packet->Local || packet->Sender == ZGameServerObjectID) {
        ZObject* receiver = ReceiverLookup ? ReceiverLookup(packet->Receiver) : nullptr;
        if (receiver) {
            receiver->HandleMessage(packet);
            receiver->Release();
        }
        return;
    }
    if (GameServer)
        GameServer(packet);
}

void ZMessageServer::DiscardMessage(ZMessagePacket* packet, bool release) {
    Node* node = Pool.Find(packet);
    if (!node || node->Where == Place::Delivering)
        return;
    if (node->Where == Place::Immediate || node->Where == Place::Delayed)
        Unlink(node);
    if (release)
        Pool.FreePacket(node);
}

void ZMessageServer::ReleaseMessage(ZMessagePacket* packet) {
    DiscardMessage(packet, true);
}

void ZMessageServer::Kill() {
    for (Queue* queue : {&Immediate, &Delayed}) {
        while (queue->Head) {
            Node* node = queue->Head;
            Unlink(node);
            Pool.FreePacket(node);
        }
    }
}

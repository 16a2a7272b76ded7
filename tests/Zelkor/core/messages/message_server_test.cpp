#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/api/ZMessagingExports.h"
#include "Zelkor/core/objects/ZObject.h"
#include "Zelkor/scene/ZSceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr uint32_t ReceiverID = 0x1010; // class 16

// A scene object that records what it receives and can act during its delivery.
class Receiver : public ZObject {
public:
    Receiver() {
        SetClassID(static_cast<ZTCLSID>(16));
        SetObjID(ReceiverID);
    }
    bool HandleMessage(ZMessagePacket* packet) override {
        Codes.push_back(packet->Code);
        if (packet->Payload)
            Payloads.emplace_back(packet->Payload, packet->Payload + packet->PayloadSize);
        if (OnMessage)
            OnMessage(packet);
        return true;
    }
    std::vector<uint32_t> Codes;
    std::vector<std::vector<uint8_t>> Payloads;
    std::function<void(ZMessagePacket*)> OnMessage;
};

std::vector<uint32_t>* GlobalCodes = nullptr;

bool GameServer(ZMessagePacket* packet) {
    GlobalCodes->push_back(packet->Code);
    return true;
}

class MessageServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Server = &ZMessageServer::GetInstance();
        Server->SetGameServer(GameServer);
        GlobalCodes = &Globals;
        Object = new Receiver;
        ZSceneManager::GetInstance().AddObject(Object);
    }
    void TearDown() override {
        ZMessageServer::DeleteInstance();
        ZSceneManager::DeleteInstance();
        Object->Release();
        GlobalCodes = nullptr;
    }
    void Post(uint32_t code, ZMessagePriority priority, float delay, bool local = true,
              uint32_t receiver = ReceiverID) {
        ZMessagePacket packet{};
        packet.Code = code;
        packet.Priority = priority;
        packet.Local = local ? 1 : 0;
        packet.Receiver = receiver;
        packet.Delay = delay;
        Server->PostMessageW(packet);
    }

    ZMessageServer* Server = nullptr;
    Receiver* Object = nullptr;
    std::vector<uint32_t> Globals;
};

struct Posting {
    uint32_t Code;
    ZMessagePriority Priority;
    float Delay;
};

struct OrderCase {
    const char* Name;
    float ClockBefore;
    std::vector<Posting> Posts;
    float Step;
    std::vector<uint32_t> Delivered;
};

TEST_F(MessageServerTest, DeliveryOrder) {
    const OrderCase cases[] = {
        {"priorities 2, 1, 0", 0.0f, {{1, ZMP_LOW, 0}, {2, ZMP_HIGH, 0}, {3, ZMP_NORMAL, 0}}, 0.0f, {2, 3, 1}},
        {"posting order within a priority",
         0.0f,
         {{1, ZMP_NORMAL, 0}, {2, ZMP_HIGH, 0}, {3, ZMP_NORMAL, 0}, {4, ZMP_LOW, 0}, {5, ZMP_HIGH, 0}},
         0.0f,
         {2, 5, 1, 3, 4}},
        {"delay 0.5 at 10.0 is due at 10.5, after the immediate ones",
         10.0f,
         {{1, ZMP_HIGH, 0.5f}, {2, ZMP_LOW, 0}},
         0.5f,
         {2, 1}},
        {"delay 0.5 not yet due at 10.4", 10.0f, {{1, ZMP_HIGH, 0.5f}}, 0.4f, {}},
        {"equal delivery times in posting order",
         0.0f,
         {{1, ZMP_LOW, 1}, {2, ZMP_HIGH, 1}, {3, ZMP_LOW, 0.5f}},
         1.0f,
         {3, 1, 2}},
        {"negative delay is delayed and due at once", 0.0f, {{1, ZMP_LOW, -1}, {2, ZMP_LOW, 0}}, 0.0f, {2, 1}},
        {"priorities outside 0..2 take the nearest",
         0.0f,
         {{1, static_cast<ZMessagePriority>(-5), 0}, {2, static_cast<ZMessagePriority>(9), 0}, {3, ZMP_NORMAL, 0}},
         0.0f,
         {2, 3, 1}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Server->Kill();
        Server->Update(c.ClockBefore - Server->GetTime());
        Object->Codes.clear();
        for (const Posting& p : c.Posts)
            Post(p.Code, p.Priority, p.Delay);
        Server->Update(c.Step);
        EXPECT_EQ(Object->Codes, c.Delivered);
    }
}

TEST_F(MessageServerTest, HandlerPostsAreDeliveredInTheSameUpdateInPriorityOrder) {
    Object->OnMessage = [&](ZMessagePacket* packet) {
        if (packet->Code == 1) {
            Post(10, ZMP_LOW, 0);
            Post(11, ZMP_HIGH, 0);
            Post(12, ZMP_LOW, 0.25f);
        }
    };
    Post(1, ZMP_HIGH, 0);
    Post(2, ZMP_NORMAL, 0);
    Server->Update(0.25f);
    // The delayed one is stamped with the clock of this update, so it is due in the next.
    EXPECT_EQ(Object->Codes, (std::vector<uint32_t>{1, 11, 2, 10}));
    Server->Update(0.25f);
    EXPECT_EQ(Object->Codes.back(), 12u);
    EXPECT_TRUE(Server->IsEmpty());
}

TEST_F(MessageServerTest, RoutingLocalGlobalAndUnknownReceivers) {
    Post(1, ZMP_LOW, 0, false);
    Post(2, ZMP_LOW, 0, true, 0x2010);
    ZMessagePacket fromGameServer{};
    fromGameServer.Code = 3;
    fromGameServer.Sender = ZGameServerObjectID;
    fromGameServer.Receiver = ReceiverID;
    Server->PostMessageW(fromGameServer);
    Server->Update(0.0f);
    EXPECT_EQ(Globals, std::vector<uint32_t>{1});
    EXPECT_EQ(Object->Codes, std::vector<uint32_t>{3});
    EXPECT_TRUE(Server->IsEmpty());
    // The lookup's reference is given back after each delivery.
    EXPECT_EQ(Object->GetRefCount(), 2u);
}

TEST_F(MessageServerTest, PayloadIsCopiedAtPostingAndSenderAndReceiverAreRequired) {
    std::vector<uint8_t> small(28), big(300, 7);
    for (size_t i = 0; i < small.size(); ++i)
        small[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> smallSent = small, bigSent = big;
    ZMessage message{12, 0, 0};
    Server->PostLocalMessage(message, Object, Object, 0.0f, ZMP_LOW, small.data(), 28);
    Server->PostLocalMessage(message, Object, Object, 0.0f, ZMP_LOW, big.data(), 300);
    Server->PostLocalMessage(message, nullptr, Object, 0.0f, ZMP_LOW, small.data(), 28);
    small[0] = 99;
    big[0] = 0;
    Server->Update(0.0f);
    ASSERT_EQ(Object->Payloads.size(), 2u);
    EXPECT_EQ(Object->Payloads[0], smallSent);
    EXPECT_EQ(Object->Payloads[1], bigSent);
}

// A handler that empties the server and posts again: its own packet is freed once, after it returns, and the new
// message is delivered in the same update.
TEST_F(MessageServerTest, HandlerThatResetsTheServerAndPostsLosesNothing) {
    uint8_t payload[16] = {1, 2, 3};
    Object->OnMessage = [&](ZMessagePacket* packet) {
        if (packet->Code == 1) {
            Server->ResetMessages();
            EXPECT_EQ(packet->Payload[2], 3); // still readable during its own delivery
            Post(5, ZMP_LOW, 0);
            Server->ReleaseMessage(packet);
            Server->DiscardMessage(packet, true);
        }
    };
    ZMessage first{1, 0, 0};
    Server->PostLocalMessage(first, Object, Object, 0.0f, ZMP_HIGH, payload, sizeof payload);
    Post(2, ZMP_LOW, 0);
    Post(3, ZMP_LOW, 1.0f);
    Server->Update(2.0f);
    EXPECT_EQ(Object->Codes, (std::vector<uint32_t>{1, 5}));
    EXPECT_TRUE(Server->IsEmpty());
}

// A handler that discards its own packet and then posts twice gets two distinct packets: the one being delivered
// is freed only after its delivery, never handed out again while in use.
TEST_F(MessageServerTest, HandlerThatDiscardsItsPacketAndPostsTwiceKeepsEveryMessage) {
    Object->OnMessage = [&](ZMessagePacket* packet) {
        if (packet->Code != 1)
            return;
        Server->DiscardMessage(packet, true);
        ZMessage second{2, 0, 0}, third{3, 0, 0};
        uint8_t two[2] = {2, 2}, three[3] = {3, 3, 3};
        Server->PostLocalMessage(second, Object, Object, 0.0f, ZMP_NORMAL, two, sizeof two);
        Server->PostLocalMessage(third, Object, Object, 0.0f, ZMP_NORMAL, three, sizeof three);
        EXPECT_EQ(packet->Code, 1u); // still its own while being delivered
    };
    Post(1, ZMP_NORMAL, 0);
    Server->Update(0.1f);
    EXPECT_EQ(Object->Codes, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Object->Payloads, (std::vector<std::vector<uint8_t>>{{2, 2}, {3, 3, 3}}));
    EXPECT_TRUE(Server->IsEmpty());
}

TEST_F(MessageServerTest, ReleaseIgnoresPointersThatAreNotPacketsOfTheServer) {
    Post(1, ZMP_NORMAL, 0.5f);
    ZMessagePacket own{};
    Server->ReleaseMessage(&own);
    Server->ReleaseMessage(nullptr);
    Server->DiscardMessage(&own, true);
    EXPECT_FALSE(Server->IsEmpty());
    Server->Update(1.0f);
    EXPECT_EQ(Object->Codes, std::vector<uint32_t>{1});
}

TEST_F(MessageServerTest, UninitializeEmptiesBothQueues) {
    EXPECT_EQ(ZelkorMessagingInit(), 1);
    Post(1, ZMP_NORMAL, 0);
    Post(2, ZMP_NORMAL, 3.0f);
    EXPECT_FALSE(Server->IsEmpty());
    ZelkorMessagingUninitialize();
    EXPECT_TRUE(Server->IsEmpty());
    Server->Update(5.0f);
    EXPECT_TRUE(Object->Codes.empty());
}

} // namespace

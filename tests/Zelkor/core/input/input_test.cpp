#include "Zelkor/core/input/ZInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>

namespace {

// A device that answers each read with the next scripted state, or with an error once.
class ScriptedDevice : public IDirectInputDevice8W {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override {
        ++Releases;
        return 0;
    }
    HRESULT SetDataFormat(const DIDATAFORMAT*) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT SetEventNotification(HANDLE) override { return DI_OK; }
    HRESULT Acquire() override {
        ++Acquires;
        return DI_OK;
    }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT Poll() override { return DI_OK; }
    HRESULT GetDeviceState(DWORD size, void* data) override {
        ++Reads;
        if (FailNext != DI_OK) {
            HRESULT failure = FailNext;
            FailNext = DI_OK;
            return failure;
        }
        if (States.empty())
            return DIERR_NOTACQUIRED;
        EXPECT_EQ(size, States.front().size());
        std::memcpy(data, States.front().data(), size);
        States.pop_front();
        return DI_OK;
    }

    HRESULT SetProperty(REFGUID, const DIPROPHEADER*) override { return DI_OK; }
    // Each call takes the next batch of scripted changes; none left, none come.
    HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD) override {
        if (Changes.empty()) {
            *count = 0;
            return DI_OK;
        }
        EXPECT_LE(Changes.front().size(), *count);
        std::copy(Changes.front().begin(), Changes.front().end(), data);
        *count = DWORD(Changes.front().size());
        Changes.pop_front();
        return DI_OK;
    }

    std::deque<std::vector<uint8_t>> States;
    std::deque<std::vector<DIDEVICEOBJECTDATA>> Changes;
    HRESULT FailNext = DI_OK;
    int Reads = 0;
    int Acquires = 0;
    int Releases = 0;
};

std::vector<uint8_t> KeyState(std::initializer_list<std::pair<int, uint8_t>> keys) {
    std::vector<uint8_t> state(256, 0);
    for (auto [key, value] : keys)
        state[key] = value;
    return state;
}

std::vector<uint8_t> MouseState(int32_t x, int32_t y, int32_t z, std::array<uint8_t, 4> buttons) {
    DIMOUSESTATE mouse{x, y, z, {buttons[0], buttons[1], buttons[2], buttons[3]}};
    std::vector<uint8_t> state(sizeof mouse);
    std::memcpy(state.data(), &mouse, sizeof mouse);
    return state;
}

int LostCalls = 0;

class InputTest : public ::testing::Test {
protected:
    InputTest() : Input(nullptr, &Keyboard, &Mouse, nullptr) {}
    ScriptedDevice Keyboard;
    ScriptedDevice Mouse;
    ZInput Input;
};

TEST_F(InputTest, KeyStatesDriveTheKeyQueries) {
    Keyboard.States = {KeyState({{DIK_A, 0x80}, {DIK_LSHIFT, 0x80}, {DIK_RMENU, 0x80}, {DIK_F1, 0x01}}),
                       KeyState({{DIK_LSHIFT, 0x80}})};
    Mouse.States = {MouseState(0, 0, 0, {}), MouseState(0, 0, 0, {})};

    Input.Update();
    EXPECT_TRUE(Input.IsKey(DIK_A));
    EXPECT_FALSE(Input.IsKey(DIK_F1)); // non-zero, but bit 7 clear
    EXPECT_FALSE(Input.IsKeyUp(DIK_A));
    EXPECT_TRUE(Input.IsAnyKeyDown());
    // Shift 1 and right alt 0x20 below, the highest other non-zero key (A 0x1E < F1 0x3B) above.
    EXPECT_EQ(Input.GetKeyPressed(), (static_cast<uint32_t>(DIK_F1) << 16) | 0x21u);

    Input.Update();
    EXPECT_FALSE(Input.IsKey(DIK_A));
    EXPECT_TRUE(Input.IsKeyUp(DIK_A));
    EXPECT_TRUE(Input.IsKeyUp(DIK_F1));
    EXPECT_FALSE(Input.IsKeyUp(DIK_LSHIFT));
    EXPECT_EQ(Input.GetKeyPressed(), 0x1u);

    for (int32_t key : {-1, 256, 100000}) {
        EXPECT_FALSE(Input.IsKey(key));
        EXPECT_FALSE(Input.IsKeyUp(key));
    }
}

TEST_F(InputTest, MouseButtonsMotionAndWheel) {
    Keyboard.States = {KeyState({}), KeyState({})};
    Mouse.States = {MouseState(5, -3, 120, {0x80, 0, 0, 0}), MouseState(0, 0, -120, {0, 0x80, 0, 0})};
    Input.Update();
    EXPECT_TRUE(Input.IsMouse(0));
    EXPECT_TRUE(Input.IsMButtonChanged(0));
    EXPECT_EQ(Input.GetMouseX(), 5);
    EXPECT_EQ(Input.GetMouseY(), -3);
    EXPECT_EQ(Input.GetMouseZ(), 120);
    Input.Update();
    EXPECT_FALSE(Input.IsMouse(0));
    EXPECT_TRUE(Input.IsMButtonChanged(0));
    EXPECT_TRUE(Input.IsMButtonChanged(1));
    EXPECT_FALSE(Input.IsMButtonChanged(2));
    EXPECT_EQ(Input.GetMouseZ(), -120);
    for (int32_t button : {-1, 4, 8}) {
        EXPECT_FALSE(Input.IsMouse(button));
        EXPECT_FALSE(Input.IsMButtonChanged(button));
    }
}

DIDEVICEOBJECTDATA ButtonChange(int32_t button, bool down) {
    return DIDEVICEOBJECTDATA{DIMOFS_BUTTON0 + DWORD(button), down ? 0x80u : 0u, 0, 0, 0};
}

// A press and its release between two updates, which the state never shows, read as down for one update and up on
// the next; a second click within the same time comes on the update after the first one's release.
TEST_F(InputTest, APressAndReleaseBetweenTwoUpdatesIsAClick) {
    const std::array<uint8_t, 4> up{}, leftDown{0x80, 0, 0, 0};
    const struct {
        const char* What;
        int32_t Button;
        std::vector<std::array<uint8_t, 4>> States;
        std::vector<std::vector<DIDEVICEOBJECTDATA>> Changes;
        std::vector<bool> Down; // the button read after each update
    } cases[] = {
        {"a short left click",
         0,
         {up, up, up},
         {{ButtonChange(0, true), ButtonChange(0, false)}, {}, {}},
         {true, false, false}},
        {"a short right click", 1, {up, up}, {{ButtonChange(1, true), ButtonChange(1, false)}, {}}, {true, false}},
        {"a held click, then a short one within the update of its release",
         0,
         {leftDown, up, up, up},
         {{ButtonChange(0, true)}, {ButtonChange(0, false), ButtonChange(0, true), ButtonChange(0, false)}, {}, {}},
         {true, false, true, false}},
        {"two short clicks in one update",
         0,
         {up, up, up, up},
         {{ButtonChange(0, true), ButtonChange(0, false), ButtonChange(0, true), ButtonChange(0, false)}, {}, {}, {}},
         {true, false, true, false}},
        {"another button's short click",
         0,
         {up, up},
         {{ButtonChange(2, true), ButtonChange(2, false)}, {}},
         {false, false}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        ScriptedDevice keyboard, mouse;
        ZInput input(nullptr, &keyboard, &mouse, nullptr);
        for (size_t i = 0; i < test.States.size(); ++i) {
            keyboard.States.push_back(KeyState({}));
            mouse.States.push_back(MouseState(0, 0, 0, test.States[i]));
        }
        mouse.Changes.assign(test.Changes.begin(), test.Changes.end());
        bool before = false;
        for (size_t i = 0; i < test.Down.size(); ++i) {
            input.Update();
            EXPECT_EQ(input.IsMouse(test.Button), test.Down[i]) << "update " << i;
            EXPECT_EQ(input.IsMButtonChanged(test.Button), test.Down[i] != before) << "update " << i;
            before = test.Down[i];
        }
    }
}

DIDEVICEOBJECTDATA MotionChange(DWORD axis, int32_t amount) {
    return DIDEVICEOBJECTDATA{axis, DWORD(amount), 0, 0, 0};
}

// The motion of an update that came before a button's first press in it tells where the press went down; an update
// without a press of the button tells none.
TEST_F(InputTest, TheMotionBeforeAPressTellsWhereItWentDown) {
    const struct {
        const char* What;
        std::vector<DIDEVICEOBJECTDATA> Changes;
        int32_t Button, X, Y;
    } cases[] = {
        {"a move, the left press, a move on",
         {MotionChange(DIMOFS_X, 5), MotionChange(DIMOFS_Y, -3), ButtonChange(0, true), MotionChange(DIMOFS_X, 40)},
         0,
         5,
         -3},
        {"two left presses: the first counts",
         {MotionChange(DIMOFS_X, 7), ButtonChange(0, true), ButtonChange(0, false), MotionChange(DIMOFS_Y, 9),
          ButtonChange(0, true)},
         0,
         7,
         0},
        {"the right press after two moves",
         {MotionChange(DIMOFS_Y, 4), MotionChange(DIMOFS_Y, 6), ButtonChange(1, true)},
         1,
         0,
         10},
        {"moves without a press", {MotionChange(DIMOFS_X, 12)}, 0, 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        ScriptedDevice keyboard, mouse;
        ZInput input(nullptr, &keyboard, &mouse, nullptr);
        keyboard.States = {KeyState({})};
        mouse.States = {MouseState(0, 0, 0, {})};
        mouse.Changes = {test.Changes};
        input.Update();
        int32_t dx = -1, dy = -1;
        input.GetMotionBeforePress(test.Button, dx, dy);
        EXPECT_EQ(dx, test.X);
        EXPECT_EQ(dy, test.Y);
    }
}

DIDEVICEOBJECTDATA KeyChange(int32_t key, bool down) {
    return DIDEVICEOBJECTDATA{DWORD(key), down ? 0x80u : 0u, 0, 0, 0};
}

// A key tapped between two updates (Escape, a team key, F10) reads as down for one update and released on the next,
// once; a second tap within the same time comes on the update after the first one's release, and a key held across
// the updates is not tapped again.
TEST_F(InputTest, AKeyPressAndReleaseBetweenTwoUpdatesIsATap) {
    const struct {
        const char* What;
        int32_t Key;
        std::vector<std::vector<uint8_t>> States;
        std::vector<std::vector<DIDEVICEOBJECTDATA>> Changes;
        std::vector<bool> Down; // the key read after each update
    } cases[] = {
        {"Escape tapped",
         DIK_ESCAPE,
         {KeyState({}), KeyState({}), KeyState({})},
         {{KeyChange(DIK_ESCAPE, true), KeyChange(DIK_ESCAPE, false)}, {}, {}},
         {true, false, false}},
        {"F10 held, then tapped within the update of its release",
         DIK_F10,
         {KeyState({{DIK_F10, 0x80}}), KeyState({}), KeyState({}), KeyState({})},
         {{KeyChange(DIK_F10, true)}, {KeyChange(DIK_F10, false), KeyChange(DIK_F10, true), KeyChange(DIK_F10, false)}},
         {true, false, true, false}},
        {"a team key tapped twice in one update",
         DIK_2,
         {KeyState({}), KeyState({}), KeyState({}), KeyState({})},
         {{KeyChange(DIK_2, true), KeyChange(DIK_2, false), KeyChange(DIK_2, true), KeyChange(DIK_2, false)}},
         {true, false, true, false}},
        {"another key's tap",
         DIK_ESCAPE,
         {KeyState({}), KeyState({})},
         {{KeyChange(DIK_TAB, true), KeyChange(DIK_TAB, false)}},
         {false, false}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        ScriptedDevice keyboard, mouse;
        ZInput input(nullptr, &keyboard, &mouse, nullptr);
        keyboard.States.assign(test.States.begin(), test.States.end());
        for (size_t i = 0; i < test.States.size(); ++i)
            mouse.States.push_back(MouseState(0, 0, 0, {}));
        keyboard.Changes.assign(test.Changes.begin(), test.Changes.end());
        bool before = false;
        for (size_t i = 0; i < test.Down.size(); ++i) {
            input.Update();
            EXPECT_EQ(input.IsKey(test.Key), test.Down[i]) << "update " << i;
            EXPECT_EQ(input.IsKeyUp(test.Key), before && !test.Down[i]) << "update " << i;
            if (test.Down[i]) {
                EXPECT_EQ(input.GetKeyPressed() >> 16, uint32_t(test.Key)) << "update " << i;
            }
            before = test.Down[i];
        }
    }
}

TEST_F(InputTest, LostDevicesAreAcquiredAgainAndAnUnreadableKeyboardSkipsTheMouse) {
    Input.SetLostDeviceCallback([] { ++LostCalls; });
    LostCalls = 0;
    Keyboard.FailNext = DIERR_INPUTLOST;
    Keyboard.States = {KeyState({{DIK_SPACE, 0x80}})};
    Mouse.States = {MouseState(1, 1, 0, {})};
    Input.Update();
    EXPECT_EQ(Keyboard.Acquires, 1);
    EXPECT_EQ(LostCalls, 1);
    EXPECT_TRUE(Input.IsKey(DIK_SPACE));
    EXPECT_EQ(Input.GetMouseX(), 1);

    // No state left: the keyboard read fails even after acquiring, and the mouse is not read.
    int mouseReads = Mouse.Reads;
    Mouse.States = {MouseState(9, 9, 9, {0x80, 0, 0, 0})};
    Input.Update();
    EXPECT_EQ(Mouse.Reads, mouseReads);
    EXPECT_EQ(Input.GetMouseX(), 0);
}

TEST(FlatInput, AnswersNothingWithoutInput) {
    ZelkorInputDestroy();
    ZelkorInputUpdate();
    EXPECT_FALSE(ZelkorInputIsKey(DIK_A));
    EXPECT_FALSE(ZelkorInputIsAnyKeyDown());
    EXPECT_EQ(ZelkorInputGetKeyPressed(), 0u);
    EXPECT_FALSE(ZelkorInputIsMouse(0));
    EXPECT_FALSE(ZelkorInputIsWheel());
}

} // namespace

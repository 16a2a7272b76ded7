// The generic question dialog "general": a title, a message and one or two buttons laid out in a nine-piece frame
// centred on the 1024 x 768 base screen. The answer closes it and runs the asker's action for the first button,
// or its other action for the second button and for cancel.
#pragma once

#include <cstdint>
#include <functional>

class ZGUIDialog;
class ZMenuManager;
class ZStringTable;

// What a question asks; the menu manager's question kind.
enum ZQuestionKind : int32_t {
    ZQK_PROFILE_EXISTS = 0,
    ZQK_DELETE_PROFILE = 1,
    ZQK_PROFILE_NAME_ILLEGAL = 2,
    ZQK_SAVEGAME_MISSING = 3,
    ZQK_DELETE_SAVEGAME = 4,
    ZQK_OVERWRITE_SAVEGAME = 5,
    ZQK_SAVE_NAME_ILLEGAL = 6,
    ZQK_QUIT = 7,
    // A load over a mission in play that cannot be kept meanwhile.
    ZQK_LOAD_MISSION_NOT_KEPT = 8,
};

// The answers: the first button, the second, and cancel (Esc).
enum ZQuestionAnswer : int32_t { ZQA_FIRST = 1, ZQA_SECOND = 2, ZQA_CANCEL = 3 };

class ZQuestionDialog {
public:
    using Action = std::function<void()>;
    static constexpr int Width = 300;
    static constexpr int Height = 200;

    explicit ZQuestionDialog(ZMenuManager& menus);

    // Shows the question on top (the others disabled); a null button text hides that button.
    void Show(int32_t kind, const char16_t* title, const char16_t* text, int width, int height, const char16_t* first,
              const char16_t* second, Action onFirst, Action onOther = {});
    // A question of 300 x 200 whose title, message and buttons are the string-table entry of `key`; a one-button
    // question shows only the first button.
    void Ask(int32_t kind, const char16_t* key, bool twoButtons, Action onFirst, Action onOther = {});
    // Closes the question and runs the action of the answer.
    void Answer(int32_t answer);
    int32_t GetKind() const { return Kind; }
    // The table the texts come from; the engine's by default.
    void SetStringTable(ZStringTable* table) { Table = table; }

private:
    void Layout(ZGUIDialog& dialog, int width, int height, const char16_t* first, const char16_t* second) const;

    ZMenuManager& Menus;
    ZStringTable* Table = nullptr;
    int32_t Kind = -1;
    Action OnFirst;
    Action OnOther;
};

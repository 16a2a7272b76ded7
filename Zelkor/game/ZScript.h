// The engine's script host: one Lua state with the base, string and math libraries, the engine's functions
// registered as globals, configuration values kept in global tables, and thin wrappers over the state's stack.
// Every call into scripts is protected and bounded (LuaCompat::Limits): an error is written to the error log and
// returned as its code. The libraries and engine functions are protected globals (LuaCompat::ProtectGlobals).
#pragma once

#include "Zelkor/game/LuaCompat.h"
#include "Zelkor/core/files/ZFileTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ZFile;
class ZFileSystem;
class ZLog;

class ZScript {
public:
    // One slot of a host's stack: positive from the bottom, negative from the top. It owns nothing and is valid
    // while the slot holds the same value.
    class Object {
    public:
        Object(ZScript* host, int32_t index);

        int GetType() const;
        int Tag() const;
        bool IsNil() const;
        bool IsTable() const;
        bool IsUserData() const;
        bool IsFunction() const;
        bool IsNull() const;
        bool IsCFunction() const;
        bool IsNumber() const;
        bool IsString() const;
        float GetNumber() const;
        // Truncated toward zero; values beyond 32 bits are clamped.
        int32_t GetInteger() const;
        const char* GetString() const;
        size_t StrLen() const;
        lua_CFunction GetCFunction() const;
        void* GetUserData() const;
        const void* GetPointer() const;
        // The text of the slot just above this one.
        const char* Name() const;

        // object[key] and object[n] read without tag methods and pushed; the results refer to the new top.
        // A value other than a table is reported and reads as nil.
        Object GetByName(const char* key) const;
        Object GetByIndex(int n) const;
        // object[key] := value, through tag methods.
        void SetNumber(const char* key, double value) const;
        void SetString(const char* key, const char* value) const;
        void SetUserData(const char* key, void* p) const;
        // object[name] := a new table, which is left on the top and returned.
        Object CreateTable(const char* name) const;

        ZScript* Host;
        int32_t Index;

    private:
        lua_State* State() const;
        int Absolute() const;
    };

    // The current host: the last one that opened a state.
    static ZScript* Script;
    // Where every host reads its script files and writes its errors (standard error while there is no log);
    // set at engine start-up.
    static ZFileSystem* FileSystem;
    static ZLog* ErrorLog;

    // Opens a state with the libraries (see Init).
    ZScript();
    explicit ZScript(bool openLibraries);
    // Wraps a state opened elsewhere; never closes it.
    explicit ZScript(lua_State* state);
    // A copy refers to the same state without owning it: only the host that opened a state closes it.
    ZScript(const ZScript& other);
    ZScript& operator=(const ZScript& other);
    virtual ~ZScript();

    // Opens a new state (closing one this host owned), opens the base, string and math libraries when asked,
    // registers the engine functions and runs "Data/Scripts/init.zls".
    void Init(bool openLibraries);
    virtual void RegisterZelkorFunctions();

    lua_State* GetState() const { return State; }
    // Each outermost script run may execute `instructions` instructions and the state hold `bytes` of memory
    // while a script runs (0: no limit); going past either is a script error, logged with the script's name.
    void SetLimits(uint64_t instructions, size_t bytes);

    // Runs a script file found through the file system's paths of that kind: 0, the script's error code, or 2
    // when the file cannot be opened.
    int32_t DoFile(const char16_t* name, ZTFILESYSPATH kind);
    // Empties the file: resets it to its own name and closes it having written nothing.
    void SaveText(ZFile* file);

    // Configuration values: field `key` of the global table `table`. Getters return the default when the table
    // or field is absent or of the wrong kind; setters create the table when it is absent.
    float ConfigGetReal(const char* table, const char* key, double defaultValue);
    int32_t ConfigGetInteger(const char* table, const char* key, int32_t defaultValue);
    // Strings are returned as the table holds them; a number's text stays valid until the next call.
    const char* ConfigGetString(const char* table, const char* key, const char* defaultValue);
    void ConfigSetInteger(const char* table, const char* key, int32_t value);
    void ConfigSetReal(const char* table, const char* key, double value);
    void ConfigSetString(const char* table, const char* key, const char* value);

    // Stack wrappers. Indices that name no slot are reported as errors and change nothing.
    int GetTop();
    void SetTop(int n);
    void PushValue(int index);
    void Remove(int index);
    void Insert(int index);
    int StackSpace();
    bool Equal(int a, int b);
    bool LessThan(int a, int b);

    void PushNil();
    void PushNumber(double n);
    void PushLString(const char* s, size_t length);
    void PushString(const char* s);
    void PushCClosure(lua_CFunction f, int upvalues);
    void PushCFunction(lua_CFunction f);
    // True as the number 1, false as nil.
    void PushBool(bool b);
    void PushUserTag(void* p, int tag);
    void PushUserData(void* p);
    // User data with tag 0; a null pointer stays null.
    void PushReturnValue(void* p);

    Object GetGlobal(const char* name);
    Object GetGlobals();
    Object NewTable();
    void GetTable(int index);
    void RawGet(int index);
    void RawGetI(int index, int n);
    void GetTagMethod(int tag, const char* event);
    int GetRef(int ref);

    void SetGlobal(const char* name);
    void SetTable(int index);
    void RawSet(int index);
    void RawSetI(int index, int n);
    void SetGlobals();
    void SetTagMethod(int tag, const char* event);
    int Ref(bool lock);

    int Call(int nargs, int nresults);
    void RawCall(int nargs, int nresults);
    int DoString(const char* text);
    int DoBuffer(const char* buffer, size_t size, const char* name);

    int NewTag();
    int CopyTagMethods(int to, int from);
    void SetTag(int tag);
    // A new tag with the methods of `tag`.
    int CloneTag(int tag);

    void Error(const char* message);
    void Unref(int ref);
    int Next(int index);
    int GetN(int index);
    void Concat(int n);
    void Pop();
    void Pop(int n);
    void Register(const char* name, lua_CFunction f);
    const char* Name(int type);

    bool IsFunction(int index);
    bool IsTable(int index);
    bool IsUserData(int index);
    bool IsNil(int index);
    bool IsNull(int index);
    bool IsString(int index);
    Object GetObjectW(int index);
    void PushObject(const Object& object);

private:
    // Truncated toward zero and clamped to 32 bits; NaN gives 0.
    static int32_t Truncate(double value);
    // Makes room for `count` more values; a full stack is reported and false returned.
    bool Room(int count);
    // True when `index` names a slot; otherwise reported.
    bool Valid(int index);
    bool ValidTable(int index);
    // Pushes the global `table` when it is a table; false with the stack unchanged otherwise.
    bool PushConfigTable(const char* table);
    // Pushes the global `table`, made a new table first when it is nil.
    void PushOrCreateConfigTable(const char* table);
    void Close();

    lua_State* State = nullptr;
    bool OwnsState = false;
    std::string NumberText;
};

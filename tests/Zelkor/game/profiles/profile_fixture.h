// A registry store of its own in a scratch folder for each profile test.
#pragma once

#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

// Folder is declared before Registry, so it is built first and its "registry" path exists when the
// CaseRegistry is built. Each test therefore gets its own scratch registry.
class ProfileStoreTest : public ::testing::Test {
protected:
    // The root key under HKEY_LOCAL_MACHINE; PlayerKey appends each player's subkey to it.
    static constexpr const char16_t* MainKey = u"SOFTWARE\\Tamsel Interactive\\Vardane - Brevmark";

    // Opens the key or creates it with full access; a failure is recorded as a test failure but
    // still returns the null key, and the caller must close the key.
    HKEY CreateKey(const std::u16string& path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    void SetDword(const std::u16string& path, const char16_t* name, DWORD value) {
        HKEY key = CreateKey(path);
        // Writes the 4-byte DWORD as REG_DWORD.
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
    void SetText(const std::u16string& path, const char16_t* name, const std::u16string& text) {
        HKEY key = CreateKey(path);
        // The byte size is two per UTF-16 unit with no terminating null, so u"abc" is written as 6
        // bytes.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                       static_cast<DWORD>(text.size() * 2));
        RegCloseKey(key);
    }
    // The value's bytes as UTF-16 units, or nothing when it is missing.
    bool GetText(const std::u16string& path, const char16_t* name, std::u16string& text) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        // The buffer holds 300 units, and size starts at its 600 bytes; on success the query sets
        // size to the bytes actually read, and halving it gives units, including any stored null.
        char16_t buffer[300] = {};
        DWORD size = sizeof(buffer);
        LONG result = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        text.assign(buffer, size / 2);
        return result == ERROR_SUCCESS;
    }
    // PlayerKey(1) yields MainKey followed by "\player 1"; each narrow char is widened one to one,
    // which holds for these ASCII digits.
    static std::u16string PlayerKey(int index) {
        std::string name = "\\player " + std::to_string(index);
        return std::u16string(MainKey) + std::u16string(name.begin(), name.end());
    }

    ScratchFolder Folder;
    CaseRegistry Registry{Folder.Path("registry")};
};

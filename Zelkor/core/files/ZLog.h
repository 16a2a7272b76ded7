// A plain-text log file: a banner and start line when made, one line per Print, a close line when destroyed.
// Every write opens the file, appends and closes it again, so the text survives a crash of the process.
//
// The file is UTF-8 text with "\n" line ends (the platform's text form). Something other than a regular file in its
// place (a named pipe, or a link, which is never followed) is never waited on: nothing is logged to it, which stderr
// says once. A name that is an absolute
// path is used as it is; any other name lies in the engine's root folder while a root source is set (the central object
// sets one for its lifetime), otherwise in the folder two levels above the executable's own; an executable path too
// short for that gives the executable's own folder.
#pragma once

#include <cstdio>
#include <string>

class ZLog {
public:
    // Where the root folder comes from while the engine's central object exists; null when it does not.
    using RootSource = const char16_t* (*)();
    static void SetRootSource(RootSource source);
    // The folder prefix that an executable of that path gives when no root source is set.
    static std::u16string PrefixOfModule(const std::u16string& modulePath);

    ZLog(const char16_t* name, const char16_t* banner);
    ~ZLog();
    ZLog& operator=(const ZLog&) = default;

    // Appends one entry: the time and a tab when the time stamp is on, the formatted text (wide-printf rules,
    // %s takes UTF-16) and a newline. False when the file cannot be opened; the entry is then lost.
    bool Print(const char16_t* format, ...);

    void EnableTimeStamp(bool on) { TimeStamp = on; }
    void ToggleTimeStamp() { TimeStamp = !TimeStamp; }

    // The full path of the file (empty when the path did not fit the 256-unit buffer).
    const char16_t* GetFileName() const { return FileName; }

private:
    // Builds the path, replaces the file with the banner and start lines. False when the file cannot be created.
    bool Init(const char16_t* name, const char16_t* banner);
    // Appends the rule and close lines.
    bool Kill();
    bool Open(const char* mode);
    void Write(const char16_t* text);
    void Close();

    char16_t FileName[256];
    FILE* Stream;
    bool TimeStamp;
    bool RefusalSaid = false;
};

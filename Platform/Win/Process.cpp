#include "Platform/Win/Process.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

class Process : public Win::KernelObject {
public:
    explicit Process(pid_t pid) : pid(pid) {}
    ~Process() override {
        std::lock_guard lock(Win::StateLock());
        Reap();
    }

    bool IsSignalled() override {
        Reap();
        return ended;
    }
    bool NeedsPolling() const override { return true; }

    DWORD ExitCode() {
        std::lock_guard lock(Win::StateLock());
        Reap();
        return exitCode;
    }
    DWORD Id() const { return static_cast<DWORD>(pid); }

private:
    // Collects the exit status once the program has ended; called with the state lock held.
    void Reap() {
        if (ended)
            return;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return;
        ended = true;
        exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                     : 128 + static_cast<DWORD>(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }

    const pid_t pid;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
};

// The handle of the program's main thread: signalled when the program ends.
class ProcessThread : public Win::KernelObject {
public:
    explicit ProcessThread(std::shared_ptr<Process> process) : process(std::move(process)) {}
    bool IsSignalled() override { return process->IsSignalled(); }
    bool NeedsPolling() const override { return true; }

private:
    std::shared_ptr<Process> process;
};

bool EndsWithExe(const std::string& name) {
    return name.size() > 4 && Win::FoldCaseUtf8(name.substr(name.size() - 4)) == ".exe";
}

// Finds the program file on disk; sets the last error and returns false when there is none.
bool FindProgram(const std::u16string& name, std::string& path) {
    std::string wanted = Win::Utf16ToUtf8(name);
    if (wanted.empty() || (wanted.size() >= 2 && wanted[1] == ':')) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (wanted.front() != '/' && wanted.front() != '\\') {
        const std::string self = Win::GetModulePath();
        wanted = self.substr(0, self.rfind('/') + 1) + wanted;
    }
    if (!Win::ResolvePath(wanted, path) &&
        !(EndsWithExe(wanted) && Win::ResolvePath(wanted.substr(0, wanted.size() - 4), path))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

} // namespace

namespace Win {

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> words;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= line.size())
            return words;
        std::u16string word;
        bool quoted = false;
        for (; i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t')); ++i) {
            size_t backslashes = 0;
            while (i < line.size() && line[i] == u'\\')
                ++backslashes, ++i;
            if (i < line.size() && line[i] == u'"') {
                word.append(backslashes / 2, u'\\');
                if (backslashes % 2)
                    word += u'"';
                else
                    quoted = !quoted;
            } else {
                word.append(backslashes, u'\\');
                if (i >= line.size() || (!quoted && (line[i] == u' ' || line[i] == u'\t')))
                    break;
                word += line[i];
            }
        }
        words.push_back(std::move(word));
    }
}

} // namespace Win

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, void* environment, LPCWSTR currentDirectory, STARTUPINFOW*,
                    PROCESS_INFORMATION* information) {
    const std::vector<std::u16string> words = Win::SplitCommandLine(commandLine ? commandLine : u"");
    if (environment || !information || (!applicationName && words.empty())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string program;
    if (!FindProgram(applicationName ? std::u16string(applicationName) : words.front(), program))
        return FALSE;
    std::string folder;
    if (currentDirectory && !Win::ResolvePath(std::u16string_view(currentDirectory), folder)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }

    std::vector<std::string> arguments;
    if (words.empty())
        arguments.push_back(program);
    for (const auto& word : words)
        arguments.push_back(Win::Utf16ToUtf8(word));
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto process = std::make_shared<Process>(pid);
    information->dwProcessId = process->Id();
    information->dwThreadId = process->Id();
    information->hThread = Win::AddHandle(std::make_shared<ProcessThread>(process));
    information->hProcess = Win::AddHandle(process);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, DWORD* exitCode) {
    const auto process = Win::FindHandleOf<Process>(handle);
    if (!process || !exitCode) {
        SetLastError(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = process->ExitCode();
    return TRUE;
}

DWORD GetCurrentProcessId() {
    return DWORD(getpid());
}

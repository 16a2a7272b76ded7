// Another copy of the game, in a child process, that makes a player profile and whose write of the profile store is
// held at its rename (a slow disk, a copy stopped there), so that it holds the store's lock until the test lets it go.
#pragma once

#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include "Platform/Win/Registry.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class HeldProfileWrite {
public:
    // Forks the copy on the store in `folder`, which makes the profile `name`; returns once its write is held.
    HeldProfileWrite(const std::string& folder, const char16_t* name) {
        if (pipe(held) != 0 || pipe(go) != 0)
            return;
        copy = fork();
        if (copy == 0) {
            close(held[0]);
            close(go[1]);
            Win::SetRegistryFolderForTests(folder);
            // Held at the rename until the test lets go (or ends).
            Win::SetRegistryBeforeRenameForTests([this] {
                char byte = 1;
                if (write(held[1], &byte, 1) == 1)
                    (void)read(go[0], &byte, 1);
            });
            ZPlayerProfileManager manager;
            const int32_t made = manager.AddPlayer();
            if (made >= 0)
                manager.SetPlayerName(made, name);
            _exit(made >= 0 && manager.Save() ? 0 : 1);
        }
        close(held[1]);
        close(go[0]);
        char byte = 0;
        heldThere = copy > 0 && read(held[0], &byte, 1) == 1;
    }
    ~HeldProfileWrite() {
        if (copy > 0 && !finished) {
            kill(copy, SIGKILL);
            waitpid(copy, nullptr, 0);
        }
        close(held[0]);
        close(go[1]);
    }
    HeldProfileWrite(const HeldProfileWrite&) = delete;
    HeldProfileWrite& operator=(const HeldProfileWrite&) = delete;

    // The copy's write waits at its rename, holding the store's lock.
    bool IsHeld() const { return heldThere; }
    // Lets the write land and waits for the copy to end: true when it wrote its profile.
    bool Finish() {
        char byte = 0;
        const bool let = write(go[1], &byte, 1) == 1;
        int status = 0;
        finished = waitpid(copy, &status, 0) == copy;
        return let && finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int held[2] = {-1, -1};
    int go[2] = {-1, -1};
    pid_t copy = -1;
    bool heldThere = false;
    bool finished = false;
};

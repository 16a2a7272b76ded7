// The menus' own sound: the main menu's music and the victory and defeat jingles, one at a time, each a sound of the
// class farm started once at full volume (the music loops and the jingles end, as their sounds' loop counts say); a
// sound the farm does not have plays nothing.
#pragma once

class ZSound;

class ZMenuMusic {
public:
    ZMenuMusic() = default;
    ~ZMenuMusic();
    ZMenuMusic(const ZMenuMusic&) = delete;
    ZMenuMusic& operator=(const ZMenuMusic&) = delete;

    // Lets the sound now kept go and plays the one of that name.
    void Play(const char16_t* name);
    // The sound kept (one reference held), or null.
    ZSound* GetCurrent() const { return Current; }

private:
    void Drop();

    ZSound* Current = nullptr;
};

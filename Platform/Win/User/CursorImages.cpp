// Cursor handles: images loaded from files, turned into SDL cursors when first shown, animated by the clock.
#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/CursorFile.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"
#include "Platform/Win/User/WindowRegistry.h"

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>

namespace Win::Detail {
namespace {

constexpr uint64_t kMillisecondsPerJiffy = 1000 / 60;
constexpr uintmax_t kMaxCursorFileSize = 16u << 20;

struct CursorRecord {
    AnimatedCursor animation; // a still cursor is one frame shown for ever
    std::vector<SDL_Cursor*> sdlCursors;
    ~CursorRecord() {
        for (SDL_Cursor* cursor : sdlCursors)
            if (cursor)
                SDL_FreeCursor(cursor);
    }
};

std::unordered_map<uintptr_t, std::unique_ptr<CursorRecord>> cursors;
uintptr_t nextCursor = 0x20000;
HCURSOR current = nullptr;
bool hasImage = true; // the system arrow until SetCursor says otherwise
size_t currentStep = 0;
uint64_t stepStarted = 0;
bool reportedUnsupported = false;

// Jiffies are at least 1, so no step lasts 0 ms.
uint64_t StepMilliseconds(uint32_t jiffies) {
    return jiffies * kMillisecondsPerJiffy;
}

CursorRecord* Find(HCURSOR cursor) {
    auto it = cursors.find(reinterpret_cast<uintptr_t>(cursor));
    return it == cursors.end() ? nullptr : it->second.get();
}

SDL_Cursor* SdlCursorOf(CursorRecord& record, size_t frame) {
    if (record.sdlCursors.empty())
        record.sdlCursors.assign(record.animation.frames.size(), nullptr);
    if (!record.sdlCursors[frame]) {
        CursorImage& image = record.animation.frames[frame];
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                                  image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            record.sdlCursors[frame] = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
            SDL_FreeSurface(surface);
        }
        if (!record.sdlCursors[frame] && !reportedUnsupported) {
            reportedUnsupported = true;
            LogError("cursor images cannot be shown by this video driver: %s", SDL_GetError());
        }
    }
    return record.sdlCursors[frame];
}

void ShowStep() {
    CursorRecord* record = Find(current);
    if (!record || !VideoThreadId())
        return;
    if (SDL_Cursor* cursor = SdlCursorOf(*record, record->animation.sequence[currentStep]))
        SDL_SetCursor(cursor);
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<uintmax_t>(size) > kMaxCursorFileSize)
        return std::nullopt;
    file.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

} // namespace

void AnimateCursor() {
    CursorRecord* record = Find(current);
    if (!record || record->animation.sequence.size() < 2)
        return;
    const uint64_t now = SDL_GetTicks64();
    const size_t before = currentStep;
    // After a long pause the whole loops that passed are skipped at once.
    uint64_t loop = 0;
    for (uint32_t jiffies : record->animation.jiffies)
        loop += StepMilliseconds(jiffies);
    if (now - stepStarted >= loop)
        stepStarted = now - (now - stepStarted) % loop;
    while (now - stepStarted >= StepMilliseconds(record->animation.jiffies[currentStep])) {
        stepStarted += StepMilliseconds(record->animation.jiffies[currentStep]);
        currentStep = (currentStep + 1) % record->animation.sequence.size();
    }
    if (currentStep != before)
        ShowStep();
}

bool CursorHasImage() {
    return hasImage;
}

} // namespace Win::Detail

using namespace Win::Detail;

HCURSOR LoadCursorFromFileW(LPCWSTR fileName) {
    if (!fileName)
        return nullptr;
    std::string path;
    if (!Win::ResolvePath(std::u16string_view(fileName), path)) {
        LogError("LoadCursorFromFileW: no file %s", path.c_str());
        return nullptr;
    }
    const std::optional<std::vector<uint8_t>> bytes = ReadFile(path);
    if (!bytes) {
        LogError("LoadCursorFromFileW: cannot read %s", path.c_str());
        return nullptr;
    }
    std::string error;
    auto record = std::make_unique<CursorRecord>();
    if (bytes->size() >= 4 && std::equal(bytes->begin(), bytes->begin() + 4, "RIFF")) {
        std::optional<Win::AnimatedCursor> animation = Win::ParseAnimatedCursor(*bytes, error);
        if (animation)
            record->animation = std::move(*animation);
    } else if (std::optional<Win::CursorImage> image = Win::ParseCursorFile(*bytes, error)) {
        record->animation.frames.push_back(std::move(*image));
        record->animation.sequence.push_back(0);
        record->animation.jiffies.push_back(1);
    }
    if (record->animation.frames.empty()) {
        LogError("LoadCursorFromFileW: %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    const HCURSOR handle = reinterpret_cast<HCURSOR>(nextCursor);
    nextCursor += 4;
    cursors.emplace(reinterpret_cast<uintptr_t>(handle), std::move(record));
    return handle;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = current;
    if (cursor && !Find(cursor))
        return previous;
    hasImage = cursor != nullptr;
    if (cursor != current) {
        current = cursor;
        currentStep = 0;
        stepStarted = SDL_GetTicks64();
        ShowStep();
    }
    ApplyCursorVisibility();
    return previous;
}

HCURSOR GetCursor() {
    return current;
}

BOOL DestroyCursor(HCURSOR cursor) {
    auto it = cursors.find(reinterpret_cast<uintptr_t>(cursor));
    if (it == cursors.end())
        return FALSE;
    if (current == cursor) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        current = nullptr;
        hasImage = false;
        ApplyCursorVisibility();
    }
    cursors.erase(it);
    return TRUE;
}

namespace Win {

bool GetCursorImage(HCURSOR cursor, CursorImage& image) {
    const CursorRecord* record = Find(cursor);
    if (!record || record->animation.frames.empty())
        return false;
    image = record->animation.frames.front();
    return true;
}

} // namespace Win

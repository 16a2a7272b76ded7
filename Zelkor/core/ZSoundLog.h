// Where the sound code reports what goes wrong: the engine's error log once the engine hands it over, standard
// error until then.
#pragma once

class ZLog;

void ZSoundSetErrorLog(ZLog* log);
// One line, formatted by the wide-printf rules (%s takes UTF-16).
void ZSoundError(const char16_t* format, ...);

// Where the importers write why a model failed: the engine's error log.
#pragma once

// Formats one line (wide-printf rules) into the engine's error log; nothing while the engine has none.
void ZImporterLogError(const char16_t* format, ...);

// Which model files an importer takes: the test every importer plug-in answers through its Detect.
#pragma once

// 1 when the file name's extension, upper-cased, is non-empty and occurs within the importer's extension
// literal ("LWO", "X", "JXO", "MAP"), so a part of the literal ("LW", "MA") is accepted too; else 0.
// The extension is the text after the last dot, where a dot in the last unit doesn't count.
int ZImportDetect(const char16_t* fileName, const char* extensionLiteral);

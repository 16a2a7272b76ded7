// Writing one made file of the game's data, with its folders.
#pragma once

#include <filesystem>
#include <string>

// False, after a message on stderr naming the program and the file, when the file cannot be written whole.
bool WriteContentFile(const char* program, const std::filesystem::path& path, const std::string& bytes);

// Windows speaks UTF-16; the rest of the program speaks UTF-8. Names and text cross
// between them here, so that a folder named in any script works.
#pragma once

#include <string>

std::wstring Widened(const char* utf8, size_t length);
std::wstring Widened(const std::string& utf8);
std::string Narrowed(const std::wstring& utf16);

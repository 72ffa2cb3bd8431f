#pragma once
// UTF-8 <-> UTF-16 for the Windows API, and the text of a system error code.
#include <string>

namespace tools {

std::wstring widen(const std::string& utf8);
std::string narrow(const wchar_t* utf16);
std::string system_message(unsigned long error);

}  // namespace tools

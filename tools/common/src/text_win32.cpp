/*
 * Converts between UTF-8 and UTF-16 for Windows API calls, and turns a system error code into one
 * line of text.
 */
#include "text_win32.hpp"

#include <windows.h>

namespace tools {

std::wstring widen(const std::string& utf8) {
    // The first call only measures and the second fills. With an explicit length no terminator is
    // counted, and an empty or unconvertible input gives an empty result.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
    return out;
}

std::string narrow(const wchar_t* utf16) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    // With -1 the count includes the terminator, so 1 means an empty string and 0 means the
    // conversion failed.
    if (length <= 1) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, -1, out.data(), length, nullptr, nullptr);
    out.pop_back();  // the terminating zero
    return out;
}

std::string system_message(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the system has no text for the code, the message becomes "error <code>".
    std::string message = text != nullptr ? narrow(text) : "error " + std::to_string(error);
    LocalFree(text);
    // One line: the system's text ends with a line break.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    // Trailing dots go too: a text ending in ".\r\n" loses all three characters.
    return message;
}

}  // namespace tools

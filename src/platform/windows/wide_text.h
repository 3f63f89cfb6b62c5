#pragma once
// UTF-8 <-> UTF-16 for the Windows API, which speaks UTF-16 only.

#include <optional>
#include <string>
#include <string_view>

namespace zephion::platform::windows {

// nullopt when `text` is not valid UTF-8.
std::optional<std::wstring> widen(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);

}  // namespace zephion::platform::windows

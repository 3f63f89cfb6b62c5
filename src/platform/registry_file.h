#pragma once
// Values from the text of a Wine registry file (a prefix's user.reg or system.reg).

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace zephion::platform {

// A prefix's registry files are read up to this size; a long-used system.reg holds a few MiB.
inline constexpr std::size_t kMaxRegistryFileBytes = 16 * 1024 * 1024;

// The string value `name` of the key `key` (single backslashes, e.g. "Software\Valve\Steam",
// relative to the file's root), both compared without regard to ASCII letter case. Only
// plain string values ("name"="text") count; escapes are decoded and the text is UTF-8.
std::optional<std::string> registry_string(std::string_view reg_text, std::string_view key,
                                           std::string_view name);

// The first non-empty value `name` of the first of `keys` that has one, in one pass over the
// text.
std::optional<std::string> registry_string(std::string_view reg_text,
                                           std::initializer_list<std::string_view> keys,
                                           std::string_view name);

}  // namespace zephion::platform

#pragma once
// Text operations on Windows-style paths: "\" and "/" both separate components.

#include <string>
#include <string_view>
#include <vector>

namespace zephion::platform {

bool is_path_separator(char c);

// Folder and name with one backslash between them, unless the folder already ends in a
// separator (or is empty).
std::string join_path(std::string_view folder, std::string_view name);

// Same path when the components are equal: "\" and "/" alike, repeated and trailing
// separators ignored, letter case significant.
bool same_path(std::string_view a, std::string_view b);

// Text that is equal for two paths exactly when same_path holds, for sets and maps.
std::string path_key(std::string_view path);

// Text after the last separator (empty when the path ends in one).
std::string_view path_file_name(std::string_view path);

struct ParsedPath {
  enum class Root {
    kDrive,   // "C:..." on a mapped drive
    kNative,  // "/..." a path of this machine's own file system
    kNone,    // relative, UNC or otherwise unresolvable
  };
  Root root = Root::kNone;
  char drive = 0;  // upper-case letter for kDrive
  // Non-empty components after the root, "." removed; ".." kept for the resolver.
  std::vector<std::string_view> components;
};

// Views into `path`; keep it alive while the result is used.
ParsedPath parse_path(std::string_view path);

}  // namespace zephion::platform

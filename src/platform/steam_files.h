#pragma once
// Steam's own text files: the library list (libraryfolders.vdf) and app manifests (.acf).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephion::platform {

// The library folders a libraryfolders.vdf text names, in file order: its "path" lines, or,
// in a file without any (the layout before 2021), its numbered entries that hold a folder
// ("1" "D:\\SteamLibrary"). Doubled backslashes become single ones.
std::vector<std::string> library_folder_lines(std::string_view vdf_text);

// The StateFlags value of an appmanifest_*.acf text, when it holds a decimal one.
std::optional<unsigned long long> manifest_state_flags(std::string_view acf_text);

// The StateFlags bit Steam sets once every file of the app is in place.
inline constexpr unsigned long long kStateFullyInstalled = 4;

}  // namespace zephion::platform

// Steam's KeyValues texts: the library paths of libraryfolders.vdf, and the same bytes read
// as loginusers.vdf and localconfig.vdf.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/steam_user_files.h"
#include "scanners/steam_libraries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)zephion::scanners::library_folder_lines(text);
  if (auto user = zephion::platform::most_recent_steam_user(text)) {
    (void)zephion::platform::steam_account_folder(*user);
  }
  (void)zephion::platform::steam_app_playtimes(text, {"730", "1172470"});
  return 0;
}

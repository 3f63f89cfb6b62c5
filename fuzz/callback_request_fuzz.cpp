// The sign-in listener's request parser over whatever one receive delivers, and the event
// payload built from it (which must always be valid JSON text).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "auth_server/callback_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  auto values = zephion::auth::parse_callback_request(raw);
  (void)zephion::auth::state_matches(values, "fuzz-state");
  // dump() throws on invalid UTF-8: the payload must never carry any.
  (void)zephion::auth::callback_payload(values).dump();
  return 0;
}

#pragma once
// Who the program says it is.
#include "host/version.h"

namespace zephion {

inline constexpr const char* kProductName = "Zephion";
inline constexpr const char* kIdentifier = "com.zephi.desktop";
inline constexpr const char* kDescription = "Zephion Desktop";
inline constexpr const char* kWindowTitle = "Zephion - Play & Earn";
inline constexpr const char* kMainWindowLabel = "main";

}  // namespace zephion

#pragma once
// Who the program says it is.
namespace zephion {

inline constexpr const char* kProductName = "Zephion";
inline constexpr const char* kVersion = "0.1.7";
inline constexpr const char* kIdentifier = "com.zephi.desktop";
inline constexpr const char* kDescription = "Zephion Desktop";
inline constexpr const char* kWindowTitle = "Zephion - Play & Earn";
inline constexpr const char* kMainWindowLabel = "main";

}  // namespace zephion

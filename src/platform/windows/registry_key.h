#pragma once
// A thin layer over the registry calls this program makes: an owned key under
// HKEY_CURRENT_USER and its string values. Failures other than "not there" throw
// std::runtime_error naming the key or value.
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace zephion::platform::windows {

struct RegistryKeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueRegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

// HKEY_CURRENT_USER\<subkey>, created when missing.
UniqueRegistryKey create_user_key(const std::wstring& subkey, REGSAM access);

// HKEY_CURRENT_USER\<subkey>, or nullptr when it does not exist.
UniqueRegistryKey open_user_key(const std::wstring& subkey, REGSAM access);

// Sets `name` to `value` as REG_SZ.
void set_string_value(HKEY key, const std::wstring& name, const std::wstring& value);

// Removes `name`; false when there was none.
bool delete_value(HKEY key, const std::wstring& name);

}  // namespace zephion::platform::windows

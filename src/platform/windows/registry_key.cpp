/*
 * Opens, creates and edits keys under HKEY_CURRENT_USER. A key comes back as an owning handle,
 * which the caller keeps open while passing it to the value functions. Something absent is a
 * normal result (null or false) when opening or deleting; other errors become exceptions through
 * fail().
 */
#include "platform/windows/registry_key.h"

#include <stdexcept>
#include <system_error>

#include "platform/windows/wide_text.h"

namespace zephion::platform::windows {

namespace {

// Takes the status as an argument because registry functions return their error code instead of
// setting the last error.
[[noreturn]] void fail(const std::string& what, const std::wstring& name, LSTATUS status) {
  throw std::runtime_error(
      what + " " + narrow(name) + ": " +
      std::error_code(static_cast<int>(status), std::system_category()).message());
}

}  // namespace

// Opens the key if it exists, else creates it with any missing parents.
UniqueRegistryKey create_user_key(const std::wstring& subkey, REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr,
                                         REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) fail("cannot open", L"HKEY_CURRENT_USER\\" + subkey, status);
  return UniqueRegistryKey(key);
}

UniqueRegistryKey open_user_key(const std::wstring& subkey, REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, access, &key);
  if (status == ERROR_FILE_NOT_FOUND) return nullptr;
  if (status != ERROR_SUCCESS) fail("cannot open", L"HKEY_CURRENT_USER\\" + subkey, status);
  return UniqueRegistryKey(key);
}

// Replaces an existing value of that name. For "abc" the size is (3 + 1) * 2 = 8 bytes.
void set_string_value(HKEY key, const std::wstring& name, const std::wstring& value) {
  // The stored size counts the terminating null.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  if (status != ERROR_SUCCESS) fail("cannot write the registry value", name, status);
}

bool delete_value(HKEY key, const std::wstring& name) {
  const LSTATUS status = RegDeleteValueW(key, name.c_str());
  if (status == ERROR_FILE_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS) fail("cannot remove the registry value", name, status);
  return true;
}

}  // namespace zephion::platform::windows

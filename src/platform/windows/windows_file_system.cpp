/*
 * Answers three questions about a local drive: whether a path exists, what text a file holds and
 * which names a folder lists. Each method first sends its path through local_drive_path, which
 * rebuilds it in native form and widens it, so a refused path gives the same answer as a missing
 * one. Handles sit in owning wrappers, so each early return closes them.
 */
#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/drive_file_system.h"
#include "platform/utf8_text.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide_text.h"
#include "platform/windows_path.h"

namespace zephion::platform {
namespace {

// Search handles must be released with FindClose, not CloseHandle, hence a deleter of their own. A
// failed search gives INVALID_HANDLE_VALUE rather than null, so unique_ptr would still call the
// deleter for it.
struct FindCloser {
  void operator()(HANDLE h) const {
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
  }
};
using UniqueFind = std::unique_ptr<void, FindCloser>;

// Only "X:\..." paths of a local drive. Relative, UNC ("\\server\share") and device
// ("\\?\", "\\.\") paths are refused: a launcher file must not make the scan open a
// network share or a device.
std::optional<std::wstring> local_drive_path(std::string_view path) {
  // The system calls take the path up to its first NUL, so text after one would be silently
  // dropped and another path opened.
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  const ParsedPath parsed = parse_path(path);
  if (parsed.root != ParsedPath::Root::kDrive) return std::nullopt;
  std::string native{parsed.drive, ':', '\\'};
  // The root already ends in a backslash, so separators go only between components:
  // "C:/Games//Foo" becomes "C:\Games\Foo", and a bare root stays "C:\".
  for (size_t i = 0; i < parsed.components.size(); ++i) {
    if (i > 0) native += '\\';
    native += parsed.components[i];
  }
  return windows::widen(native);
}

}  // namespace

bool WindowsFileSystem::present(std::string_view path) {
  auto wide = local_drive_path(path);
  return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> WindowsFileSystem::read_text(std::string_view path,
                                                        std::size_t max_bytes) {
  auto wide = local_drive_path(path);
  if (!wide) return std::nullopt;
  UniqueHandle file(CreateFileW(wide->c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
  // Regular files only: no pipes, consoles or other devices.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return std::nullopt;
  // Asked of the open handle, not the path, so the answer describes the very file being read.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  const unsigned long long size =
      (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // Compared in 64 bits and before the buffer is allocated, so an oversized file costs no memory.
  if (size > max_bytes) return std::nullopt;
  std::string text(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    DWORD n = 0;
    if (!ReadFile(file.get(), text.data() + got, static_cast<DWORD>(text.size() - got), &n,
                  nullptr)) {
      return std::nullopt;
    }
    if (n == 0) break;  // shrank while we read
    got += n;
  }
  // Drops the zero bytes left when the file shrank: 100 expected and 60 read leaves 60.
  text.resize(got);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

std::optional<std::vector<std::string>> WindowsFileSystem::list(std::string_view path) {
  auto wide = local_drive_path(path);
  if (!wide) return std::nullopt;
  // Only a bare root such as "C:\" already ends in a backslash.
  if (wide->back() != L'\\') *wide += L'\\';
  *wide += L'*';
  WIN32_FIND_DATAW data{};
  UniqueFind find(
      FindFirstFileExW(wide->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  if (find.get() == INVALID_HANDLE_VALUE) {
    // An empty folder still lists "." and ".."; failing here means no folder.
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    std::wstring_view name(data.cFileName);
    // In a do-while loop, continue still evaluates the condition, so the search moves on to the
    // next entry.
    if (name == L"." || name == L"..") continue;
    std::string utf8 = windows::narrow(name);
    if (!utf8.empty()) names.push_back(std::move(utf8));
  } while (FindNextFileW(find.get(), &data));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zephion::platform

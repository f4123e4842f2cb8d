/*
 * Takes program-built names apart and makes backup names from them, with both slashes as
 * separators. The string work needs no disk; only the search for a free backup number and the
 * deletion go through the file services.
 */
#include "platform/file_names.h"

#include "platform/cp437.h"
#include "platform/file_io.h"

namespace platform {
namespace {
std::size_t LastSeparator(std::string_view s) {
  auto pos = s.find_last_of("\\/");
  return pos;
}
}  // namespace

std::string WithoutExtension(std::string_view name) {
  auto dot = name.rfind('.');
  auto sep = LastSeparator(name);
  // A dot before the last separator belongs to a directory, so "A.B\C" comes back whole.
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
    return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string DirectoryPart(std::string_view path) {
  auto sep = LastSeparator(path);
  if (sep == std::string_view::npos) return {};
  return std::string(path.substr(0, sep + 1));
}

std::string NamePart(std::string_view path) {
  auto sep = LastSeparator(path);
  if (sep == std::string_view::npos) return std::string(path);
  return std::string(path.substr(sep + 1));
}

std::string UpperCaseName(std::string_view path) {
  return DirectoryPart(path) + cp437::UpperCase(NamePart(path));
}

std::string BackupName(std::string_view name, int n) {
  std::string base = WithoutExtension(name);
  std::string ext = name.size() > base.size() + 1 ? std::string(name.substr(base.size() + 1)) : std::string("BAK");
  std::string tail = std::to_string(n);
  // For 1 to 99 the new extension has three characters: "X.DAT" gives "X.DT3" for 3 and "X.D12"
  // for 12, and a bare "X" gives "X.BK3".
  std::string head = n < 10 ? std::string{ext.front(), ext.back()} : std::string{ext.front()};
  return base + "." + head + tail;
}

// The number must be free for every name at once, so the backups of a set can share it; 0 means
// none is.
int FreeBackupNumber(std::initializer_list<std::string_view> names) {
  for (int n = 1; n <= 99; ++n) {
    bool free = true;
    for (std::string_view name : names) free = free && !NameTaken(BackupName(name, n));
    if (free) return n;
  }
  return 0;
}

bool IsPlainBaseName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  constexpr std::string_view kNotInDosNames = " \"*+,./:;<=>?[\\]|";
  // Without the cast, bytes above 127 would be negative where char is signed and be refused as
  // control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127 || kNotInDosNames.find(c) != std::string_view::npos) return false;
  return true;
}

bool NamesAPath(std::string_view name) {
  return name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos;
}

bool DeleteIfExists(std::string_view name) {
  // A missing file counts as success.
  if (!FileExists(name)) return true;
  return DeleteFile(name) == 0;
}

}  // namespace platform

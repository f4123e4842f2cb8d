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

bool DeleteIfExists(std::string_view name) {
  if (!FileExists(name)) return true;
  return DeleteFile(name) == 0;
}

}  // namespace platform

/*
 * Finds a file shipped with the program by trying the name as given and then up to three
 * directories in a fixed order. The directories come from the build settings and the running
 * program's location, unless SetDataDirectories has replaced them.
 */
#include "platform/data_files.h"

#include <unistd.h>

#include <climits>
#include <optional>

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"

#ifndef ZM_DATA_DIR
#define ZM_DATA_DIR ""
#endif
#ifndef ZM_DATA_DIR_FROM_BIN
#define ZM_DATA_DIR_FROM_BIN ""
#endif

namespace platform {
namespace {

// Stays empty until a replacement is set, so the defaults are worked out anew on each lookup.
std::optional<DataDirectories>& Override() {
  static std::optional<DataDirectories> dirs;
  return dirs;
}

std::string ProgramDirectory() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink does not end the text with a zero byte, so the length comes from n.
  return DirectoryPart(cp437::FromUtf8(std::string_view(buf, static_cast<std::size_t>(n))));
}

// dir joined with name, one "/" between them.
std::string Joined(const std::string& dir, std::string_view name) {
  // An empty directory must not turn into "/name", which would search the root.
  if (dir.empty()) return "";
  std::string path = dir;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  path.append(name);
  return path;
}

}  // namespace

DataDirectories DefaultDataDirectories() {
  const std::string program = ProgramDirectory();
  const std::string fromBin = ZM_DATA_DIR_FROM_BIN;
  return {program, cp437::FromUtf8(ZM_DATA_DIR), program.empty() || fromBin.empty() ? "" : program + cp437::FromUtf8(fromBin)};
}

void SetDataDirectories(const DataDirectories& dirs) { Override() = dirs; }

DataDirectories CurrentDataDirectories() { return Override() ? *Override() : DefaultDataDirectories(); }

std::string FindDataFile(std::string_view name) {
  if (FileExists(name)) return std::string(name);
  const DataDirectories dirs = CurrentDataDirectories();
  for (const std::string* dir : {&dirs.programDir, &dirs.installDir, &dirs.movedInstallDir}) {
    std::string path = Joined(*dir, name);
    if (!path.empty() && FileExists(path)) return path;
  }
  return "";
}

}  // namespace platform

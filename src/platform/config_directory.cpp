/*
 * Builds the settings path from the environment, with the password database as fallback for the
 * home directory.
 */
#include "platform/config_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/cp437.h"

namespace platform {
namespace {

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return {};
}

}  // namespace

std::string ConfigDirectory() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    base = HomeDirectory();
    if (base.empty()) return {};
    if (base.back() != '/') base += '/';
    base += ".config";
  }
  if (base.back() != '/') base += '/';
  base += "zettelmeister/";
  std::string name = cp437::FromUtf8(base);
  // FromUtf8 puts "?" for a character it cannot hold, so converting back and comparing finds a
  // loss before a different directory is named.
  if (cp437::ToUtf8(name) != base) return {};
  return name;
}

}  // namespace platform

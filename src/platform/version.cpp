/*
 * Supplies the version text that the build defines as ZM_VERSION; compilation stops when it is
 * missing.
 */
#include "platform/version.h"

#ifndef ZM_VERSION
#error "ZM_VERSION must be set by the build"
#endif

namespace platform {

std::string_view ProgramVersion() { return ZM_VERSION; }

std::string VersionLine(std::string_view program) {
  return std::string(program) + " (Zettelmeister) " + std::string(ProgramVersion());
}

}  // namespace platform

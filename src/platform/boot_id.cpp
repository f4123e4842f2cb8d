/*
 * Reads the kernel's boot id from /proc and gives it out unless a test has set its own.
 */
#include "platform/boot_id.h"

#include <fstream>
#include <utility>

namespace platform {
namespace {

std::string& Pretended() {
  static std::string id;
  return id;
}

}  // namespace

std::string BootId() {
  if (!Pretended().empty()) return Pretended();
  // Read once per process; a failed open leaves it empty.
  static const std::string system = [] {
    std::string id;
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::getline(in, id);
    return id;
  }();
  return system;
}

void PretendBootIdForTesting(std::string id) { Pretended() = std::move(id); }

}  // namespace platform

/*
 * Multiplies the count of free physical pages by the page size; a failed sysconf answers -1, which
 * gives 0.
 */
#include "platform/memory_info.h"

#include <unistd.h>

namespace platform {

std::int64_t FreeMemoryBytes() {
  long pages = ::sysconf(_SC_AVPHYS_PAGES);
  long size = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::int64_t>(pages) * size : 0;
}

}  // namespace platform

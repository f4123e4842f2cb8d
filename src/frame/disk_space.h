// The free-disk-space guard that commands adding cards, marks or card files
// ask first.
#pragma once

#include <cstdint>
#include <functional>

namespace shell {

// True when the current drive has at least kilobytes * 1024 bytes free.
// Otherwise shows the five-line warning, waits for a key and answers false;
// the caller then leaves its command without changing anything.
bool EnoughDiskSpace(std::int64_t kilobytes);

// Where the free bytes come from (tests install a fixed amount; empty means
// the file system of the current directory).
void SetFreeDiskBytesSource(std::function<std::int64_t()> source);

}  // namespace shell

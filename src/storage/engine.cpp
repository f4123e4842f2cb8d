/*
 * Holds the engine's single shared state, sets it up and ends the program on a fatal storage
 * error. StartStorageEngine has to run before the page cache or scratch buffer is used, because it
 * allocates both. StoreFatal reads the code left in g_store, then runs tone, window and hook in
 * that order before it halts.
 */
#include "storage/engine.h"

#include <unistd.h>

#include <new>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/halt.h"
#include "storage/page_cache.h"

inline namespace ZM_STORAGE_ABI {

StoreState g_store;

namespace {

void DefaultErrorTone() {
  if (platform::StdoutIsTerminal()) [[maybe_unused]] auto n = ::write(STDERR_FILENO, "\a", 1);
}

// The console tools may stop in the middle of a coloured, counted line: the
// message starts on a line of its own in the normal colour.
void DefaultFatalWindow(std::uint16_t code) {
  platform::ConsoleResetColour();
  platform::ConsoleWriteLine();
  platform::ConsoleWriteLine("TA E!"_cp);
  std::string line = std::to_string(code);
  line += ": E!"_cp;
  platform::ConsoleWriteLine(line);
  platform::ConsoleWaitKey();
}

}  // namespace

void SetStoreFatalWindow(StoreFatalWindow window) { g_store.FatalWindow = std::move(window); }

void SetStoreErrorTone(std::function<void()> tone) { g_store.ErrorTone = std::move(tone); }

void StartStorageEngine() {
  g_store.StoreOk = true;
  g_store.StoreError = 0;
  // A start clears the hook, so a caller has to install its own afterwards.
  g_store.StoreErrorHook = nullptr;
  g_store.InStoreErrorHandler = false;
  g_store.FatalStopBegun = false;
  g_store.PendingAppends = nullptr;  // a fresh start drops what waits unwritten
  // A repeated start reuses both allocations; nothrow turns a shortage into null, which ends in
  // ErrNoMemory below.
  if (g_store.Cache == nullptr) g_store.Cache = new (std::nothrow) PageCache;
  if (g_store.StoreScratch == nullptr) g_store.StoreScratch = new (std::nothrow) unsigned char[SlotSize];
  if (g_store.Cache == nullptr || g_store.StoreScratch == nullptr ||
      !AllocatePageCache(*g_store.Cache, PageCacheSlots(), PackedPageBytes()))
    StoreFatalWith(ErrNoMemory);
  std::fill_n(g_store.StoreScratch, SlotSize, static_cast<unsigned char>(0));
}

void ResetStorageEngine() { StartStorageEngine(); }

void StoreFatal() {
  // A fatal error raised inside the hook lands here again and halts at once, without a second
  // window or hook call.
  if (g_store.InStoreErrorHandler) platform::Halt(g_store.FatalExitCode);
  g_store.FatalStopBegun = true;
  if (g_store.ErrorTone)
    g_store.ErrorTone();
  else
    DefaultErrorTone();
  if (g_store.FatalWindow)
    g_store.FatalWindow(g_store.StoreError);
  else
    DefaultFatalWindow(g_store.StoreError);
  if (g_store.StoreErrorHook) {
    g_store.InStoreErrorHandler = true;
    // The copy stays alive even if the hook replaces or clears StoreErrorHook while running.
    auto hook = g_store.StoreErrorHook;
    hook();
  }
  platform::Halt(g_store.FatalExitCode);
}

void StoreFatalWith(std::uint16_t code) {
  // Stored first, since StoreFatal passes StoreError to the window.
  g_store.StoreError = code;
  StoreFatal();
}

}  // namespace ZM_STORAGE_ABI

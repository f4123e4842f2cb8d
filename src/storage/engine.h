// Engine globals, start-up and the fatal error stop.
//
// The same sources are built twice: with MaxRecordLength 328 / MaxKeyLength 71
// (target `storage`) and with 1106 / 68 (target `storage_v1`, for kartexp).
// The inline namespace keeps the two builds apart at link time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/halt.h"

#ifndef ZM_MAX_RECORD_LENGTH
#error "ZM_MAX_RECORD_LENGTH must be set by the build"
#endif
#ifndef ZM_MAX_KEY_LENGTH
#error "ZM_MAX_KEY_LENGTH must be set by the build"
#endif
#ifndef ZM_STORAGE_ABI
#error "ZM_STORAGE_ABI must be set by the build"
#endif

inline namespace ZM_STORAGE_ABI {

inline constexpr int MaxRecordLength = ZM_MAX_RECORD_LENGTH;
inline constexpr int MaxKeyLength = ZM_MAX_KEY_LENGTH;
inline constexpr int PageItems = 20;                     // items per index page
inline constexpr int MinPageItems = 10;                  // on every non-root page
inline constexpr int MaxPathDepth = 7;                   // levels of the cursor path
inline constexpr int ItemSize = MaxKeyLength + 9;        // in-memory item
inline constexpr int PageSize = PageItems * ItemSize + 5;  // in-memory page
inline constexpr int SlotSize = PageItems * ItemSize + 14;  // cache slot, scratch buffer

// Error codes of the engine itself (1-255 are the system's).
enum : std::uint16_t {
  ErrReadNoRecord = 100,
  ErrWriteNoRecord = 101,
  ErrRecordTooLong = 1000,
  ErrRecordTooShort = 1001,
  ErrKeyTooLong = 1002,
  ErrDataRecordLength = 1003,
  ErrIndexPageLength = 1004,
  ErrNoMemory = 1005,
  ErrDamagedIndex = 1006,
};

struct PageCache;
struct RecordFile;

using StoreFatalWindow = std::function<void(std::uint16_t code)>;

// The engine's single-instance state.
struct StoreState {
  bool StoreOk = true;
  std::uint16_t StoreError = 0;
  std::function<void()> StoreErrorHook;  // kartei's stop routine
  bool InStoreErrorHandler = false;
  bool FatalStopBegun = false;           // StoreFatal has started: the program ends with it
  // The exit status StoreFatal ends the program with (never 0: a stop is a
  // failure); kept by StartStorageEngine like the window.
  int FatalExitCode = platform::kExitStopped;
  PageCache* Cache = nullptr;            // allocated once by StartStorageEngine
  unsigned char* StoreScratch = nullptr;  // SlotSize bytes
  // How the fatal stop shows itself; installed by the screen toolkit and kept
  // by StartStorageEngine and ResetStorageEngine.
  StoreFatalWindow FatalWindow;
  std::function<void()> ErrorTone;
  // Grows with every change a file or its in-memory header or pages receive
  // (records written, numbers taken, pages dirtied); a caller that remembers
  // it knows whether anything changed since.
  std::uint64_t Changes = 0;
  // The record file whose appended records wait in memory, if any.
  RecordFile* PendingAppends = nullptr;
  // Told before anything of a Guarded file is written (the card file set's
  // write-ahead rules, card_file_set.h).
  std::function<void(RecordFile&)> BeforeWrite;
  // Scratch of the page writes, grown once to their size.
  std::vector<std::int32_t> DirtyScratch;
  std::vector<unsigned char> WriteScratch;
};
extern StoreState g_store;

// Short names for the globals callers test after every operation.
inline bool& StoreOk = g_store.StoreOk;
inline std::uint16_t& StoreError = g_store.StoreError;
inline std::function<void()>& StoreErrorHook = g_store.StoreErrorHook;
inline bool& InStoreErrorHandler = g_store.InStoreErrorHandler;

// Draws the fatal error window for the code and waits for one key.  The
// screen toolkit installs its own; until then (and in the console tools) the
// two texts go to the terminal and one key is awaited when stdin is one.
void SetStoreFatalWindow(StoreFatalWindow window);
// Sounds the error tone before the window.  Default: the terminal bell, when
// standard output is a terminal.
void SetStoreErrorTone(std::function<void()> tone);

void StartStorageEngine();

// For tests: drop every cached page without writing it and start afresh.
void ResetStorageEngine();

// Error window, then the hook, then the halt with exit code 0.
[[noreturn]] void StoreFatal();
// StoreError := code, then StoreFatal.
[[noreturn]] void StoreFatalWith(std::uint16_t code);

}  // namespace ZM_STORAGE_ABI

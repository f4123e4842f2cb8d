// The single-instance state of the card store: the open card file set, its
// counters, the shell's hooks and the scratch buffers of the card operations.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_file_info.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "cards/set_log.h"
#include "platform/file_io.h"

struct CardState {
  // The open card file set.
  CardStore Store;
  KeyIndex MarkIndex;
  bool SetOpen = false;
  bool MarkIndexOpen = false;
  std::string BaseName;  // the set's files are BaseName + ".DAT", ...
  CardFileInfo Info;

  std::int32_t CardCount = 0;
  std::int32_t MarkedCount = 0;

  // Shows a text in the footer (the shell installs it; empty in the tools).
  std::function<void(std::string_view cp437Text)> ShowFooter;
  // True when the disk has at least that many kilobytes free; the shell's
  // version warns the user.  Empty means there is enough.
  std::function<bool(std::uint16_t kilobytes)> EnoughDiskSpace;

  // The log beside the open set (set_log.h).
  SetLog Log;

  // g_store.Changes when the set was last brought up to date on disk.
  std::uint64_t CommittedChanges = 0;
  // The CardFileInfo as the .INF holds it.
  CardFileInfo InfoWritten;
  // CardCount and MarkedCount hold the counts of the open set (counted or
  // taken): a checkpoint keeps them in the log.
  bool CountsKnown = false;
  // g_store.Changes when the set was opened.
  std::uint64_t ChangesAtOpen = 0;
  // Told after the set was brought up to date on disk with changes.
  std::function<void()> AfterCommit;

  // The record number of the last chunk added (the title index's DataRef).
  std::int32_t LastRecordNumber = 0;

  // Scratch buffers, reused by every operation.
  std::int32_t ChunkRefs[kChunksPerRead]{};  // a card's chunks being read
  ChunkRecord ChunkRun[kChunksPerRead]{};     // their records
  std::vector<ChunkRecord> Chunks;    // a card packed for writing
  std::size_t PackedChunks = 0;       // how many of them hold the card
  std::vector<std::int32_t> NewRefs;  // their records while a card is replaced
  std::string TitleKey;
  std::string NextKey;
  std::string ChunkKey;
  std::string SearchText;
  std::string MarkKey;
};
extern CardState g_cards;

// For tests: a fresh state (files of an open set are dropped unwritten).
void ResetCardState();

inline std::int32_t& CardCount = g_cards.CardCount;
inline std::int32_t& MarkedCount = g_cards.MarkedCount;

// Calls the footer hook when one is installed.
void ShowCardFooter(std::string_view cp437Text);
// Asks the disk-space hook; true when none is installed.
bool EnoughDiskSpaceFor(std::uint16_t kilobytes);

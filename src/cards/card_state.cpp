/*
 * Defines the card store's shared state, returns it to its initial values and falls back to
 * defaults for hooks not installed.
 */
#include "cards/card_state.h"

#include "platform/file_io.h"
#include "storage/engine.h"

CardState g_cards;

void ResetCardState() {
  auto drop = [](RecordFile& f) {
    if (f.File.IsOpen()) platform::CloseFile(f.File);
  };
  drop(g_cards.Store.Data);
  drop(g_cards.Store.ChunkIndex);
  drop(g_cards.Store.TitleIndex);
  drop(g_cards.MarkIndex);
  if (g_cards.Log.File.IsOpen()) platform::CloseFile(g_cards.Log.File);
  // Files are closed first because this assignment overwrites their handles.
  g_cards = CardState{};
  g_store.BeforeWrite = nullptr;
}

void ShowCardFooter(std::string_view text) {
  if (g_cards.ShowFooter) g_cards.ShowFooter(text);
}

bool EnoughDiskSpaceFor(std::uint16_t kilobytes) {
  return !g_cards.EnoughDiskSpace || g_cards.EnoughDiskSpace(kilobytes);
}

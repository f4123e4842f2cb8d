/*
 * Writes, reads and removes the file that stands beside a card set in use and can hold the card
 * being stored. Packing turns a SetMarker into a fixed byte image, and unpacking reverses it. For
 * the open set, OpenSetMarker comes first and keeps the file handle, base name and marker in
 * g_cards. NoteCardInFlight then records a card, ClearCardInFlight withdraws it, and
 * CloseSetMarker ends the cycle. StoreNotedCard carries out a note on a store.
 */
#include "cards/set_marker.h"

#include <cstring>
#include <vector>

#include "cards/card_state.h"
#include "platform/file_io.h"
#include "platform/file_names.h"

namespace {

constexpr char kTag[4] = {'Z', 'M', 'O', 'P'};
constexpr int kOwner = 4;
constexpr int kPhase = 5;
constexpr int kInFlight = 6;
constexpr int kMarked = 7;
constexpr int kTitle = 8;
constexpr int kDropped = 77;
constexpr int kLines = 146;
// A length byte plus the characters, 69 bytes in all. The offsets above depend on it: 8 + 69 = 77,
// 77 + 69 = 146, and 146 + 199 * 69 = 13877, which is SetMarkerSize.
constexpr int kTextField = MaxLineLength + 1;

void PutText(unsigned char* out, std::string_view text) {
  std::memset(out, 0, kTextField);
  std::size_t n = text.size() < static_cast<std::size_t>(MaxLineLength) ? text.size() : MaxLineLength;
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

void GetText(const unsigned char* in, std::string& text) {
  // A length byte above MaxLineLength is cut to it, so a damaged field is not read past its own
  // end.
  std::size_t n = in[0] < MaxLineLength ? in[0] : MaxLineLength;
  text.assign(reinterpret_cast<const char*>(in + 1), n);
}

}  // namespace

void PackSetMarker(const SetMarker& m, unsigned char* out) {
  std::memset(out, 0, SetMarkerSize);
  std::memcpy(out, kTag, sizeof kTag);
  out[kOwner] = static_cast<unsigned char>(m.Owner);
  out[kPhase] = m.RestorePhase;
  out[kInFlight] = m.CardInFlight ? 1 : 0;
  out[kMarked] = m.Marked ? 1 : 0;
  PutText(out + kTitle, m.Pending.Title);
  PutText(out + kDropped, m.DroppedTitle);
  for (int i = 1; i <= CardLineCount; ++i) PutText(out + kLines + (i - 1) * kTextField, m.Pending.Lines[i]);
}

bool UnpackSetMarker(const unsigned char* in, std::int64_t size, SetMarker& m) {
  if (size < SetMarkerSize || std::memcmp(in, kTag, sizeof kTag) != 0) return false;
  m.Owner = static_cast<char>(in[kOwner]);
  m.RestorePhase = in[kPhase];
  // Just the value 1 counts as set; another byte in a damaged file reads as false.
  m.CardInFlight = in[kInFlight] == 1;
  m.Marked = in[kMarked] == 1;
  GetText(in + kTitle, m.Pending.Title);
  GetText(in + kDropped, m.DroppedTitle);
  for (int i = 1; i <= CardLineCount; ++i) GetText(in + kLines + (i - 1) * kTextField, m.Pending.Lines[i]);
  return true;
}

std::string SetMarkerName(std::string_view base) { return std::string(base) + ".OPN"; }

bool SetMarkerPresent(std::string_view base) { return platform::FileExists(SetMarkerName(base)); }

bool ReadSetMarker(std::string_view base, SetMarker& marker) {
  platform::FileHandle f;
  if (platform::OpenFileForReading(SetMarkerName(base), f) != 0) return false;
  std::vector<unsigned char> bytes(SetMarkerSize);
  bool ok = platform::FileSize(f) >= SetMarkerSize && platform::ReadAt(f, 0, bytes.data(), bytes.size());
  platform::CloseFile(f);
  // marker is changed only when the whole image was read and its tag matches; otherwise the
  // caller's values stay.
  return ok && UnpackSetMarker(bytes.data(), SetMarkerSize, marker);
}

namespace {

bool WriteWhole(platform::FileHandle& f, const SetMarker& marker, bool commit) {
  std::vector<unsigned char> bytes(SetMarkerSize);
  PackSetMarker(marker, bytes.data());
  return platform::WriteAt(f, 0, bytes.data(), bytes.size()) && (!commit || platform::CommitFile(f) == 0);
}

}  // namespace

namespace {

// The marker file, never through a link planted in its place.
int OpenMarkerFile(const std::string& name, platform::FileHandle& f) {
  if (platform::IsSymbolicLink(name)) platform::DeleteFile(name);
  return platform::FileExists(name) ? platform::OpenFile(name, f) : platform::CreateNewFile(name, f);
}

}  // namespace

bool WriteSetMarker(std::string_view base, const SetMarker& marker) {
  platform::FileHandle f;
  const std::string name = SetMarkerName(base);
  if (OpenMarkerFile(name, f) != 0) return false;
  bool ok = WriteWhole(f, marker, true);
  // The close stands first so that it also runs after a failed write, and a failed close makes the
  // result false too.
  return platform::CloseFile(f) == 0 && ok;
}

bool RemoveSetMarker(std::string_view base) { return platform::DeleteIfExists(SetMarkerName(base)); }

bool OpenSetMarker(std::string_view base) {
  // A marker still open from before is closed but its file stays; with none open this does
  // nothing.
  CloseSetMarker(false);
  SetMarker& m = g_cards.Marker;
  m = SetMarker{};
  if (OpenMarkerFile(SetMarkerName(base), g_cards.MarkerFile) != 0) return false;
  // CloseSetMarker needs the base name later to delete the file.
  g_cards.MarkerBase.assign(base);
  if (!WriteWhole(g_cards.MarkerFile, m, false)) {
    CloseSetMarker(false);
    return false;
  }
  return true;
}

bool NoteCardInFlight(const Card& card, std::string_view droppedTitle, bool marked, bool commit) {
  if (!g_cards.MarkerFile.IsOpen()) return false;
  SetMarker& m = g_cards.Marker;
  // The file has room for one card, so a new note replaces a kept one and ends its keeping.
  g_cards.KeepCardInFlight = false;
  m.Marked = marked;
  m.Pending.Title = card.Title;
  for (int i = 1; i <= CardLineCount; ++i) m.Pending.Lines[i] = card.Lines[i];
  m.DroppedTitle.assign(droppedTitle);
  // The card first, the flag that makes it count after it: a kill can cut a
  // write of several pages short, and a cut card must never be taken.
  m.CardInFlight = false;
  // With commit, the card reaches the disk with its flag at 0 before the flag byte is written;
  // merging the two writes would lose that order.
  if (!WriteWhole(g_cards.MarkerFile, m, commit)) return false;
  m.CardInFlight = true;
  const unsigned char one = 1;
  // This touches byte 6 alone, and the card written above stays as it is.
  return platform::WriteAt(g_cards.MarkerFile, kInFlight, &one, 1) &&
         (!commit || platform::CommitFile(g_cards.MarkerFile) == 0);
}

void KeepCardInFlight() { g_cards.KeepCardInFlight = true; }

void ClearCardInFlight() {
  SetMarker& m = g_cards.Marker;
  // A kept note is passed over here, so a clear that follows KeepCardInFlight cannot withdraw it.
  if (!m.CardInFlight || !g_cards.MarkerFile.IsOpen() || g_cards.KeepCardInFlight) return;
  m.CardInFlight = false;
  const unsigned char none = 0;
  platform::WriteAt(g_cards.MarkerFile, kInFlight, &none, 1);
}

void StoreNotedCard(CardStore& store, KeyIndex* marks, const SetMarker& m) {
  const std::string& title = m.Pending.Title;
  std::string key;
  std::int32_t ref = 0;
  // When a card goes from "Akte" to "Brief", "Akte" is deleted here and "Brief" stored below. If
  // both titles are the same, the card must not be deleted, and ReplaceCard alone does the work.
  if (!m.DroppedTitle.empty() && m.DroppedTitle != title) {
    DeleteCard(store, m.DroppedTitle, false);
    key = m.DroppedTitle;
    if (marks != nullptr) IndexRemove(*marks, ref, key);
  }
  ReplaceCard(store, m.Pending, title);
  if (marks != nullptr) {
    key = title;
    if (m.Marked)
      IndexInsert(*marks, 0, key);
    else
      IndexRemove(*marks, ref, key);
  }
  StoreOk = true;
}

bool CardInFlightNoted() { return g_cards.Marker.CardInFlight; }

void CloseSetMarker(bool remove) {
  if (!g_cards.MarkerFile.IsOpen()) return;
  if (g_cards.KeepCardInFlight) remove = false;  // the card waits for the next start
  platform::CloseFile(g_cards.MarkerFile);
  g_cards.Marker = SetMarker{};
  g_cards.KeepCardInFlight = false;
  // The file is closed before it is deleted, and MarkerBase is emptied only after it has named the
  // file.
  if (remove) RemoveSetMarker(g_cards.MarkerBase);
  g_cards.MarkerBase.clear();
}

/*
 * Carries out a list of file moves so that a stopped run can be finished later. PutFilesInPlace
 * packs the list into a checksummed journal, commits it, and then lets RunMoves make the moves.
 * CompleteJournal reads a journal back and passes its list to the same RunMoves, which asks Done
 * about each move and so skips what was already made. No progress is stored: the names in the
 * directory are the only state the two paths share. The order is therefore strict: journal
 * committed, moves made, directory committed, journal deleted.
 */
#include "cards/check/set_journal.h"

#include <cstring>

#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "platform/file_names.h"
#include "cards/check/crc32.h"

namespace {

constexpr char kTag[4] = {'Z', 'M', 'J', 'N'};
constexpr int kMaxMoves = 64;

// Shifts put the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Deleting B.OLD takes 8 bytes (kind, length 5, five characters, length 0 for the empty target),
// so a journal of that one move has 8 + 8 + 4 = 20 bytes.
std::vector<unsigned char> Pack(const std::vector<FileMove>& moves) {
  std::vector<unsigned char> out(8);
  std::memcpy(out.data(), kTag, 4);
  Put32(out.data() + 4, static_cast<std::uint32_t>(moves.size()));
  const auto name = [&out](const std::string& n) {
    const std::size_t len = n.size() < 255 ? n.size() : 255;
    out.push_back(static_cast<unsigned char>(len));
    out.insert(out.end(), n.begin(), n.begin() + static_cast<std::ptrdiff_t>(len));
  };
  for (const FileMove& m : moves) {
    out.push_back(static_cast<unsigned char>(m.Kind));
    name(m.From);
    name(m.To);
  }
  unsigned char crc[4];
  Put32(crc, Crc32(out.data(), out.size()));
  out.insert(out.end(), crc, crc + 4);
  return out;
}

bool Unpack(const std::vector<unsigned char>& in, std::vector<FileMove>& moves) {
  // 12 bytes is a journal without moves: tag, count and CRC. The size test also keeps the
  // subtractions of 4 below from wrapping.
  if (in.size() < 12 || std::memcmp(in.data(), kTag, 4) != 0) return false;
  if (Get32(in.data() + in.size() - 4) != Crc32(in.data(), in.size() - 4)) return false;
  const std::uint32_t count = Get32(in.data() + 4);
  if (count > kMaxMoves) return false;
  std::size_t at = 8;
  const std::size_t end = in.size() - 4;
  const auto name = [&](std::string& n) {
    // at < end is tested first, so end - at - 1 cannot wrap; a name must end before the CRC
    // begins.
    if (at >= end || in[at] > end - at - 1) return false;
    n.assign(reinterpret_cast<const char*>(in.data() + at + 1), in[at]);
    at += 1 + in[at];
    return true;
  };
  moves.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at >= end) return false;
    FileMove m;
    const unsigned kind = in[at++];
    if (kind < 1 || kind > 3) return false;
    m.Kind = static_cast<MoveKind>(kind);
    if (!name(m.From) || !name(m.To)) return false;
    moves.push_back(std::move(m));
  }
  // Bytes left between the last move and the CRC make the journal invalid too.
  return at == end;
}

bool Done(const FileMove& m) {
  switch (m.Kind) {
    case MoveKind::Keep:
      // An existing target settles it even if From exists: after B.DAT went to B.DT1, the new file
      // may already be B.DAT, and a second rename would put it over the backup. A missing From
      // leaves nothing to keep.
      return platform::NameTaken(m.To) || !platform::NameTaken(m.From);
    case MoveKind::Move:
    case MoveKind::Delete:
      return !platform::NameTaken(m.From);
  }
  return true;
}

int Make(const FileMove& m) {
  if (m.Kind == MoveKind::Delete) return platform::DeleteFile(m.From);
  return platform::ReplaceFile(m.From, m.To);
}

// The moves not done yet, in order: renames first, then deletions.
int RunMoves(const std::vector<FileMove>& moves, std::vector<const FileMove*>* made) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const FileMove& m : moves) {
      // Deletions wait for the second pass because a rename can be undone and a deletion cannot.
      if ((m.Kind == MoveKind::Delete) != (pass == 1) || Done(m)) continue;
      if (int rc = Make(m); rc != 0) return rc;
      if (made != nullptr) made->push_back(&m);
    }
  }
  return 0;
}

bool ReadJournal(const std::string& name, std::vector<unsigned char>& bytes) {
  platform::FileHandle f;
  if (platform::OpenFileForReading(name, f) != 0) return false;
  const std::int64_t size = platform::FileSize(f);
  // An empty file, or one of 1 MiB or more, leaves bytes empty and so counts as unreadable.
  bytes.assign(size > 0 && size < (1 << 20) ? static_cast<std::size_t>(size) : 0, 0);
  const bool ok = !bytes.empty() && platform::ReadAt(f, 0, bytes.data(), bytes.size());
  platform::CloseFile(f);
  return ok;
}

// Another program at work on the files of the moves holds the lock of one
// of their data files: its journal is its own.
bool HeldByOther(const std::vector<FileMove>& moves) {
  for (const FileMove& m : moves) {
    for (const std::string* n : {&m.From, &m.To}) {
      if (!platform::FileExists(*n)) continue;
      const bool data = n->ends_with(".DAT") || n->ends_with(".DA$");
      platform::FileLock lock;
      if (data && lock.Acquire(*n) == platform::LockResult::HeldByOther) return true;
    }
  }
  return false;
}

}  // namespace

std::string JournalName(std::string_view base) { return std::string(base) + ".JNL"; }

void RemoveJournal(std::string_view base) {
  const std::string name = JournalName(base);
  platform::DeleteFile(name);
  platform::CommitDirectoryOf(name);
}

bool WriteJournal(std::string_view base, const std::vector<FileMove>& moves, int& error) {
  error = 0;
  const std::string name = JournalName(base);
  const std::vector<unsigned char> bytes = Pack(moves);
  // Clears a leftover journal of this name; a link or anything else that is not a regular file is
  // left alone.
  if (platform::KindOfFile(name) == platform::FileKind::Regular && !platform::IsSymbolicLink(name))
    platform::DeleteFile(name);
  platform::FileHandle f;
  if (int rc = platform::CreateNewFile(name, f); rc != 0) {
    error = rc;
    return false;
  }
  bool written = platform::WriteAt(f, 0, bytes.data(), bytes.size()) && platform::CommitFile(f) == 0;
  // CloseFile stands first so that the file is closed even after a failed write.
  written = platform::CloseFile(f) == 0 && written;
  if (!written || platform::CommitDirectoryOf(name) != 0) {
    platform::DeleteFile(name);
    error = 29;
    return false;
  }
  return true;
}

bool PutFilesInPlace(std::string_view base, const std::vector<FileMove>& moves, int& error, bool keepJournal) {
  // The journal: committed with its name before the first move.
  if (!WriteJournal(base, moves, error)) return false;
  const std::string name = JournalName(base);
  std::vector<const FileMove*> made;
  if (int rc = RunMoves(moves, &made); rc != 0) {
    error = rc;
    // Newest first: B.DAT must go back to B~$.DAT before B.DT1 can take the name B.DAT again.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if ((*it)->Kind != MoveKind::Delete) platform::ReplaceFile((*it)->To, (*it)->From);
    // The restored names are committed before the journal goes, so it is not lost while the moves
    // could still be half made on disk.
    platform::CommitDirectoryOf(name);
    platform::DeleteFile(name);
    platform::CommitDirectoryOf(name);
    return false;
  }
  if (int rc = platform::CommitDirectoryOf(name); rc != 0) {
    // The moves are made; the journal stays, so they are made again (as
    // done) by the next program that looks.
    error = rc;
    return false;
  }
  if (!keepJournal) RemoveJournal(base);
  return true;
}

// True means a journal was found, not that it succeeded: callers must look at done.failed. An
// invalid journal also gives true, with no moves.
bool CompleteJournal(std::string_view base, CompletedJournal& done) {
  const std::string name = JournalName(base);
  done = CompletedJournal{};
  done.base.assign(base);
  if (!platform::NameTaken(name)) return false;
  std::vector<unsigned char> bytes;
  if (!ReadJournal(name, bytes) || !Unpack(bytes, done.moves)) {
    // Never in force: its writer stopped before the first move.
    done.moves.clear();
    platform::DeleteFile(name);
    platform::CommitDirectoryOf(name);
    return true;
  }
  // Checked before any move; the journal stays for its owner or a later run.
  if (HeldByOther(done.moves)) {
    done.failed = true;
    done.error = 5;
    return true;
  }
  // A failed directory commit counts as failure even with all moves made; the journal stays, and
  // the next run finds them done.
  if (int rc = RunMoves(done.moves, nullptr); rc != 0 || platform::CommitDirectoryOf(name) != 0) {
    done.failed = true;
    done.error = rc != 0 ? rc : 29;
    return true;
  }
  platform::DeleteFile(name);
  platform::CommitDirectoryOf(name);
  return true;
}

std::vector<CompletedJournal> CompleteJournals() {
  std::vector<CompletedJournal> all;
  for (const platform::DirEntry& e : platform::FindFiles("*.JNL")) {
    CompletedJournal done;
    // Failed journals are listed as well, with their error.
    if (CompleteJournal(platform::WithoutExtension(e.name), done)) all.push_back(std::move(done));
  }
  return all;
}

// The first match wins and is not followed further: with A to N and N to M, asking for A gives N.
std::string MovedTo(const std::vector<CompletedJournal>& done, std::string_view from) {
  for (const CompletedJournal& j : done)
    for (const FileMove& m : j.moves)
      if (m.Kind != MoveKind::Delete && m.From == from) return m.To;
  return {};
}

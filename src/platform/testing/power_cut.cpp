/*
 * Records changes to the files of the current directory in a log, then works out from that log
 * what a disk could hold after the power fails. The recorder, set as the file change observer,
 * appends events as length-prefixed records, and ReadDiskEvents turns the log back into events. A
 * DiskHistory replays them over an image of the starting files. It keeps names (name to inode)
 * apart from data (inode to bytes), since a file commit secures only data and a directory commit
 * only names. Positions in the history are event indexes, inclusive.
 */
#include "platform/testing/power_cut.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace platform {
namespace {

// AfterCut keeps or loses a scattered write in pieces of this many bytes, aligned to the start of
// the file.
constexpr std::int64_t kSector = 512;

// Names of the current directory only ("./X" is "X").
bool Followed(std::string_view& name) {
  // Changes the caller's view too, so the log holds the bare name. "d/X" and an empty name are
  // refused.
  if (name.starts_with("./")) name.remove_prefix(2);
  return !name.empty() && name.find('/') == std::string_view::npos;
}

// Lowest byte first, whatever the host's order: 513 is stored as 1, 2 and six zeros.
void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Moves on by 8 even where the input ends early (missing bytes count as 0), so the position can
// pass the end; GetText checks for that before it subtracts.
std::uint64_t GetU64(const std::string& in, std::size_t& at) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8 && at + static_cast<std::size_t>(i) < in.size(); ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
  at += 8;
  return v;
}

void PutText(std::string& out, std::string_view t) {
  PutU64(out, t.size());
  out.append(t);
}

std::string GetText(const std::string& in, std::size_t& at) {
  const std::uint64_t n = GetU64(in, at);
  if (at > in.size() || n > in.size() - at) {
    at = in.size();
    return {};
  }
  std::string t = in.substr(at, n);
  at += n;
  return t;
}

// Fills a gap before the offset with zeros and keeps what lies behind the data: 3 bytes at offset
// 10 of a 4-byte file give 13 bytes, 4 to 9 being zero. The offset must not be negative.
void WriteInto(std::string& bytes, std::int64_t offset, std::string_view data) {
  const auto end = static_cast<std::size_t>(offset) + data.size();
  if (bytes.size() < end) bytes.resize(end, '\0');
  std::memcpy(bytes.data() + offset, data.data(), data.size());
}

// Exists is left out: those names were there before the recording, so they wait for no directory
// commit.
bool IsDirectoryChange(DiskEvent::Kind k) {
  using K = DiskEvent::Kind;
  return k == K::Created || k == K::Renamed || k == K::Linked || k == K::Deleted;
}

// Moves names only, never bytes: a link shares its inode's data, and deleting one name leaves the
// other intact. A rename replaces whatever the target name pointed to. An unknown source name
// changes nothing.
void ApplyName(std::map<std::string, std::uint64_t>& names, const DiskEvent& e) {
  using K = DiskEvent::Kind;
  switch (e.kind) {
    case K::Created:
      names[e.name] = e.file;
      break;
    case K::Renamed: {
      auto it = names.find(e.name);
      if (it == names.end()) break;
      const std::uint64_t f = it->second;
      names.erase(it);
      names[e.to] = f;
      break;
    }
    case K::Linked: {
      auto it = names.find(e.name);
      if (it != names.end()) names[e.to] = it->second;
      break;
    }
    case K::Deleted:
      names.erase(e.name);
      break;
    default:
      break;
  }
}

// For a resize the offset field carries the new size; growth is filled with zeros. Other kinds are
// ignored, so a replay may pass in every event.
void ApplyData(std::string& bytes, const DiskEvent& e) {
  if (e.kind == DiskEvent::Kind::Resized)
    bytes.resize(static_cast<std::size_t>(e.offset), '\0');
  else if (e.kind == DiskEvent::Kind::Written)
    WriteInto(bytes, e.offset, e.bytes);
}

}  // namespace

PowerCutRecorder::PowerCutRecorder(const std::string& logPath) {
  fd_ = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  // The files already there are logged before the observer is set, so their records come ahead of
  // every change. lstat does not follow symbolic links, so these are passed over like directories.
  if (DIR* d = ::opendir(".")) {
    while (dirent* e = ::readdir(d)) {
      struct stat st;
      if (::lstat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
      DiskEvent ev;
      ev.kind = DiskEvent::Kind::Exists;
      ev.name = e->d_name;
      ev.file = static_cast<std::uint64_t>(st.st_ino);
      Put(ev);
    }
    ::closedir(d);
  }
  SetFileChangeObserver(this);
}

PowerCutRecorder::~PowerCutRecorder() {
  // Detached first, so that no change is reported to a recorder whose descriptor is closed.
  SetFileChangeObserver(nullptr);
  if (fd_ >= 0) ::close(fd_);
}

// ReadDiskEvents must read the fields in exactly this order. The body is built first because its
// length goes in front: with empty texts it has 1 + 8 + 8 + 3 * 8 = 41 bytes, 49 in the log.
// Without an open log nothing is recorded.
void PowerCutRecorder::Put(const DiskEvent& e) {
  if (fd_ < 0) return;
  std::string out;
  out.push_back(static_cast<char>(e.kind));
  PutU64(out, e.file);
  PutU64(out, static_cast<std::uint64_t>(e.offset));
  PutText(out, e.name);
  PutText(out, e.to);
  PutText(out, e.bytes);
  std::string framed;
  PutU64(framed, out.size());
  framed += out;
  for (std::size_t done = 0; done < framed.size();) {
    const ssize_t n = ::write(fd_, framed.data() + done, framed.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void PowerCutRecorder::Mark(std::string_view text) { Put({DiskEvent::Kind::Mark, 0, std::string(text), {}, 0, {}}); }

void PowerCutRecorder::Created(std::string_view path, FileIdentity file) {
  if (Followed(path)) Put({DiskEvent::Kind::Created, file.inode, std::string(path), {}, 0, {}});
}

// Only the identity is known here, so changes to files elsewhere are logged as well; a replay
// leaves them out because no name leads to their inode.
void PowerCutRecorder::Resized(FileIdentity file, std::int64_t size) {
  Put({DiskEvent::Kind::Resized, file.inode, {}, {}, size, {}});
}

void PowerCutRecorder::Written(FileIdentity file, std::int64_t offset, const void* bytes, std::size_t n) {
  Put({DiskEvent::Kind::Written, file.inode, {}, {}, offset, std::string(static_cast<const char*>(bytes), n)});
}

void PowerCutRecorder::Committed(FileIdentity file) { Put({DiskEvent::Kind::Committed, file.inode, {}, {}, 0, {}}); }

// The event carries no inode (0); a replay finds the file through its old name.
void PowerCutRecorder::Renamed(std::string_view from, std::string_view to) {
  if (Followed(from) && Followed(to)) Put({DiskEvent::Kind::Renamed, 0, std::string(from), std::string(to), 0, {}});
}

void PowerCutRecorder::Linked(std::string_view from, std::string_view to) {
  if (Followed(from) && Followed(to)) Put({DiskEvent::Kind::Linked, 0, std::string(from), std::string(to), 0, {}});
}

void PowerCutRecorder::Deleted(std::string_view path) {
  if (Followed(path)) Put({DiskEvent::Kind::Deleted, 0, std::string(path), {}, 0, {}});
}

void PowerCutRecorder::DirectoryCommitted(std::string_view directory) {
  if (directory == "." || directory.empty()) Put({DiskEvent::Kind::DirectoryCommitted, 0, ".", {}, 0, {}});
}

std::vector<DiskEvent> ReadDiskEvents(const std::string& logPath) {
  std::ifstream in(logPath, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<DiskEvent> events;
  std::size_t at = 0;
  // Fewer than 8 bytes cannot hold a length, so such a tail is ignored and the events before it
  // are still returned.
  while (at + 8 <= all.size()) {
    const std::uint64_t length = GetU64(all, at);
    if (length > all.size() - at) break;  // cut short by a kill
    const std::string body = all.substr(at, length);
    at += length;
    std::size_t p = 1;
    DiskEvent e;
    e.kind = static_cast<DiskEvent::Kind>(body.empty() ? 0 : body[0]);
    e.file = GetU64(body, p);
    e.offset = static_cast<std::int64_t>(GetU64(body, p));
    e.name = GetText(body, p);
    e.to = GetText(body, p);
    e.bytes = GetText(body, p);
    events.push_back(std::move(e));
  }
  return events;
}

DirectoryImage ReadDirectoryImage(const std::string& dir) {
  DirectoryImage files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return files;
}

// Empties the directory first, subdirectories included, so that it holds exactly the image. Pass
// only a directory whose contents may go.
void WriteDirectoryImage(const std::string& dir, const DirectoryImage& files) {
  std::filesystem::create_directories(dir);
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
  for (const auto& [name, bytes] : files) std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

// The image must show the files as they were when the recorder started, because Exists events look
// up their bytes there by name.
DiskHistory::DiskHistory(DirectoryImage before, std::vector<DiskEvent> events)
    : before_(std::move(before)), events_(std::move(events)) {}

// The state with every change up to upTo applied, committed or not. An index past the end replays
// the whole record.
DirectoryImage DiskHistory::AllWritten(std::size_t upTo) const {
  std::map<std::string, std::uint64_t> names;
  std::map<std::uint64_t, std::string> bytes;
  for (std::size_t i = 0; i <= upTo && i < events_.size(); ++i) {
    const DiskEvent& e = events_[i];
    if (e.kind == DiskEvent::Kind::Exists) {
      names[e.name] = e.file;
      auto it = before_.find(e.name);
      bytes[e.file] = it == before_.end() ? std::string() : it->second;
    } else if (e.kind == DiskEvent::Kind::Created) {
      bytes[e.file].clear();  // a new file (its inode may be an old one's)
    }
    ApplyName(names, e);
    ApplyData(bytes[e.file], e);
  }
  DirectoryImage out;
  for (const auto& [name, file] : names) out[name] = bytes[file];
  return out;
}

DirectoryImage DiskHistory::AfterCut(std::size_t upTo, std::mt19937& random) const {
  std::map<std::string, std::uint64_t> names;
  std::vector<const DiskEvent*> pendingNames;
  std::map<std::uint64_t, std::string> bytes;
  std::map<std::uint64_t, std::vector<const DiskEvent*>> pending;
  std::vector<std::uint64_t> order;  // files in the order the record first names them
  for (std::size_t i = 0; i <= upTo && i < events_.size(); ++i) {
    const DiskEvent& e = events_[i];
    using K = DiskEvent::Kind;
    // File 0 stands for events that carry no inode.
    if (e.file != 0 && std::find(order.begin(), order.end(), e.file) == order.end()) order.push_back(e.file);
    switch (e.kind) {
      case K::Exists: {
        names[e.name] = e.file;
        auto it = before_.find(e.name);
        bytes[e.file] = it == before_.end() ? std::string() : it->second;
        break;
      }
      case K::Created:
        // An inode can be reused; without this, waiting writes of the old file would land in the
        // new one. The name waits separately, so committed data can still be lost with its name.
        bytes[e.file].clear();
        pending[e.file].clear();
        pendingNames.push_back(&e);
        break;
      case K::Renamed:
      case K::Linked:
      case K::Deleted:
        pendingNames.push_back(&e);
        break;
      case K::Resized:
      case K::Written:
        pending[e.file].push_back(&e);
        break;
      case K::Committed:
        for (const DiskEvent* p : pending[e.file]) ApplyData(bytes[e.file], *p);
        pending[e.file].clear();
        break;
      case K::DirectoryCommitted:
        // Applied in recorded order, since a rename or link needs the name an earlier event made.
        for (const DiskEvent* p : pendingNames) ApplyName(names, *p);
        pendingNames.clear();
        break;
      case K::Mark:
        break;
    }
  }
  // Of the names not committed, a prefix.
  const std::size_t keptNames = std::uniform_int_distribution<std::size_t>(0, pendingNames.size())(random);
  // Both ends of the range can come up: three waiting changes keep 0, 1, 2 or 3.
  for (std::size_t i = 0; i < keptNames; ++i) ApplyName(names, *pendingNames[i]);
  // Of each file's writes not committed, a prefix or some of their sectors
  // (the files in a fixed order, so a seed gives the same disk every run).
  for (std::uint64_t file : order) {
    const std::vector<const DiskEvent*>& ops = pending[file];
    if (ops.empty()) continue;
    std::string& b = bytes[file];
    // A coin toss per file: either its first few operations survive whole, or each resize and each
    // sector is tossed for separately.
    if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
      const std::size_t kept = std::uniform_int_distribution<std::size_t>(0, ops.size())(random);
      for (std::size_t i = 0; i < kept; ++i) ApplyData(b, *ops[i]);
      continue;
    }
    std::bernoulli_distribution keep(0.5);
    for (const DiskEvent* op : ops) {
      if (op->kind == DiskEvent::Kind::Resized) {
        if (keep(random)) ApplyData(b, *op);
        continue;
      }
      const std::int64_t begin = op->offset, end = op->offset + static_cast<std::int64_t>(op->bytes.size());
      // A write of 1000 bytes at offset 700 is tossed for in three pieces: 700 to 1024, 1024 to
      // 1536 and 1536 to 1700. If a lost piece lay beyond the old end and a later one is kept, the
      // gap reads as zeros.
      for (std::int64_t s = begin / kSector * kSector; s < end; s += kSector) {
        if (!keep(random)) continue;
        const std::int64_t from = std::max(s, begin), to = std::min(s + kSector, end);
        WriteInto(b, from, std::string_view(op->bytes).substr(static_cast<std::size_t>(from - begin),
                                                             static_cast<std::size_t>(to - from)));
      }
    }
  }
  DirectoryImage out;
  for (const auto& [name, file] : names) out[name] = bytes[file];
  return out;
}

// Finds the event by which all changes up to after are committed. With a file created at 2,
// written at 3, committed at 5 and its directory committed at 6, DurableBy(3) gives 6.
std::size_t DiskHistory::DurableBy(std::size_t after) const {
  // Files with changes not yet committed, while they have a name; names not
  // yet committed.
  std::map<std::string, std::uint64_t> names;
  std::set<std::uint64_t> open;
  bool namesOpen = false;
  const auto step = [&](const DiskEvent& e) {
    using K = DiskEvent::Kind;
    if (e.kind == K::Exists) names[e.name] = e.file;
    if ((e.kind == K::Resized || e.kind == K::Written)) {
      // A write counts only while some name leads to its file, so files elsewhere never hold up
      // the answer.
      for (const auto& [n, f] : names)
        if (f == e.file) open.insert(e.file);
    }
    if (e.kind == K::Committed) open.erase(e.file);
    if (IsDirectoryChange(e.kind)) {
      namesOpen = true;
      ApplyName(names, e);
      // A file left without a name: what was not committed of it is moot.
      for (auto it = open.begin(); it != open.end();) {
        const bool named = std::any_of(names.begin(), names.end(), [&](const auto& n) { return n.second == *it; });
        it = named ? std::next(it) : open.erase(it);
      }
    }
    if (e.kind == K::DirectoryCommitted) namesOpen = false;
  };
  for (std::size_t i = 0; i <= after && i < events_.size(); ++i) step(events_[i]);
  std::size_t by = after;
  // Later writes and name changes open nothing new here; only what was open at after is waited
  // for.
  for (std::size_t i = after + 1; i < events_.size() && (!open.empty() || namesOpen); ++i) {
    const DiskEvent& e = events_[i];
    if (e.kind == DiskEvent::Kind::Committed) open.erase(e.file);
    if (e.kind == DiskEvent::Kind::DirectoryCommitted) namesOpen = false;
    if (e.kind == DiskEvent::Kind::Deleted) {
      // Deleting a file with changes not committed makes them moot too.
      std::map<std::string, std::uint64_t> after2 = names;
      ApplyName(after2, e);
      for (auto it = open.begin(); it != open.end();) {
        const bool named = std::any_of(after2.begin(), after2.end(), [&](const auto& n) { return n.second == *it; });
        it = named ? std::next(it) : open.erase(it);
      }
      names = after2;
    } else if (IsDirectoryChange(e.kind)) {
      // Names are still followed, so that a deletion under a file's new name is matched to the
      // right inode.
      ApplyName(names, e);
    }
    by = i;
  }
  // The size of the record, one past its last event, means that it ends before everything was
  // committed.
  return open.empty() && !namesOpen ? by : events_.size();
}

}  // namespace platform

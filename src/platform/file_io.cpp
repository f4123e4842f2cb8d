/*
 * Turns code page 437 names into host paths and opens, reads, writes, commits, renames and lists
 * files through POSIX calls, giving many failures as DOS-style codes. Names pass through OsPath,
 * which finds a file whatever the case of its last component; the other functions work on the
 * descriptor in a FileHandle. Two pieces of state are shared by the whole process: fault counters
 * for each kind of operation, which let tests make a chosen one fail, and an observer told of
 * changes that reached the files. WriteFileReplacing shows the order a lasting replacement needs:
 * write, commit, close, rename, commit the directory.
 */
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"

namespace platform {
namespace {

// One slot per kind of operation. failAt is compared with the running count in done, so it is an
// absolute number, not a distance.
struct Fault {
  int failAt = 0;  // 0 = not armed
  int error = 0;
  int done = 0;
  bool shortWrite = false;
};
Fault g_faults[static_cast<int>(FileOp::Count)];
// Borrowed, not owned: it must stay alive until another observer or nullptr is set.
FileChangeObserver* g_observer = nullptr;

FileIdentity IdentityOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Counts one operation; returns the armed error (or -1 for a short write) when
// this is the one that must fail, else 0.
int Injected(FileOp op) {
  Fault& f = g_faults[static_cast<int>(op)];
  ++f.done;
  if (f.failAt != 0 && f.done == f.failAt) {
    // A fault fires once. Armed with nth 2 after 5 operations, failAt is 7: the 7th fails and the
    // 8th passes again.
    f.failAt = 0;
    return f.shortWrite ? -1 : f.error;
  }
  return 0;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// lstat looks at the name itself, so a symbolic link counts even when its target is gone.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

int OpenWith(std::string_view name, FileHandle& f, int flags) {
  f.fd = -1;
  if (int e = Injected(FileOp::Open)) return e;
  std::string path = OsPath(name);
  if (path.empty()) return 2;
  const bool told = g_observer != nullptr && (flags & (O_CREAT | O_TRUNC)) != 0;
  // Asked before the open, because afterwards a new file and one cut to length 0 look the same.
  const bool existed = told && Exists(path);
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosErrorCode(errno);
  f.fd = fd;
  if (told) {
    if (!existed)
      g_observer->Created(path, IdentityOf(fd));
    else if ((flags & O_TRUNC) != 0)
      g_observer->Resized(IdentityOf(fd), 0);
  }
  return 0;
}

// The directory part of a path ("." when there is none).
std::string DirectoryOf(const std::string& path) {
  // "a/b" gives "a", "/b" gives "/" and "b" gives ".".
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

// Counts as an operation of its own, so a call brings an armed fault nearer.
bool FaultPasses(FileOp op) { return Injected(op) == 0; }

void SetFileChangeObserver(FileChangeObserver* observer) { g_observer = observer; }

// Several causes share a code, so callers cannot tell an existing name from a denied access by 5
// alone; unlisted errors become 5 as well.
int DosErrorCode(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case EBUSY: return 5;
    case EBADF: return 6;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 39;
    case EIO: return 29;
    default: return 5;
  }
}

// An exact match wins; otherwise the directory is searched for the last component with A-Z and a-z
// taken as equal. "DATA\A.TXT" becomes "DATA/a.txt" when that is the name on disk. Earlier
// components must already have the right case. A name that is not found comes back as spelled, and
// so a new file gets that spelling.
std::string OsPath(std::string_view name) {
  std::string path = cp437::ToUtf8(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || Exists(path)) return path;
  auto slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return path;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (SameIgnoringCase(e->d_name, base)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  if (found.empty()) return path;
  return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

// Paths this process made with CreateNewFile.  CreateFile opens them again
// without following a link, so a link put in their place meanwhile is an
// error, not a target.
static std::set<std::string>& MadeNew() {
  static std::set<std::string> paths;
  return paths;
}

int CreateFile(std::string_view name, FileHandle& f) {
  // The set holds host paths as OsPath gives them, so the lookup must go through it too.
  const bool own = MadeNew().count(OsPath(name)) != 0;
  return OpenWith(name, f, O_RDWR | O_CREAT | O_TRUNC | (own ? O_NOFOLLOW : 0));
}

int OpenFile(std::string_view name, FileHandle& f) { return OpenWith(name, f, O_RDWR); }

int CreateNewFile(std::string_view name, FileHandle& f) {
  // O_EXCL makes the system refuse a name already taken, in the same step as the creation; a
  // separate check beforehand would leave a gap.
  int rc = OpenWith(name, f, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (rc == 0) MadeNew().insert(OsPath(name));
  return rc;
}

int CreateScratchFileBeside(std::string_view name, FileHandle& f) {
  f.fd = -1;
  if (int e = Injected(FileOp::Open)) return e;
  const std::string dir = DirectoryOf(OsPath(name));
  int fd;
  do {
    // O_TMPFILE takes the directory, not a name. The file disappears when its last descriptor is
    // closed, so nobody has to delete it.
    fd = ::open(dir.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  // These errors can mean that the kernel or file system lacks O_TMPFILE; others, such as a full
  // disk, are reported without a second try.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: a new name, taken away at once.
    std::string temp = dir + "/.zm-scratch-XXXXXX";
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(temp.c_str());
  }
  if (fd < 0) return DosErrorCode(errno);
  f.fd = fd;
  return 0;
}

int OpenFileForReading(std::string_view name, FileHandle& f) {
  // Without O_NONBLOCK, opening a pipe that has no writer would hang. The flag is taken off again
  // below so that later reads wait normally.
  int rc = OpenWith(name, f, O_RDONLY | O_NONBLOCK);
  if (rc == 0) {
    int flags = ::fcntl(f.fd, F_GETFL);
    if (flags >= 0) ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return rc;
}

int OpenFileForWriting(std::string_view name, FileHandle& f) { return OpenWith(name, f, O_WRONLY); }

// All or nothing: reaching the end of the file before n bytes gives false, though the buffer may
// already hold the first part. The position of the descriptor is neither used nor moved.
bool ReadAt(const FileHandle& f, std::int64_t offset, void* buffer, std::size_t n) {
  if (Injected(FileOp::Read) != 0 || offset < 0 || !f.IsOpen()) return false;
  auto* p = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(f.fd, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

bool WriteAt(const FileHandle& f, std::int64_t offset, const void* buffer, std::size_t n) {
  // Taken before the handle is checked, so a call on a closed file counts as a write too.
  int fault = Injected(FileOp::Write);
  if (offset < 0 || !f.IsOpen()) return false;
  if (fault > 0) return false;
  if (fault < 0) n /= 2;  // a full disk: only part of the record reaches the file
  const auto* p = static_cast<const char*>(buffer);
  std::size_t put = 0;
  bool whole = true;
  while (put < n) {
    ssize_t w = ::pwrite(f.fd, p + put, n - put, static_cast<off_t>(offset + static_cast<std::int64_t>(put)));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      whole = false;
      break;
    }
    put += static_cast<std::size_t>(w);
  }
  // Told even when the write failed halfway, since the first put bytes are in the file by then.
  if (g_observer != nullptr && put > 0) g_observer->Written(IdentityOf(f.fd), offset, buffer, put);
  // A short-write fault ends with its half fully written, so whole is true and only the fault
  // makes the result false.
  return whole && fault == 0;
}

bool WriteStream(const FileHandle& f, const void* buffer, std::size_t n) {
  int fault = Injected(FileOp::Write);
  if (!f.IsOpen() || fault > 0) return false;
  if (fault < 0) n /= 2;
  const auto* p = static_cast<const char*>(buffer);
  // Unlike WriteAt, this writes at the descriptor's own position, which must be noted before the
  // loop moves it.
  const off_t at = g_observer != nullptr ? ::lseek(f.fd, 0, SEEK_CUR) : -1;
  std::size_t put = 0;
  bool whole = true;
  while (put < n) {
    ssize_t w = ::write(f.fd, p + put, n - put);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      whole = false;
      break;
    }
    put += static_cast<std::size_t>(w);
  }
  // A device or pipe has no position: nothing of it is on a disk.
  if (g_observer != nullptr && at >= 0 && put > 0) g_observer->Written(IdentityOf(f.fd), at, buffer, put);
  return whole && fault == 0;
}

// 6 stands here for a closed handle and for a negative size alike.
int SetFileSize(const FileHandle& f, std::int64_t size) {
  if (!f.IsOpen() || size < 0) return 6;
  int rc;
  do {
    rc = ::ftruncate(f.fd, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return DosErrorCode(errno);
  if (g_observer != nullptr) g_observer->Resized(IdentityOf(f.fd), size);
  return 0;
}

int ReserveFileSpace(const FileHandle& f, std::int64_t size) {
  if (!f.IsOpen() || size < 0) return 6;
  // The short-write marker -1 is no DOS code, so it is given out as 39, the code of a full disk.
  if (int e = Injected(FileOp::Write)) return e < 0 ? 39 : e;
  const std::int64_t before = FileSize(f);
  // posix_fallocate returns its error instead of setting errno, hence DosErrorCode(rc) below. It
  // does not shrink a file that is already longer.
  int rc = ::posix_fallocate(f.fd, 0, static_cast<off_t>(size));
  if (rc == EOPNOTSUPP || rc == EINVAL) {
    // A file system without reservations: zeros written at the end.
    std::vector<char> zeros(1 << 16, 0);
    // Starts at the old end so existing data stay as they are. WriteAt tells the observer about
    // these zeros itself, so no Resized call follows.
    for (std::int64_t at = before < 0 ? 0 : before; at < size;) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size - at, static_cast<std::int64_t>(zeros.size())));
      if (!WriteAt(f, at, zeros.data(), n)) return DosErrorCode(errno == 0 ? ENOSPC : errno);
      at += static_cast<std::int64_t>(n);
    }
    return 0;
  }
  if (rc != 0) return DosErrorCode(rc);
  // Only growth is a change of size: reserving 100 bytes in a file of 500 leaves it at 500.
  if (g_observer != nullptr && size > before) g_observer->Resized(IdentityOf(f.fd), size);
  return 0;
}

std::int64_t FileSize(const FileHandle& f) {
  struct stat st;
  if (!f.IsOpen() || ::fstat(f.fd, &st) != 0) return -1;
  return st.st_size;
}

int CloseFile(FileHandle& f) {
  int fault = Injected(FileOp::Close);
  if (!f.IsOpen()) return 6;
  // The descriptor is closed even when a fault is due, and the handle is marked closed whatever
  // the result, so a second call gives 6 and does not close a reused number.
  int rc = ::close(f.fd) == 0 ? 0 : DosErrorCode(errno);
  f.fd = -1;
  return fault != 0 ? fault : rc;
}

void StartWriteBack(const FileHandle& f) {
  // Offset and length 0 mean the whole file. This only starts the writing and does not wait, so
  // CommitFile is still needed for data that must last.
  if (f.IsOpen()) ::sync_file_range(f.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int CommitFile(const FileHandle& f) {
  if (int e = Injected(FileOp::Commit)) return e;
  if (!f.IsOpen()) return 6;
  // The data and what is needed to read them back (the size); the time
  // stamps may follow later.
  if (::fdatasync(f.fd) != 0) return DosErrorCode(errno);
  if (g_observer != nullptr) g_observer->Committed(IdentityOf(f.fd));
  return 0;
}

int ChangeDirectory(std::string_view name) {
  std::string path = OsPath(name);
  if (path.empty()) return 3;
  // A missing directory is 3 here, where DosErrorCode alone would give 2, the code for a missing
  // file.
  return ::chdir(path.c_str()) == 0 ? 0 : (errno == ENOENT ? 3 : DosErrorCode(errno));
}

int MakeDirectoryPath(std::string_view name) {
  std::string path = OsPath(name);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return 3;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : 3;
  if (int e = Injected(FileOp::Open)) return e;
  // The search starts at 1 to step over a leading "/". "/a/b/c" makes "/a", then "/a/b"; then find
  // gives npos, substr takes the whole path and the loop ends.
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return DosErrorCode(errno);
    if (at == std::string::npos) break;
  }
  // EEXIST was passed over in the loop whatever holds the name, so this last look makes sure the
  // path really is a directory.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : 3;
}

std::string CurrentDirectory() {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return {};
  return cp437::FromUtf8(buf);
}

int RenameFile(std::string_view from, std::string_view to) {
  if (int e = Injected(FileOp::Rename)) return e;
  std::string src = OsPath(from);
  std::string dst = OsPath(to);
  // The target went through OsPath, so changing only the case of a name finds the file itself and
  // gives 5 as well.
  if (Exists(dst)) return 5;  // DOS never renames over an existing file
  if (::rename(src.c_str(), dst.c_str()) != 0) return DosErrorCode(errno);
  if (g_observer != nullptr) g_observer->Renamed(src, dst);
  return 0;
}

int ReplaceFile(std::string_view from, std::string_view to) {
  if (int e = Injected(FileOp::Rename)) return e;
  std::string src = OsPath(from);
  std::string dst = OsPath(to);
  // rename swaps the target in one step: other programs see the old file or the new one, not a gap
  // between.
  if (::rename(src.c_str(), dst.c_str()) != 0) return DosErrorCode(errno);
  if (g_observer != nullptr) g_observer->Renamed(src, dst);
  return 0;
}

int WriteFileReplacing(std::string_view name, const void* bytes, std::size_t n) {
  std::string temp(name);
  if (temp.empty()) return 2;
  // "A.CFG" is prepared as "A.CF$" in the same directory, because rename cannot cross file
  // systems.
  temp.back() = '$';
  // The file beside it is created anew: one left by a stopped run is
  // removed first, and anything else of its name (a symbolic link) makes
  // the creation fail rather than be written through.
  if (KindOfFile(temp) == FileKind::Regular && !IsSymbolicLink(temp)) DeleteFile(temp);
  FileHandle f;
  if (int rc = CreateNewFile(temp, f); rc != 0) return rc;
  // The data are committed before the rename; otherwise a power loss could leave the new name on a
  // file whose contents never reached the disk.
  const bool written = WriteAt(f, 0, bytes, n) && CommitFile(f) == 0;
  int rc = CloseFile(f);
  if (written && rc == 0) rc = ReplaceFile(temp, name);
  if (!written || rc != 0) DeleteFile(temp);
  // The new name survives a power loss only once the directory is committed.
  if (written && rc == 0) rc = CommitDirectoryOf(name);
  // A failed write or commit gives kWriteIncomplete whatever the close returned. A code from
  // CommitDirectoryOf is different: the new file is already in place then.
  return written ? rc : kWriteIncomplete;
}

int LinkFile(std::string_view from, std::string_view to) {
  if (int e = Injected(FileOp::Write)) return e < 0 ? 39 : e;
  std::string src = OsPath(from);
  std::string dst = OsPath(to);
  // link does not replace an existing target; that comes back as 5.
  if (::link(src.c_str(), dst.c_str()) != 0) return DosErrorCode(errno);
  if (g_observer != nullptr) g_observer->Linked(src, dst);
  return 0;
}

int CommitDirectoryOf(std::string_view name) {
  if (int e = Injected(FileOp::CommitDirectory)) return e;
  const std::string dir = DirectoryOf(OsPath(name));
  // fsync needs a descriptor of the directory itself, for which reading is enough.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorCode(errno);
  int rc = ::fsync(fd) == 0 ? 0 : DosErrorCode(errno);
  ::close(fd);
  if (rc == 0 && g_observer != nullptr) g_observer->DirectoryCommitted(dir);
  return rc;
}

int DeleteFile(std::string_view name) {
  std::string path = OsPath(name);
  // unlink removes a symbolic link itself, not the file it points to.
  if (::unlink(path.c_str()) != 0) return DosErrorCode(errno);
  if (g_observer != nullptr) g_observer->Deleted(path);
  return 0;
}

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  std::string path = OsPath(name);
  // The file is really opened, so one that may not be read counts as absent. A device counts as
  // present, since just directories are ruled out below.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool regular = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  return regular;
}

bool NameTaken(std::string_view name) { return !name.empty() && Exists(OsPath(name)); }

bool IsSymbolicLink(std::string_view name) {
  struct stat st;
  std::string path = OsPath(name);
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

FileKind KindOfFile(std::string_view name) {
  struct stat st;
  std::string path = OsPath(name);
  // stat follows links: a link to a file is Regular and a dangling one Missing. WriteFileReplacing
  // therefore asks IsSymbolicLink as well.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  return S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
}

bool IsFileNamed(const FileHandle& f, std::string_view name) {
  struct stat open, named;
  std::string path = OsPath(name);
  // The handle is compared by device and inode, and the name by lstat, so a link leading to the
  // same file does not match.
  if (!f.IsOpen() || ::fstat(f.fd, &open) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
  return S_ISREG(named.st_mode) && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool CanRead(std::string_view name) {
  std::string path = OsPath(name);
  return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

bool CanWrite(std::string_view name) {
  std::string path = OsPath(name);
  return !path.empty() && ::access(path.c_str(), W_OK) == 0;
}

bool DirectoryWritable(std::string_view directory) {
  std::string path = directory.empty() ? std::string(".") : OsPath(directory);
  // Making or removing entries in a directory takes both rights, writing and searching.
  return ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::int64_t FileSizeOf(std::string_view name) {
  struct stat st;
  std::string path = OsPath(name);
  // 0 is also the size of an empty file, so callers that must tell the two apart need another
  // check.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
  return st.st_size;
}

FileStamp StampOf(std::string_view name) {
  struct stat st;
  std::string path = OsPath(name);
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  // Whole nanoseconds in one number, so two stamps compare exactly.
  const auto ns = [](const struct timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::int64_t FreeDiskBytes() {
  struct statvfs vfs;
  if (::statvfs(".", &vfs) != 0) return 0;
  // f_bavail leaves out blocks reserved for the superuser, and it counts in units of f_frsize.
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

bool MatchesDosMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*" || mask == "*") return true;
  // Glob match, '*' any run, '?' one character, letters case-blind.
  std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || LowerAscii(mask[m]) == LowerAscii(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      // The star first stands for nothing; its place is kept for a retry.
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      // On a mismatch the last star takes one more character. For "ABAC" and "*AC", "A" fits but
      // "B" is not "C"; the star then grows to "AB" and "AC" fits.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // "NAME.*" also matches "NAME" without an extension, as on DOS.
  if (m + 2 == mask.size() && mask[m] == '.' && mask[m + 1] == '*') return true;
  // Mask characters left over mean no match: "AB" fails against "AB?".
  return m == mask.size();
}

std::vector<DirEntry> FindFiles(std::string_view mask, bool withDirectories) {
  std::string m(mask);
  std::replace(m.begin(), m.end(), '\\', '/');
  auto slash = m.rfind('/');
  std::string dirPart = slash == std::string::npos ? "" : m.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? m : m.substr(slash + 1);
  std::string osDir = dirPart.empty() ? "." : OsPath(dirPart.substr(0, dirPart.size() - 1));
  // For the root that cut leaves an empty name, so it is set directly.
  if (dirPart == "/") osDir = "/";
  std::vector<DirEntry> out;
  DIR* d = ::opendir(osDir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string_view raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    std::string name = cp437::FromUtf8(raw);
    if (!MatchesDosMask(name, pattern)) continue;
    struct stat st;
    // Uses the raw host name, because the converted one may hold "?" in place of a character.
    std::string full = osDir + "/" + std::string(raw);
    if (::stat(full.c_str(), &st) != 0) continue;
    bool isDir = S_ISDIR(st.st_mode);
    if (isDir && !withDirectories) continue;
    if (!isDir && !S_ISREG(st.st_mode)) continue;
    out.push_back({name, isDir, isDir ? 0 : static_cast<std::int64_t>(st.st_size)});
  }
  ::closedir(d);
  // readdir has no fixed order. Comparing bytes puts capitals before small letters.
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

void FileFaults::Fail(FileOp op, int nth, int error) {
  Fault& f = g_faults[static_cast<int>(op)];
  // nth counts from now, so 1 means the next operation of this kind.
  f.failAt = f.done + nth;
  f.error = error;
  f.shortWrite = false;
}

void FileFaults::ShortWrite(int nth) {
  // Shares the slot with Fail for writes: whichever is armed last replaces the other.
  Fault& f = g_faults[static_cast<int>(FileOp::Write)];
  f.failAt = f.done + nth;
  f.error = 0;
  f.shortWrite = true;
}

void FileFaults::Clear() {
  // Sets the counts back to 0 too, so Done starts afresh.
  for (Fault& f : g_faults) f = Fault{};
}

int FileFaults::Done(FileOp op) { return g_faults[static_cast<int>(op)].done; }

}  // namespace platform

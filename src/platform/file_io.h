// File services: files of fixed-size records, names, directories, free space.
//
// Names are code page 437 bytes inside the program, as the program builds them
// (upper case, "\" or "/" between directories).  On disk they are UTF-8; when
// no file of exactly the built name exists, an existing file whose name differs
// only in letter case is used, so names behave case-blind as on DOS.
//
// Results are DOS-style codes: 0 success, 2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 6 invalid handle, 29 write fault,
// 30 read fault, 39 disk full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileHandle {
  int fd = -1;
  bool IsOpen() const { return fd >= 0; }
};

// Create (or truncate) a file for reading and writing.  A name this process
// made with CreateNewFile is opened without following a link (code 5 when a
// link has taken its place).
int CreateFile(std::string_view name, FileHandle& f);
// Open an existing file for reading and writing.
int OpenFile(std::string_view name, FileHandle& f);
// Creates a file that does not exist yet, for reading and writing.  Fails
// (code 5) when anything of that name is there, a symbolic link included, so
// a planted link is never followed.
int CreateNewFile(std::string_view name, FileHandle& f);
// A file without a name in the directory of the named file, for reading
// and writing: space for scratch data that is gone with the handle, also
// after a kill.
int CreateScratchFileBeside(std::string_view name, FileHandle& f);
// Open an existing file for reading only.  The open never waits (a FIFO does
// not block it).
int OpenFileForReading(std::string_view name, FileHandle& f);
// Open an existing file or device for writing only (a printer port).
int OpenFileForWriting(std::string_view name, FileHandle& f);
// Whole transfers at a byte offset: true only when all n bytes moved.
bool ReadAt(const FileHandle& f, std::int64_t offset, void* buffer, std::size_t n);
bool WriteAt(const FileHandle& f, std::int64_t offset, const void* buffer, std::size_t n);
// A whole transfer at the current position (devices and streams); counted as
// a write by FileFaults.
bool WriteStream(const FileHandle& f, const void* buffer, std::size_t n);
// Cuts (or extends) the open file to size bytes.
int SetFileSize(const FileHandle& f, std::int64_t size);
// Size in bytes of an open file, -1 on failure.
std::int64_t FileSize(const FileHandle& f);
int CloseFile(FileHandle& f);
// Commit everything written to the open file to disk (its size included;
// a new name in a directory needs CommitDirectoryOf as well).
int CommitFile(const FileHandle& f);
// Makes the open file at least size bytes long with the space taken on the
// disk now (the new bytes read as zeros), so later writes inside it cannot
// fail for want of space.  DOS-style code; 39 when the disk is full.
int ReserveFileSpace(const FileHandle& f, std::int64_t size);
// Lets the system start writing what was written to the file to disk, and
// returns at once: a commit later has less to wait for.  Only advice; no
// result.
void StartWriteBack(const FileHandle& f);

int RenameFile(std::string_view from, std::string_view to);
// Puts the file from in the place of to in one step (to may exist; a reader
// sees either the old or the new file, never a part of one).
int ReplaceFile(std::string_view from, std::string_view to);
int DeleteFile(std::string_view name);
// Makes the bytes the whole content of the named file: they are written into
// a file beside it (the name with its last character replaced by "$", made
// anew with CreateNewFile after a regular file left there is removed),
// committed, and that file is put in its place (the directory committed too),
// so the named file is always either as it was or complete.  0 on success; otherwise the file beside it
// is gone and the result is the DOS-style code of the step that failed, or
// kWriteIncomplete when the bytes did not all reach the disk.
inline constexpr int kWriteIncomplete = -1;
int WriteFileReplacing(std::string_view name, const void* bytes, std::size_t n);
// Gives the existing file from a second name to (which must not exist); the
// file stays under both.  DOS-style code; fails where the file system has no
// links.
int LinkFile(std::string_view from, std::string_view to);
// Commits the directory holding the named file, so renames and new names in
// it survive a power loss.
int CommitDirectoryOf(std::string_view name);
// True when the name is not empty and the file can be opened (never waits:
// a FIFO is opened without blocking).
bool FileExists(std::string_view name);
// True when anything has that name, a dangling symbolic link included.
bool NameTaken(std::string_view name);
bool IsSymbolicLink(std::string_view name);

enum class FileKind { Missing, Regular, Directory, Other };
// What the name is, a symbolic link counting as what it points to (Other: a
// FIFO, device or socket).  The file is not opened.
FileKind KindOfFile(std::string_view name);
// True when the open file is the regular file that the name gives now (no
// symbolic link and no other file has taken its place).
bool IsFileNamed(const FileHandle& f, std::string_view name);
// Whether the current process may read / write the named file (false when it
// is missing).
bool CanRead(std::string_view name);
bool CanWrite(std::string_view name);
// Whether a new file can be created in the directory (the current one for "").
bool DirectoryWritable(std::string_view directory);
// Size in bytes of a named file, 0 when it is missing.
std::int64_t FileSizeOf(std::string_view name);
// What tells one state of a named file from another without reading it:
// which file it is, its size and the times it was last written and last
// changed (the latter cannot be set back by copying tools).
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t writtenNs = 0;
  std::int64_t changedNs = 0;
};
FileStamp StampOf(std::string_view name);
// Free bytes of the file system holding the current directory.
std::int64_t FreeDiskBytes();

struct DirEntry {
  std::string name;  // code page 437
  bool isDirectory = false;
  std::int64_t size = 0;
};
// Entries of the directory named in the mask's directory part (the current one
// when there is none) whose names match the DOS mask ("*.ZKX", "*.*", "A?.DAT"),
// compared case-blind; sorted by name.  "." and ".." are left out.
std::vector<DirEntry> FindFiles(std::string_view mask, bool withDirectories = false);
bool MatchesDosMask(std::string_view name, std::string_view mask);

// Makes the named directory the current one; DOS-style result code.
int ChangeDirectory(std::string_view name);
// Makes the directory and those above it that are missing, each readable
// only by this user (mode 0700); 0 when it is there afterwards, else the
// DOS-style code of the step that failed (3 when a part is no directory).
// Counted as an open by FileFaults, once, and only when something is missing.
int MakeDirectoryPath(std::string_view name);
// The current directory (code page 437).
std::string CurrentDirectory();

// The path the OS is given for a program-built name (UTF-8, "/" separators,
// the case-blind match applied).
std::string OsPath(std::string_view name);

// Maps an errno value to the DOS-style code.
int DosErrorCode(int err);

// What the file services change on disk, told to an observer as it happens
// (the tests' power-cut recorder).  Paths are the OS paths the services
// were given (relative to the current directory, UTF-8); a file is known by
// its device and inode, so a write is told to the file, not to a name.
// Unnamed scratch files (CreateScratchFileBeside) are told as files without
// a name.  With no observer set (the programs) nothing is told.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
class FileChangeObserver {
 public:
  virtual ~FileChangeObserver() = default;
  // A name given to a file that did not exist before.
  virtual void Created(std::string_view path, FileIdentity file) = 0;
  // The file's size set: cut (a truncating open, SetFileSize) or grown with
  // zeros (SetFileSize, ReserveFileSpace).
  virtual void Resized(FileIdentity file, std::int64_t size) = 0;
  virtual void Written(FileIdentity file, std::int64_t offset, const void* bytes, std::size_t n) = 0;
  // CommitFile returned success: what was written to the file is on disk.
  virtual void Committed(FileIdentity file) = 0;
  // rename(2): from's file now has the name to (a file that had it loses it).
  virtual void Renamed(std::string_view from, std::string_view to) = 0;
  virtual void Linked(std::string_view from, std::string_view to) = 0;
  virtual void Deleted(std::string_view path) = 0;
  // CommitDirectoryOf returned success: the names in the directory are on disk.
  virtual void DirectoryCommitted(std::string_view directory) = 0;
};
void SetFileChangeObserver(FileChangeObserver* observer);

// Fault injection for tests: the n-th operation of a kind (counted from the
// moment the fault is armed, first = 1) fails.  Rename counts RenameFile and
// ReplaceFile; CommitDirectory counts CommitDirectoryOf.  Reads and writes
// then move no bytes; with ShortWrite the write moves part of the buffer, as
// on a full disk.
enum class FileOp { Open, Read, Write, Close, Commit, Rename, CommitDirectory, Count };
struct FileFaults {
  static void Fail(FileOp op, int nth, int error = 5);
  static void ShortWrite(int nth);
  static void Clear();
  // Operations of a kind done since the last Clear.
  static int Done(FileOp op);
};
// For the other file services of this layer: counts one operation of the
// kind; false when an armed fault makes this one fail.
bool FaultPasses(FileOp op);

}  // namespace platform

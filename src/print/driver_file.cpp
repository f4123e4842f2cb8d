/*
 * Loads and saves printer drivers. A load checks the name asked for, finds and unpacks the file,
 * checks the name stored inside it, and only then replaces the driver in g_print and reopens the
 * output. A save packs that same driver and writes it where it was found, with the current
 * directory as the fallback. DriverDirectory in g_print links the two, an empty string standing
 * for the current directory.
 */
#include "print/driver_file.h"

#include "platform/cp437.h"
#include "platform/data_files.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "print/output_filter.h"
#include "print/print_state.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"

namespace print {
namespace {

enum class ReadResult { Ok, Failed };

ReadResult ReadDriverFile(const std::string& path, PrinterDriver& d) {
  platform::FileHandle f;
  if (platform::OpenFileForReading(path, f) != 0) return ReadResult::Failed;
  const std::int64_t size = platform::FileSize(f);
  // n stays 0 for a size that fits neither form, for example 900 bytes; the test of n below then
  // fails without a read.
  std::size_t n = 0;
  if (size == static_cast<std::int64_t>(kOldDriverFileSize))
    n = kOldDriverFileSize;
  else if (size >= static_cast<std::int64_t>(kDriverFileSize))
    n = kDriverFileSize;
  std::string bytes(n, '\0');
  const bool ok = n != 0 && platform::ReadAt(f, 0, bytes.data(), n);
  // The file is closed even after a failed read, and d is assigned only when both steps succeeded.
  const bool closed = platform::CloseFile(f) == 0;
  if (!ok || !closed) return ReadResult::Failed;
  d = n == kOldDriverFileSize ? UnpackOldDriver(bytes) : UnpackDriver(bytes);
  return ReadResult::Ok;
}

// The file is complete or as it was; openError: the file could not even be
// begun there (the directory cannot be written).
bool WriteDriverFile(const std::string& path, const std::string& bytes, int& openError) {
  const int rc = platform::WriteFileReplacing(path, bytes.data(), bytes.size());
  // An incomplete write leaves openError at 0, which keeps SaveDriver from trying a second
  // directory.
  openError = rc == platform::kWriteIncomplete ? 0 : rc;
  return rc == 0;
}

bool RefusedName(std::string_view name) {
  if (!platform::NamesAPath(name)) return false;
  ui::OkBox.ShowOkWrapped(DriverNameRefusal(name));
  return true;
}

std::string InDirectory(const std::string& dir, const std::string& file) {
  if (dir.empty()) return file;
  return dir.back() == '/' || dir.back() == '\\' ? dir + file : dir + "/" + file;
}

}  // namespace

std::string DriverFileName(std::string_view name) { return cp437::UpperCase(name) + ".PRN"; }

std::string DriverNameRefusal(std::string_view name) {
  return "Der Druckertreibername \"" + std::string(name) +
         std::string("\" enthält eine Pfadangabe (\"/\", \"\\\" oder \"..\") und wird nicht verwendet."_cp);
}

bool LoadDriver(std::string_view name) {
  if (RefusedName(name)) return false;
  const std::string file = DriverFileName(name);
  const std::string path = platform::FindDataFile(file);
  if (path.empty()) return false;
  PrinterDriver d;
  if (ReadDriverFile(path, d) != ReadResult::Ok) {
    ui::ReportDiskError();
    return false;
  }
  // The name inside the file names its output file (NAME.TXT, NAME.ASC).
  if (RefusedName(d.name)) return false;
  g_print.Driver = d;
  // A path equal to the bare name is the current directory; stored as empty, it makes InDirectory
  // return the bare name again.
  g_print.DriverDirectory = path == file ? std::string() : platform::DirectoryPart(path);
  OpenOutput();
  return true;
}

bool SaveDriver(std::string_view name) {
  if (RefusedName(name)) return false;
  const std::string file = DriverFileName(name);
  const std::string bytes = PackDriver(g_print.Driver);
  int openError = 0;
  bool ok = WriteDriverFile(InDirectory(g_print.DriverDirectory, file), bytes, openError);
  if (!ok && openError != 0 && !g_print.DriverDirectory.empty()) {
    ok = WriteDriverFile(file, bytes, openError);
    // Cleared only after success, so after a failure the next save starts with the old directory
    // again.
    if (ok) g_print.DriverDirectory.clear();
  }
  if (!ok) ui::ReportDiskError();
  return ok;
}

}  // namespace print

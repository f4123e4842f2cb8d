/*
 * Splits a set's argument into directory and name and moves the process into that directory. The
 * name is filled in on every path; a failure adds a German message in error and returns before or
 * without a change of directory.
 */
#include "platform/set_directory.h"

#include "platform/cp437.h"
#include "platform/file_error_text.h"
#include "platform/file_io.h"
#include "platform/file_names.h"

namespace platform {
namespace {

// The directory as the user wrote it, without its final separator ("/"
// stays).
std::string Shown(std::string directory) {
  while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) directory.pop_back();
  return directory;
}

}  // namespace

SetDirectory EnterDirectoryOfSet(std::string_view argument) {
  SetDirectory result{NamePart(argument), {}};
  const std::string directory = DirectoryPart(argument);
  if (directory.empty()) return result;
  const std::string shown = Shown(directory);
  // Asking for the kind first gives a missing name and a non-directory their own wording;
  // ChangeDirectory is left with the other failures, whose code supplies the reason in brackets.
  switch (KindOfFile(shown)) {
    case FileKind::Missing:
      result.error = std::string("Das Verzeichnis \""_cp) + shown + std::string("\" gibt es nicht."_cp);
      return result;
    case FileKind::Regular:
    case FileKind::Other:
      result.error = "\"" + shown + std::string("\" ist kein Verzeichnis."_cp);
      return result;
    case FileKind::Directory:
      break;
  }
  if (int rc = ChangeDirectory(directory); rc != 0)
    result.error = std::string("In das Verzeichnis \""_cp) + shown + std::string("\" kann nicht gewechselt werden ("_cp) +
                   FileErrorReason(rc) + ").";
  return result;
}

}  // namespace platform

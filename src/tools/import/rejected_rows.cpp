/*
 * Keeps the input rows an import turns down twice: in memory for the messages and in a CSV file
 * for the user. The first Add opens the temporary file, PutInPlace moves it to its final name, and
 * Discard deletes it instead. The open state of the writer tells these methods whether there is a
 * file to deal with.
 */
#include "tools/import/rejected_rows.h"

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "tools/common/csv_file.h"
#include "tools/common/tool_failure.h"

RejectedRows::RejectedRows(std::string_view base, std::string_view inputName, std::vector<std::string> header,
                           char separator)
    : name_(std::string(base) + ".REJ"),
      temp_(std::string(base) + "~$.REJ"),
      input_(inputName),
      header_(std::move(header)),
      separator_(separator) {}

void RejectedRows::Create() {
  if (platform::NameTaken(temp_) && platform::KindOfFile(temp_) != platform::FileKind::Directory)
    platform::DeleteFile(temp_);
  if (int rc = out_.CreateNew(temp_); rc != 0) ToolFailure(FileErrorText(temp_, "angelegt"_cp, rc), ToolFailed);
  out_.Write(CsvRecord(header_, separator_));
}

void RejectedRows::Add(std::int64_t line, RejectReason reason, const std::vector<std::string>& fields,
                       unsigned char control) {
  if (!out_.IsOpen()) Create();
  rows_.push_back({line, reason, control});
  if (int rc = out_.Write(CsvRecord(fields, separator_)); rc != 0)
    ToolFailure(FileErrorText(temp_, "geschrieben"_cp, rc), ToolFailed);
}

int RejectedRows::PutInPlace() {
  if (!out_.IsOpen()) return 0;
  int rc = out_.Commit();
  // Closes even after a failed commit, but the first error wins: with 5 from Commit and 0 from
  // Close, 5 is returned.
  if (const int closed = out_.Close(); rc == 0) rc = closed;
  // Only a committed and closed file may replace the older one; an earlier failure leaves that one
  // untouched.
  if (rc == 0) rc = platform::ReplaceFile(temp_, name_);
  if (rc == 0) rc = platform::CommitDirectoryOf(name_);
  return rc;
}

void RejectedRows::Discard() {
  // PutInPlace has closed the writer, so a Discard after a failed replace keeps the rows in the
  // temporary file.
  if (!out_.IsOpen()) return;
  out_.Close();
  platform::DeleteFile(temp_);
}

std::vector<std::string> RejectedRows::Report(std::string_view unitOne, std::string_view unitMany) const {
  std::vector<std::string> lines;
  if (rows_.empty()) return lines;
  for (const Row& row : rows_) {
    std::string line;
    line += input_ + ", Zeile " + std::to_string(row.line);
    line += ": nicht übernommen, "_cp;
    switch (row.reason) {
      case RejectReason::EmptyTitle: line += "der Titel ist leer."_cp; break;
      case RejectReason::ControlCharacter:
        // to_string prints the unsigned char as a number: a tab gives "Code 9".
        line += std::string("der Titel enthält ein Steuerzeichen (Code "_cp) + std::to_string(row.control) + ").";
        break;
      case RejectReason::TitleTaken: line += "der Titel ist schon vergeben."_cp; break;
    }
    lines.push_back(std::move(line));
  }
  const bool one = rows_.size() == 1;
  lines.push_back(std::to_string(rows_.size()) + " " + std::string(one ? unitOne : unitMany) +
                  std::string(one ? " wurde nicht übernommen; sie steht in "_cp : " wurden nicht übernommen; sie stehen in "_cp) +
                  name_ + ".");
  return lines;
}

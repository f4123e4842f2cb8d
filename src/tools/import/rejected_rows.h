// The rows (or cards) of an import that cannot become cards: each is noted
// with its line and reason, and kept whole in B.REJ, so nothing of the input
// is lost without a word.
//
// B.REJ is a CSV file as csv_file.h writes it (UTF-8, CR LF, fields quoted
// where needed) with the header and the separator of the input: the rows
// stand there as they stood in the input, and the file can be mended and
// imported again.  It is written under the temporary name B~$.REJ (made
// anew; a file left there by a stopped run is removed first, a link is never
// written through) and put in place of an older B.REJ only by PutInPlace; a
// run without such rows leaves an older B.REJ alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

enum class RejectReason : std::uint8_t { EmptyTitle, ControlCharacter, TitleTaken };

class RejectedRows {
 public:
  // inputName: the file read (named in the messages); header: its header
  // fields, written as B.REJ's first record.
  RejectedRows(std::string_view base, std::string_view inputName, std::vector<std::string> header, char separator);
  RejectedRows(const RejectedRows&) = delete;
  RejectedRows& operator=(const RejectedRows&) = delete;

  // Notes the row that begins on the line and writes its fields to the
  // temporary file (created with the first row).  control: the character
  // of a ControlCharacter title.  A file error ends the tool (ToolFailure).
  void Add(std::int64_t line, RejectReason reason, const std::vector<std::string>& fields, unsigned char control = 0);
  std::int64_t Count() const { return static_cast<std::int64_t>(rows_.size()); }
  // Commits the temporary file and puts it in place of B.REJ (nothing to
  // do when no row was added).  0, or the DOS-style code of the step that
  // failed (the rows then stay in the temporary file).
  int PutInPlace();
  // Deletes the temporary file (after a failure of the import).
  void Discard();
  // The name of B.REJ, and of the file the rows are in after a failed
  // PutInPlace.
  const std::string& Name() const { return name_; }
  const std::string& TemporaryName() const { return temp_; }

  // One line per row ("B.CSV, Zeile 5: nicht übernommen, der Titel ist
  // leer."), then the count naming B.REJ; unit is the word a row is counted
  // in ("Zeile" or "Karte").  Nothing when no row was added.
  std::vector<std::string> Report(std::string_view unitOne, std::string_view unitMany) const;

 private:
  struct Row {
    std::int64_t line;
    RejectReason reason;
    unsigned char control;
  };
  void Create();

  std::string name_, temp_, input_;
  std::vector<std::string> header_;
  char separator_;
  platform::TextFileWriter out_;
  std::vector<Row> rows_;
};

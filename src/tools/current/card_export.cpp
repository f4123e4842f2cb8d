/*
 * Writes the cards of a current-format set, in the order of its title index, to a text file that
 * replaces an older one only at the very end. StartCurrentCardEngine has to run first, as it sets
 * up the storage engine and its fatal stop. Storage calls report through the shared StoreOk and
 * StoreError, so these are looked at right after a call. While the output still has its temporary
 * name, a registered cleanup stands ready to delete it.
 */
#include "tools/current/card_export.h"

#include <string>

#include "cards/card.h"
#include "cards/card_file_set.h"
#include "cards/check/set_journal.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/mapped_file.h"
#include "platform/text_file.h"
#include "storage/engine.h"
#include "storage/index_image.h"
#include "tools/common/card_file_lock.h"
#include "tools/common/console_counter.h"
#include "tools/common/csv_file.h"
#include "tools/common/interchange.h"
#include "tools/common/set_name.h"
#include "tools/common/tool_failure.h"
#include "tools/common/tool_store_fatal.h"

namespace {

// Drops blanks at the end only; a line of nothing but blanks comes back empty. The result points
// into the caller's text and is valid no longer than that text.
std::string_view Trimmed(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  return line.substr(0, n);
}

// Whether the card has text after line 15.
bool LongerThanInterchange(const Card& card) {
  for (int i = InterchangeCardLines + 1; i <= CardLineCount; ++i)
    if (!Trimmed(card.Lines[static_cast<std::size_t>(i)]).empty()) return true;
  return false;
}

// The marks of the .TAG, read-only; empty (and a note shown) when there is
// none that can be trusted.
class MarkImage {
 public:
  // A missing file returns without a note; the note is for a .TAG that is there but is no regular
  // file, cannot be opened or fails the index check.
  explicit MarkImage(const std::string& tagName) {
    const platform::FileKind kind = platform::KindOfFile(tagName);
    if (kind == platform::FileKind::Missing) return;
    if (kind == platform::FileKind::Regular && file_.Open(tagName) == 0) {
      image_ = {file_.Data(), file_.Size(), TitleKeyLength};
      if (CheckIndexImage(image_).Ok) {
        // Set only after the check has passed. Marked asks this first, so no title is looked up in
        // an image that failed it.
        usable_ = true;
        return;
      }
    }
    ToolMessage(std::string("Hinweis: Die Markierungsdatei "_cp) + tagName +
                std::string(" ist nicht lesbar oder beschädigt; die Karten werden ohne Markierung ausgegeben."_cp));
  }
  bool Marked(std::string_view title) const { return usable_ && ImageContains(image_, title); }

 private:
  // image_ is built from the address and size of this mapping, so the file has to stay open as
  // long as marks are looked up.
  platform::MappedFile file_;
  IndexImage image_;
  bool usable_ = false;
};

std::string Plural(std::int32_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

void StartCurrentCardEngine() {
  StartStorageEngine();
  InstallToolStoreFatal();
}

CurrentExportResult ExportCurrentCardFile(std::string_view argument, CurrentExportForm form, TextEncoding encoding,
                                          bool showCount) {
  if (std::string problem = SetNameProblem(argument); !problem.empty())
    ToolFailure(problem + std::string(" Bitte die Dateien der Kartei umbenennen (.DAT, .ZKX, .CRP, .TAG, .INF)."_cp),
                ToolBadInput);
  const std::string base = platform::UpperCaseName(platform::WithoutExtension(argument));
  SetToolSubject(std::string("beim Lesen der Kartei "_cp) + base);
  const std::string datName = base + ".DAT", zkxName = base + ".ZKX", crpName = base + ".CRP";
  // Moves a stopped program left half made are completed first.
  CompletedJournal earlier;
  CompleteJournal(base, earlier);
  switch (CardSetFilesState(base)) {
    case CardSetFiles::None:
      ToolFailure(std::string("Fehler: Die Kartei "_cp) + base + std::string(" wurde nicht gefunden."_cp), ToolBadInput);
    case CardSetFiles::Partial:
      ToolFailure(std::string("Fehler: Von der Kartei "_cp) + base +
                      std::string(" fehlt eine der Dateien .DAT, .ZKX und .CRP."_cp),
                  ToolBadInput);
    case CardSetFiles::Complete: break;
  }
  for (const std::string& name : {datName, zkxName, crpName})
    if (std::string problem = InputFileProblem(name); !problem.empty()) ToolFailure(problem, ToolBadInput);

  // A reader's lock: refused while kartei writes the set, but it needs no
  // write access, so a set the user may only read exports as well.
  platform::FileLock lock;
  if (lock.AcquireShared(datName) == platform::LockResult::HeldByOther)
    ToolFailure(CardFileInUseText(base), ToolSetInUse);

  // Static, like card below: the object outlives the call, and a second export in the same process
  // meets it again.
  static CardStore store;
  OpenCardStore(store, datName, zkxName, OpenMode::ReadOnly);
  if (!StoreOk) ToolFailure(StoreErrorText(StoreError != 0 ? StoreError : 2), ToolBadInput);
  const MarkImage marks(base + ".TAG");

  const std::string extension = form == CurrentExportForm::Csv ? ".CSV" : ".$$$";
  const std::string outName = base + extension;
  const std::string tempName = base + "~$" + extension;
  if (platform::KindOfFile(outName) == platform::FileKind::Directory)
    ToolFailure(std::string("Fehler: "_cp) + outName + std::string(" ist ein Verzeichnis, keine Datei."_cp), ToolFailed);
  if (platform::NameTaken(tempName) && platform::KindOfFile(tempName) != platform::FileKind::Directory)
    platform::DeleteFile(tempName);
  platform::TextFileWriter out;
  if (int rc = out.CreateNew(tempName); rc != 0) ToolFailure(FileErrorText(outName, "angelegt"_cp, rc), ToolFailed);
  // Registered only once the file has been made. The name is captured by copy, so the cleanup does
  // not depend on this function's variables.
  SetToolCleanup([tempName] { platform::DeleteFile(tempName); });

  if (form == CurrentExportForm::Csv) out.Write(std::string(CsvHeader) + "\r\n");

  CurrentExportResult result;
  static Card card;
  std::string found;
  std::string_view lines[InterchangeCardLines];
  ConsoleCounter counter(1);
  RewindCardStore(store);
  std::int32_t ref = 0;
  std::string key;
  for (;;) {
    // A false StoreOk here is taken as the end of the index and leaves the loop; after ReadCard
    // the same flag is an error, because the index has just named that card.
    IndexNext(store.TitleIndex, ref, key);
    if (!StoreOk) break;
    card.Title = key;
    ReadCard(store, card, found, true);
    if (!StoreOk) ToolFailure(StoreErrorText(StoreError != 0 ? StoreError : 100), ToolFailed);
    const bool marked = marks.Marked(card.Title);
    if (form == CurrentExportForm::Csv) {
      // An unmarked card gives an empty field here, but a single blank in the interchange form.
      out.Write(CsvRecord({CardTextToUtf8(card.Title), marked ? "*" : "", CsvText(&card.Lines[1], CardLineCount)}));
    } else {
      if (LongerThanInterchange(card)) ++result.cut;
      for (int i = 0; i < InterchangeCardLines; ++i) lines[i] = Trimmed(card.Lines[static_cast<std::size_t>(i + 1)]);
      WriteInterchangeCard(out, card.Title, marked ? "*" : " ", lines, encoding);
    }
    // Flushing after each card lets a write error stop the export at that card instead of at the
    // end.
    if (int rc = out.Flush(); rc != 0) ToolFailure(FileErrorText(outName, "geschrieben"_cp, rc), ToolFailed);
    ++result.cards;
    if (showCount) counter.Show(result.cards);
  }
  if (showCount && result.cards > 0) {
    counter.Show(result.cards, true);
    counter.EndLine();
  }
  if (int rc = out.Close(); rc != 0) ToolFailure(FileErrorText(outName, "geschrieben"_cp, rc), ToolFailed);
  CloseCardStore(store);
  // Until this call an older output file is untouched. The cleanup is lifted only afterwards, so a
  // failed replacement still has it in place.
  if (int rc = platform::ReplaceFile(tempName, outName); rc != 0)
    ToolFailure(FileErrorText(outName, "geschrieben"_cp, rc), ToolFailed);
  SetToolCleanup(nullptr);
  // cut stays 0 for CSV, so this appears for the interchange form only. The "n" makes the verb
  // agree: "1 Karte hatte ... und wurde", "2 Karten hatten ... und wurden".
  if (result.cut > 0)
    ToolMessage(std::string("Hinweis: "_cp) +
                Plural(result.cut, "Karte hatte"_cp, "Karten hatten"_cp) +
                std::string(" mehr als 15 Zeilen und wurde"_cp) + (result.cut == 1 ? "" : "n") +
                std::string(" nach Zeile 15 abgeschnitten; \"kartexp --csv\" gibt alle Zeilen aus."_cp));
  return result;
}

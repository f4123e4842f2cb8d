/*
 * Builds a whole card set from one text source, interchange or CSV, under temporary names and
 * swaps it in at the end. ImportCardFile settles name, lock, input layout and encoding first, then
 * passes one reused card per record to a CardLoader, while the titles of marked CSV cards collect
 * in a KeySorter for the mark index. Records that become no card go to RejectedRows; changes made
 * to accepted cards wait as RowNote entries. The indexes are built, saved and closed before the
 * new files are put in place. A ToolFailure on the way ends the run, and a registered cleanup
 * discards the unfinished files.
 */
#include "tools/import/card_import.h"

#include <string>
#include <vector>

#include "cards/card.h"
#include "cards/card_loader.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "cards/check/set_journal.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/mapped_file.h"
#include "platform/text_file.h"
#include "storage/index_builder.h"
#include "storage/key_sorter.h"
#include "tools/common/card_file_lock.h"
#include "tools/common/console_counter.h"
#include "tools/common/csv_file.h"
#include "tools/common/interchange.h"
#include "tools/common/set_name.h"
#include "tools/common/set_replacement.h"
#include "tools/common/tool_failure.h"
#include "tools/import/csv_card.h"
#include "tools/import/rejected_rows.h"

namespace {

constexpr std::int64_t kDropPagesEvery = 8192;  // CSV records
constexpr std::size_t kMarkKeysBudget = std::size_t{4} << 20;
constexpr std::size_t kMarkShown = 30;  // characters of an unknown mark named in its warning
// The title line and the mark line come before the text lines: 2 + 15 = 17 lines per card.
constexpr std::int64_t kInterchangeLinesPerCard = 2 + InterchangeCardLines;

// The three files the store opened must be the temporary files created
// for it, not something put in their place meanwhile.
bool StoreOnTemporaryFiles(const CardStore& store, const SetReplacement& set) {
  // One file that fails the test makes the result false. The mark index is not covered here;
  // ImportCardFile tests .TAG itself after creating it.
  return platform::IsFileNamed(store.Data.File, set.TempName(".DAT")) &&
         platform::IsFileNamed(store.ChunkIndex.File, set.TempName(".ZKX")) &&
         platform::IsFileNamed(store.TitleIndex.File, set.TempName(".CRP"));
}

// Names the .DAT file in full and the others by extension, so one text serves whichever file
// failed the test.
std::string ReplacedTemporaryText(const SetReplacement& set) {
  std::string text;
  text += "Fehler: Eine der temporären Dateien "_cp;
  text += set.TempName(".DAT");
  text += " (.ZKX, .CRP, .TAG) wurde während des Anlegens durch eine andere Datei ersetzt."_cp;
  return text;
}

// Only exactly 1 takes the singular: 4 fields give "4 Felder", and 0 would take the plural too.
std::string Plural(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The store written and committed to disk, then closed.
void CommitAndClose(CardStore& store) {
  // Both indexes must be complete by now, so the loader's Finish has to run before this function.
  // Closing comes last because the saves work on the open store.
  SaveKeyIndex(store.ChunkIndex, true);
  SaveKeyIndex(store.TitleIndex, true);
  SaveRecordFile(store.Data, true);
  CloseCardStore(store);
}

// Expects at least one backup name; with none the sentence would break off after "als". Names A
// and B are joined as "A, B.".
std::string BackupLine(const std::string& base, const std::vector<std::string>& backups) {
  std::string line;
  line += "Die bisherige Kartei "_cp;
  line += base;
  line += " ist gesichert als "_cp;
  for (std::size_t i = 0; i < backups.size(); ++i) line += (i == 0 ? "" : ", ") + backups[i];
  return line + ".";
}

// "ADR.CSV, Zeile 5"
std::string Where(const std::string& input, std::int64_t line) {
  return input + ", Zeile " + std::to_string(line);
}

constexpr std::string_view kNothingRead = " Es wurde nichts eingelesen."_cp;

// How the CSV file is laid out, found from its first line before anything
// is written.
struct CsvForm {
  char separator = ',';
  bool hasHeader = true;
  std::vector<std::string> header = {"Titel", "Markierung", "Text"};  // the input's own, or the project's
};

// With noHeader the default column names stay in the form, so RejectedRows still has names to work
// with. Otherwise the first record of the input replaces them, as raw bytes whose encoding has not
// been judged yet.
CsvForm FindCsvForm(std::string_view bytes, const std::string& input, std::string_view argument, bool noHeader) {
  CsvForm form;
  if (noHeader) {
    form.hasHeader = false;
    form.separator = FirstRowSeparator(bytes);
    return form;
  }
  const std::optional<char> separator = HeaderSeparator(bytes);
  if (!separator)
    ToolFailure(std::string("Fehler: "_cp) + Where(input, FirstRecordLine(bytes)) +
                    std::string(": keine Kopfzeile erkannt. Erwartet wird die Kopfzeile Titel,Markierung,Text (oder"
                                " title,mark,text), getrennt durch Komma, Semikolon oder Tabulator. Eine Datei ohne"
                                " Kopfzeile liest \"kartimp --csv --no-header "_cp) +
                    std::string(argument) + "\"." + std::string(kNothingRead),
                ToolBadInput);
  form.separator = *separator;
  // This reader serves the header alone. ImportCardFile starts another one at the first byte and
  // has to step over the header again.
  CsvReader reader(bytes, form.separator);
  reader.Next(form.header);
  return form;
}

// An unquoted separator inside a text is a common way to get here: the row Ada,x,rot,blau splits
// into 4 fields instead of 3, which is why the message explains the quoting.
[[noreturn]] void RefuseColumns(const std::string& input, std::int64_t line, std::size_t fields, char separator) {
  const std::string name(SeparatorName(separator));
  ToolFailure(std::string("Fehler: "_cp) + Where(input, line) + ": " + Plural(static_cast<std::int64_t>(fields), "Feld", "Felder") +
                  std::string(", erwartet werden 3 (Titel, Markierung, Text), getrennt durch "_cp) + name +
                  std::string(". Ein Feld, das selbst ein "_cp) + name +
                  std::string(", ein Anführungszeichen oder einen Zeilenumbruch enthält, muss in Anführungszeichen (\")"
                              " stehen."_cp) +
                  std::string(kNothingRead),
              ToolBadInput);
}

[[noreturn]] void RefuseOpenQuote(const std::string& input, std::int64_t line) {
  ToolFailure(std::string("Fehler: "_cp) + Where(input, line) +
                  std::string(": Das Anführungszeichen, mit dem hier ein Feld beginnt, wird bis zum Ende der Datei nicht"
                              " geschlossen. Erwartet wird ein zweites \" am Ende des Feldes; ein \" im Feld wird"
                              " verdoppelt (\"\")."_cp) +
                  std::string(kNothingRead),
              ToolBadInput);
}

// Blank means spaces only; a field holding a tab or a line break makes the row count as filled.
bool AllBlank(const std::vector<std::string>& fields) {
  for (const std::string& f : fields)
    if (f.find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

// A change a card needed, named with its line after the import.
struct RowNote {
  enum Kind : std::uint8_t { TitleCut, LinesCut, MarkUnknown };
  std::int64_t line;
  Kind kind;
  std::string mark;  // MarkUnknown: the field (code page 437), cut short
};

std::string NoteText(const std::string& input, const RowNote& note) {
  std::string text;
  text += "Warnung: "_cp;
  text += Where(input, note.line) + ": ";
  switch (note.kind) {
    case RowNote::TitleCut: return text + std::string("Der Titel hat mehr als 68 Zeichen; die ersten 68 sind übernommen."_cp);
    case RowNote::LinesCut:
      return text + std::string("Der Text hat mehr als 199 Zeilen; die Zeilen nach Zeile 199 fehlen auf der Karte."_cp);
    case RowNote::MarkUnknown:
      return text + std::string("Markierung \""_cp) + note.mark +
             std::string("\" nicht erkannt; die Karte ist nicht markiert (markiert: *, x, ja, j, yes, 1, true;"
                         " nicht markiert: leer, nein, no, 0)."_cp);
  }
  return text;
}

// The card as a row of B.REJ: title, mark and text.
std::vector<std::string> RejectFields(const Card& card) {
  // The card holds code page 437, so the title is turned back into UTF-8. The text starts at
  // Lines[1], where ReadInterchangeCard put it.
  return {CardTextToUtf8(card.Title), card.Mark == "*" ? "*" : "",
          CsvText(&card.Lines[1], InterchangeCardLines)};
}

}  // namespace

// Returns only once the new set is in place; refusals and errors leave through ToolFailure. A
// rejected row is no failure: it is recorded and the import goes on. Steps that can fail belong
// before set.PutInPlace, while the old set is still untouched.
ImportResult ImportCardFile(std::string_view argument, const ImportOptions& options) {
  if (std::string problem = SetNameProblem(argument); !problem.empty())
    ToolFailure(problem + std::string(" Bitte die Datei umbenennen, etwa in "_cp) + SuggestedSetName(argument) +
                    (options.csv ? ".CSV." : ".$$$."),
                ToolBadInput);
  // The argument "adr" gives the base ADR and, with csv set, the input ADR.CSV.
  const std::string base = platform::UpperCaseName(platform::WithoutExtension(argument));
  const std::string inputName = base + (options.csv ? ".CSV" : ".$$$");
  SetToolSubject(std::string("beim Schreiben der neuen Kartei "_cp) + base);
  if (std::string problem = InputFileProblem(inputName); !problem.empty()) ToolFailure(problem, ToolBadInput);

  // Moves of an earlier run that was stopped are completed first.
  CompletedJournal earlier;
  CompleteJournal(base, earlier);
  // A set that kartei has open is not replaced under it.
  const std::string datName = base + ".DAT";
  // Declared at function level so that it lives past the replacement of the files, not just past
  // the check.
  platform::FileLock lock;
  if (!LockCardDataFile(lock, datName)) ToolFailure(CardFileInUseText(base), ToolSetInUse);

  platform::TextFileReader in;
  platform::MappedFile csvFile;
  std::string_view csvBytes;
  CsvForm form;
  TextEncoding encoding = TextEncoding::Utf8;
  bool windows1252 = false;  // a CSV file that is not UTF-8, as spreadsheets on Windows save it
  if (options.csv) {
    if (int rc = csvFile.Open(inputName); rc != 0) ToolFailure(FileErrorText(inputName, "gelesen"_cp, rc), ToolBadInput);
    // A view into the mapping, not a copy: csvFile has to stay open until the last record is read.
    csvBytes = {reinterpret_cast<const char*>(csvFile.Data()), static_cast<std::size_t>(csvFile.Size())};
    form = FindCsvForm(csvBytes, inputName, argument, options.noHeader);
    windows1252 = JudgeMappedFile(csvFile, false) == Utf8Verdict::NotUtf8;
    // FindCsvForm took the names from the raw bytes; they become UTF-8 here, before RejectedRows
    // receives them.
    if (windows1252)
      for (std::string& name : form.header) name = Windows1252ToUtf8(name);
  } else {
    if (int rc = in.Open(inputName); rc != 0) ToolFailure(FileErrorText(inputName, "gelesen"_cp, rc), ToolBadInput);
    encoding = options.encoding ? *options.encoding : DetectInterchangeEncoding(inputName);
  }

  if (std::string problem = SetDirectoryProblem(base); !problem.empty()) ToolFailure(problem, ToolFailed);
  SetReplacement set(base, ChunkRecordLength, options.csv);
  // Only Ready goes on. The other cases need no break because ToolFailure does not return.
  switch (set.Prepare()) {
    case SetReplacement::Prepared::Ready: break;
    case SetReplacement::Prepared::InUse: ToolFailure(CardFileInUseText(base), ToolSetInUse);
    case SetReplacement::Prepared::Failed: ToolFailure(set.message(), ToolFailed);
  }
  RejectedRows rejects(base, inputName, form.header, form.separator);
  // Registered before the store is created, so that a failure from here on discards both. The
  // lambda refers to locals and must be taken out again before they end.
  SetToolCleanup([&set, &rejects] {
    set.Discard();
    rejects.Discard();
  });

  static CardStore store;
  static KeyIndex marks;
  CreateCardStore(store, set.TempName(".DAT"), set.TempName(".ZKX"));
  // Code 5 stands in when StoreOk is false but StoreError holds no code.
  if (!StoreOk) ToolFailure(StoreErrorText(StoreError != 0 ? StoreError : 5), ToolFailed);
  if (!StoreOnTemporaryFiles(store, set))
    ToolFailure(ReplacedTemporaryText(set), ToolFailed);
  if (options.csv) {
    CreateKeyIndex(marks, set.TempName(".TAG"), TitleKeyLength, false);
    if (!StoreOk) ToolFailure(StoreErrorText(StoreError != 0 ? StoreError : 5), ToolFailed);
    if (!platform::IsFileNamed(marks.File, set.TempName(".TAG"))) ToolFailure(ReplacedTemporaryText(set), ToolFailed);
  }

  // The cards go in through the loader: records appended as they come, both
  // indexes built whole at the end.
  CardLoader loader(store);
  // Gathers the marked titles while the cards load; the mark index itself stays empty until
  // BuildKeyIndex.
  KeySorter markKeys(set.TempName(".DAT"), kMarkKeysBudget);
  static Card card;
  // The card is static and keeps the text of an earlier import in the same process. The
  // interchange branch fills only Lines[1] to Lines[15], so leftovers in the lines after them must
  // be emptied here. The CSV branch clears the lines for each card in FillLines.
  card.ClearLines();
  ImportResult result;
  std::int64_t unmapped = 0, wrapped = 0, emptyRows = 0;
  std::vector<RowNote> notes;
  ConsoleCounter counter(1);
  // Runs for rejected records as well, so result.read includes them; blank CSV rows never reach
  // it.
  auto counted = [&] {
    ++result.read;
    if (options.showCount) counter.Show(result.read);
  };
  if (options.csv) {
    CsvReader reader(csvBytes, form.separator);
    std::vector<std::string> fields;
    // Without this step the header would be loaded as a card titled "Titel".
    if (form.hasHeader) reader.Next(fields);
    std::int64_t records = 0;
    CsvCardNotes cardNotes;
    while (reader.Next(fields)) {
      if (++records % kDropPagesEvery == 0) csvFile.DropResidentPages();  // read pages need not stay
      const std::int64_t line = reader.Line();
      // Comes before the blank test, so even a blank row is refused when its field count is wrong.
      // CsvCard relies on this check, as it reads fields[0] to fields[2] without testing the size.
      if (fields.size() != CsvColumns) RefuseColumns(inputName, line, fields.size(), form.separator);
      // Has to precede CsvCard, which expects UTF-8.
      if (windows1252)
        for (std::string& field : fields) field = Windows1252ToUtf8(field);
      if (AllBlank(fields)) {
        ++emptyRows;
        continue;
      }
      counted();
      // A continue in these cases moves on to the next CSV record, while break leaves only the
      // switch and leads to the loader.
      switch (CsvCard(fields, card, cardNotes, unmapped)) {
        case RowProblem::EmptyTitle: rejects.Add(line, RejectReason::EmptyTitle, fields); continue;
        case RowProblem::ControlCharacter:
          rejects.Add(line, RejectReason::ControlCharacter, fields, cardNotes.control);
          continue;
        case RowProblem::None: break;
      }
      // The title is already cut to 68 characters here. Two longer titles that agree in their
      // first 68 are therefore the same title, and the second row is left out.
      if (!loader.Add(card, card.Title)) {
        rejects.Add(line, RejectReason::TitleTaken, fields);
        continue;
      }
      // Only after a successful Add: a rejected duplicate with a mark would otherwise mark the
      // earlier card of the same title.
      if (card.Mark == "*") markKeys.Add(card.Title, 0);
      // Notes and wrap counts are taken over only for cards the loader accepted.
      wrapped += cardNotes.wrappedLines;
      if (cardNotes.titleCut) notes.push_back({line, RowNote::TitleCut, {}});
      if (cardNotes.linesCut) notes.push_back({line, RowNote::LinesCut, {}});
      if (cardNotes.markUnknown) {
        // Converted first, cut second: a character is one byte in code page 437, so the cut cannot
        // split one. A mark of 35 characters shows its first 30 and "...".
        std::string mark = cp437::FromUtf8(fields[1]);
        if (mark.size() > kMarkShown) mark = mark.substr(0, kMarkShown) + "...";
        notes.push_back({line, RowNote::MarkUnknown, mark});
      }
    }
    // Looked at once Next yields no more records. The cards loaded until then are only in
    // temporary files, which the cleanup discards.
    if (reader.OpenQuoteLine() != 0) RefuseOpenQuote(inputName, reader.OpenQuoteLine());
  } else {
    // The line on which the current card starts: 1, 18, 35 and so on. It advances for rejected
    // cards too, or the later numbers would be wrong.
    std::int64_t line = 1;
    while (!in.AtEnd()) {
      ReadInterchangeCard(in, card.Title, card.Mark, &card.Lines[1], encoding, unmapped);
      // Leaves before Add, so a card broken off by a read error is not loaded; the failure is
      // raised after the loop.
      if (in.Error() != 0) break;
      if (!loader.Add(card, card.Title)) rejects.Add(line, RejectReason::TitleTaken, RejectFields(card));
      line += kInterchangeLinesPerCard;
      counted();
    }
    if (in.Error() != 0) ToolFailure(FileErrorText(inputName, "gelesen"_cp, in.Error()), ToolFailed);
  }
  if (options.showCount && result.read > 0) {
    counter.Show(result.read, true);
    counter.EndLine();
  }
  // Builds both indexes of the store, which CommitAndClose then saves.
  loader.Finish();
  if (options.csv) {
    // The mark index is filled in one go from the collected titles, then saved and closed so that
    // it is finished before the swap.
    BuildKeyIndex(marks, markKeys);
    SaveKeyIndex(marks, true);
    CloseKeyIndex(marks);
  }
  CommitAndClose(store);
  // Only one of the two inputs was opened in this run. After the mapping is closed, csvBytes must
  // not be used.
  in.Close();
  csvFile.Close();

  // The rows left out are in B.REJ before the new set takes the old one's place.
  if (int rc = rejects.PutInPlace(); rc != 0)
    ToolFailure(FileErrorText(rejects.Name(), "geschrieben"_cp, rc) + std::string(kNothingRead), ToolFailed);
  std::vector<std::string> backups;
  if (!set.PutInPlace(backups)) ToolFailure(set.message(), ToolFailed);
  // The cleanup refers to set and rejects, which end with this function, so it must not stay
  // registered. With the files in place there is nothing left to discard.
  SetToolCleanup(nullptr);

  // Reached only after the swap, so these messages speak of a set that really exists.
  if (!backups.empty()) ToolMessage(BackupLine(base, backups));
  if (windows1252)
    ToolMessage(std::string("Hinweis: "_cp) + inputName +
                std::string(" ist kein UTF-8 und wurde als Windows-1252 (ANSI) gelesen, wie Tabellenkalkulationen"
                            " unter Windows es speichern."_cp));
  for (const RowNote& note : notes) ToolMessage(NoteText(inputName, note));
  // A count of 1 reads "1 Textzeile war ... wurde", a count of 3 "3 Textzeilen waren ... wurden";
  // the added "n" makes the second verb plural.
  if (wrapped > 0)
    ToolMessage(std::string("Warnung: "_cp) + Plural(wrapped, "Textzeile war"_cp, "Textzeilen waren"_cp) +
                std::string(" länger als 68 Zeichen und wurde"_cp) + (wrapped == 1 ? "" : "n") +
                std::string(" am letzten Leerzeichen davor umbrochen."_cp));
  if (std::string warning = UnmappedCharactersText(unmapped); !warning.empty()) ToolMessage(warning);
  if (emptyRows > 0)
    ToolMessage(std::string("Hinweis: "_cp) + Plural(emptyRows, "leere Zeile wurde"_cp, "leere Zeilen wurden"_cp) +
                std::string(" übergangen."_cp));
  for (const std::string& line : rejects.Report(options.csv ? "Zeile" : "Karte", options.csv ? "Zeilen" : "Karten"))
    ToolMessage(line);
  // The caller turns a count above 0 into an exit code of its own.
  result.rejected = rejects.Count();
  return result;
}

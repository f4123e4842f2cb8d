#include "tools/restore/card_restore.h"

#include <memory>
#include <string>

#include "cards/chunk_record.h"
#include "cards/card_store.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/runtime_error.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "tools/common/card_file_lock.h"
#include "tools/common/console_counter.h"

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kWhiteBlinking = 143;
constexpr std::uint8_t kGrey = 7;
constexpr std::uint8_t kGreyBlinking = 135;
constexpr int kCounterColumn = 47;
constexpr std::size_t kMaxInput = 255;
constexpr int kReadError = 100;
constexpr std::size_t kBlockRecords = 256;

using platform::ConsoleWrite;
using platform::ConsoleWriteLine;

void Abort(std::string_view message) {
  ConsoleWriteLine(message);
  ConsoleWriteLine("        Programm wird abgebrochen"_cp);
  ConsoleWriteLine();
}

void Introduction() {
  ConsoleWriteLine();
  platform::ConsoleSetColour(kWhite);
  ConsoleWriteLine("Zettelmeister Data Restore  Version 1.00"_cp);
  ConsoleWriteLine();
  platform::ConsoleSetColour(kWhiteBlinking);
  ConsoleWriteLine("ACHTUNG:"_cp);
  platform::ConsoleSetColour(kGrey);
  std::string line1;
  line1 += "Dieses Programm versucht defekte "_cp;
  line1 += "Zettelmeister"_cp;
  line1 += "-Datendateien wieder zu"_cp;
  ConsoleWriteLine(line1);
  ConsoleWriteLine("restaurieren. Verwenden Sie dieses Programm nicht, wenn es nicht"_cp);
  ConsoleWriteLine("unbedingt nötig ist. Es könnten evtl. Datenverluste auftreten."_cp);
  ConsoleWriteLine("Verwenden Sie dieses Programm nur mit Zettelmeister Datendateien,"_cp);
  ConsoleWriteLine("die einen \"Datenverwaltungsfehler\" verursacht haben!"_cp);
  ConsoleWriteLine();
  ConsoleWriteLine("Die Anwendung dieses Programmes verändert die ausgewählte Datendatei!"_cp);
  ConsoleWriteLine("Bitte machen Sie vor Verwendung dieses Programmes unbedingt eine"_cp);
  std::string line9;
  line9 += "DATENSICHERUNG des "_cp;
  line9 += "Zettelmeister"_cp;
  line9 += " Verzeichnisses! Verwenden Sie"_cp;
  ConsoleWriteLine(line9);
  ConsoleWriteLine("hierzu das Programm BACKUP (in Ihrem Betriebssystem enthalten) oder eine"_cp);
  ConsoleWriteLine("andere BackUp-Software."_cp);
  ConsoleWriteLine();
  ConsoleWriteLine("Sollten Sie keine Datensicherung gemacht haben, drücken Sie jetzt"_cp);
  ConsoleWriteLine("CTRL-BREAK um dieses Programm abzubrechen."_cp);
}

void ClosingText(const std::string& base) {
  platform::ConsoleSetColour(kGrey);
  ConsoleWriteLine("ACHTUNG:"_cp);
  ConsoleWriteLine("Auf Ihrem Datenträger befindet sich jetzt die Datei"_cp);
  ConsoleWriteLine(base + std::string(".BAK, welche keine Bedeutung mehr hat."_cp));
  ConsoleWriteLine("Sie können diese Datei jetzt löschen. Die Löschung"_cp);
  ConsoleWriteLine("wurde nicht automatisch vorgenommen, um eventuelle"_cp);
  ConsoleWriteLine("Datenverluste bei einem inkorrektem Programmaublauf"_cp);
  ConsoleWriteLine("zu vermeiden."_cp);
  ConsoleWriteLine();
  ConsoleWriteLine("In der neuen Kartei können sich nun evtl. einige Datensätze"_cp);
  ConsoleWriteLine("befinden, die nicht da hinein gehören. Diese erkennt man meist"_cp);
  ConsoleWriteLine("daran, daß im Matchcode irgendwelche falschen Grafikzeichen"_cp);
  ConsoleWriteLine("enthalten sind. Löschen Sie diese Datensätze einfach mit"_cp);
  ConsoleWriteLine("Zettelmeister aus der Kartei. Nun sollte der Bestand bestmöglich"_cp);
  ConsoleWriteLine("restauriert sein."_cp);
  ConsoleWriteLine();
}

// Ends a step line whose counter ran at column 47: the whole line again.
void FinishCountedLine(std::string_view line) {
  platform::ConsoleSetColour(kGrey);
  platform::ConsoleToColumn(1);
  ConsoleWriteLine(line);
}

// Copies the records that pass the test from the .BAK file into the new .DAT.
void CopyRecords(const std::string& bakName, RecordFile& out, platform::FileLock& lock) {
  platform::FileHandle bak;
  if (int rc = platform::OpenFileForReading(bakName, bak); rc != 0) platform::RunTimeError(rc);
  std::int64_t size = platform::FileSize(bak);
  if (size < 0) platform::RunTimeError(kReadError);
  const std::int64_t last = size / ChunkRecordLength - 1;
  ConsoleWriteLine("ok"_cp);

  ConsoleWrite("        Anlegen der neuen Datendatei.........."_cp);
  const std::string datName = bakName.substr(0, bakName.size() - 4) + ".DAT";
  CreateRecordFile(out, datName, ChunkRecordLength);
  if (!StoreOk) platform::RunTimeError(StoreError != 0 ? StoreError : 5);
  LockCardDataFile(lock, datName);  // no kartei opens the set half rebuilt
  ConsoleWriteLine("ok"_cp);

  ConsoleWrite("        Eintragen der Datensätze.............."_cp);
  platform::ConsoleSetColour(kGreyBlinking);
  platform::ConsoleToColumn(kCounterColumn);
  std::unique_ptr<unsigned char[]> block(new unsigned char[kBlockRecords * ChunkRecordLength]);
  ConsoleCounter counter(kCounterColumn);
  for (std::int64_t first = 0; first <= last; first += kBlockRecords) {
    std::int64_t n = last - first + 1 < static_cast<std::int64_t>(kBlockRecords) ? last - first + 1
                                                                                  : static_cast<std::int64_t>(kBlockRecords);
    if (!platform::ReadAt(bak, first * ChunkRecordLength, block.get(), static_cast<std::size_t>(n) * ChunkRecordLength))
      platform::RunTimeError(kReadError);
    for (std::int64_t k = 0; k < n; ++k) {
      const unsigned char* record = block.get() + k * ChunkRecordLength;
      std::int64_t i = first + k;
      if (LooksLikeChunkRecord(record)) {
        std::int32_t kept = 0;
        AddRecord(out, kept, record);  // the free chain is empty: kept = 1, 2, ...
        counter.Show(last - i, i == last);
      } else if (i == last) {
        counter.Show(0, true);
      }
    }
  }
  platform::CloseFile(bak);
  FinishCountedLine("        Eintragen der Datensätze..............ok"_cp);
  CloseRecordFile(out);
}

void RebuildIndexes(const std::string& base) {
  RecordFile data;
  KeyIndex chunks;
  KeyIndex titles;
  ConsoleWrite("        Neuanlage der Indexdateien............"_cp);
  CreateKeyIndex(chunks, base + ".ZKX", ChunkKeyLength, false);
  CreateKeyIndex(titles, base + ".CRP", TitleKeyLength, false);
  ConsoleWriteLine("ok"_cp);

  ConsoleWrite("        Neuerstellung der Indexbezüge........."_cp);
  OpenRecordFile(data, base + ".DAT", ChunkRecordLength);
  if (!StoreOk) platform::RunTimeError(StoreError);
  platform::ConsoleSetColour(kGreyBlinking);
  platform::ConsoleToColumn(kCounterColumn);
  const std::int32_t n = data.RecordCount - 1;
  ChunkRecord record;
  std::string key;
  ConsoleCounter counter(kCounterColumn);
  for (std::int32_t i = 1; i <= n; ++i) {
    ReadRecord(data, i, &record);
    key.assign(record.KeyText());
    IndexInsert(chunks, i, key);  // a key met before stays with the first record
    if (key.size() >= 3 && key.compare(key.size() - 3, 3, "  1") == 0) {
      key.resize(key.size() - 3);
      IndexInsert(titles, i, key);
    }
    counter.Show(n - i, i == n);
  }
  FinishCountedLine("        Neuerstellung der Indexbezüge.........ok"_cp);

  ConsoleWrite("        Schließen der Dateien................."_cp);
  CloseRecordFile(data);
  CloseKeyIndex(chunks);
  CloseKeyIndex(titles);
  ConsoleWriteLine("ok"_cp);
  ConsoleWriteLine();
}

}  // namespace

bool LooksLikeChunkRecord(const unsigned char* record) {
  const unsigned length = record[0];
  if (length == 0) return false;
  const unsigned first = record[1];
  if (first == 31) return length > 1;
  return first > 31 && first < 255;
}

void RestoreCardFile(std::string_view input) {
  const std::string base = platform::UpperCaseName(platform::WithoutExtension(input));
  const std::string datName = base + ".DAT";
  const std::string bakName = base + ".BAK";
  if (!platform::FileExists(datName)) {
    Abort("FEHLER: Ausgewählte Datendatei konnte nicht gefunden werden!"_cp);
    return;
  }
  // The lock of the old data file goes with it to the .BAK name; the new one
  // is locked as soon as it exists.
  platform::FileLock oldLock, newLock;
  if (!LockCardDataFile(oldLock, datName)) {
    Abort(std::string("FEHLER: "_cp) + CardFileInUseText(base));
    return;
  }
  if (platform::FreeDiskBytes() < platform::FileSizeOf(datName)) {
    Abort("FEHLER: Sie haben zu wenig freien Plattenspeicher!"_cp);
    return;
  }

  ConsoleWrite("Action: Vorbereitung der Restauration........."_cp);
  if (!platform::DeleteIfExists(bakName)) platform::RunTimeError(5);
  if (int rc = platform::RenameFile(datName, bakName); rc != 0) platform::RunTimeError(rc);
  RecordFile out;
  CopyRecords(bakName, out, newLock);

  ConsoleWrite("        Löschen der defekten Dateien.........."_cp);
  for (std::string_view ext : {".ZKX", ".CRP", ".TAG"})
    if (!platform::DeleteIfExists(base + std::string(ext))) platform::RunTimeError(5);
  ConsoleWriteLine("ok"_cp);

  RebuildIndexes(base);
  ClosingText(base);
}

void RunRestoreDialogue() {
  Introduction();
  ConsoleWrite("Bitte geben Sie den Namen der defekten Datei ein:"_cp);
  std::string input;
  if (!platform::ConsoleReadLine(input)) input.clear();
  if (input.size() > kMaxInput) input.resize(kMaxInput);
  ConsoleWriteLine();
  RestoreCardFile(input);
  platform::ConsoleResetColour();
}

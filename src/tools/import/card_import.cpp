#include "tools/import/card_import.h"

#include <string>

#include "cards/card.h"
#include "cards/card_store.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/runtime_error.h"
#include "platform/text_file.h"
#include "tools/common/card_file_lock.h"
#include "tools/common/console_counter.h"
#include "tools/common/interchange.h"

std::int32_t ImportInterchangeFile(std::string_view argument, bool showCount) {
  const std::string base = platform::UpperCaseName(platform::WithoutExtension(argument));
  const std::string inputName = base + ".$$$";
  if (!platform::FileExists(inputName)) return -1;

  // A set that kartei has open is not replaced under it.
  const std::string datName = base + ".DAT";
  platform::FileLock lock;
  if (!LockCardDataFile(lock, datName)) {
    platform::ConsoleWriteLine(CardFileInUseText(base));
    return -1;
  }

  static CardStore store;
  CreateCardStore(store, datName, base + ".ZKX");
  if (!StoreOk) platform::RunTimeError(StoreError != 0 ? StoreError : 5);
  if (!lock.Held()) LockCardDataFile(lock, datName);

  platform::TextFileReader in;
  if (int rc = in.Open(inputName); rc != 0) platform::RunTimeError(rc);

  static Card card;
  card.ClearLines();
  std::int32_t count = 0;
  ConsoleCounter counter(1);
  while (!in.AtEnd()) {
    ReadInterchangeCard(in, card.Title, card.Mark, &card.Lines[1]);
    if (in.Error() != 0) platform::RunTimeError(in.Error());
    WriteCard(store, card, card.Title, false);  // a title met before is dropped
    ++count;
    if (showCount) counter.Show(count);
  }
  if (in.Error() != 0) platform::RunTimeError(in.Error());
  if (showCount && count > 0) {
    counter.Show(count, true);
    platform::ConsoleWriteLine();
  }
  CloseCardStore(store);
  in.Close();
  return count;
}

/*
 * Weighs the free bytes on the drive against a demand in kilobytes and, when they fall short,
 * blocks on a warning until a key is pressed.
 */
#include "frame/disk_space.h"

#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "ui/dialogs.h"

namespace shell {
namespace {
// Function-local, so it is constructed on first use, even when that comes from another file's
// static initialiser.
std::function<std::int64_t()>& Source() {
  static std::function<std::int64_t()> source;
  return source;
}
}  // namespace

void SetFreeDiskBytesSource(std::function<std::int64_t()> source) { Source() = std::move(source); }

bool EnoughDiskSpace(std::int64_t kilobytes) {
  std::int64_t free = Source() ? Source()() : platform::FreeDiskBytes();
  if (free >= kilobytes * 1024) return true;
  // A negative amount fails even a demand of 0, and the warning shows it as 0 bytes.
  if (free < 0) free = 0;
  ui::MsgBox.SetLine(0, "W A R N U N G !");
  ui::MsgBox.SetLine(1, std::string("Auf Ihrem Datenträger sind nur noch "_cp) + std::to_string(free) + " Bytes frei!");
  ui::MsgBox.SetLine(2, "Um Datenverluste zu vermeiden, wird die Funktion, die Sie anwählten nicht"_cp);
  ui::MsgBox.SetLine(3, "erlaubt. Bitte sorgen Sie dafür, daß auf Ihrem Datenträger wieder mehr"_cp);
  ui::MsgBox.SetLine(4, "freier Speicherplatz vorhanden ist und arbeiten Sie dann weiter.");
  ui::MsgBox.Show("");
  ui::WaitForKey();
  ui::MsgBox.Hide();
  return false;
}

}  // namespace shell

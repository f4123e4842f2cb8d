/*
 * Brings a printer driver into g_print.Driver, at start-up or from the menu. StartPrinting comes
 * first, because it resets the print state; LoadProfileDriver may then replace the driver.
 * SelectDriver lets the user pick a file and falls back to the reset driver on Esc or a failed
 * load.
 */
#include "print/select_driver.h"

#include "platform/cp437.h"
#include "platform/data_files.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "print/driver_file.h"
#include "print/output_filter.h"
#include "print/print_state.h"
#include "ui/dialogs.h"
#include "ui/file_picker.h"

namespace print {
namespace {

constexpr std::string_view kDriverMask = "*.PRN";

void BackToTextPrinter(std::string_view message) {
  ResetDriver(g_print.Driver);
  OpenOutput();
  ui::OkBox.ShowOk(message);
}

}  // namespace

void StartPrinting(bool noStatus) {
  ResetPrintState();
  // Set after the reset, so the reset cannot overwrite it.
  g_print.NoStatus = noStatus;
  OpenOutput();
}

void LoadProfileDriver(std::string_view name) {
  if (name.empty()) return;
  if (!LoadDriver(name)) ui::OkBox.ShowOk("Druckerdatei " + std::string(name) + " konnte nicht geladen werden");
}

std::string SampleDriverDirectory() {
  const platform::DataDirectories dirs = platform::CurrentDataDirectories();
  for (const std::string* dir : {&dirs.programDir, &dirs.installDir, &dirs.movedInstallDir}) {
    if (dir->empty()) continue;
    std::string withSlash = *dir;
    if (withSlash.back() != '/') withSlash += '/';
    if (!platform::FindFiles(withSlash + std::string(kDriverMask)).empty()) return *dir;
  }
  return "";
}

void SelectDriver() {
  ui::Footer.FooterText("Bitte wählen Sie eine Drucker-Datei aus. [ESC] für Textdrucker"_cp);
  if (platform::FindFiles(kDriverMask).empty()) {
    const std::string samples = SampleDriverDirectory();
    if (!samples.empty()) platform::ChangeDirectory(samples);
  }
  const std::string picked = ui::PickFile(kDriverMask);
  // Undoes the change to the sample directory, and runs before the result is examined so that the
  // Esc path gets it too.
  ui::BackToStartDirectory();
  if (ui::PickCancelled(picked)) {
    BackToTextPrinter("ESC gedrückt -> LPT1 als Textdrucker angewählt"_cp);
    return;
  }
  if (!LoadDriver(platform::WithoutExtension(picked))) {
    BackToTextPrinter("Fehler beim Laden. LPT1 als Textdrucker angewählt"_cp);
    return;
  }
  ui::OkBox.ShowOk("Steuercodes \"" + g_print.Driver.name + "\" geladen");
}

}  // namespace print

/*
 * Maps file error codes to German message text through a single switch.
 */
#include "platform/file_error_text.h"

#include "platform/cp437.h"

namespace platform {

std::string FileErrorReason(int code) {
  switch (code) {
    case 2: return std::string("Datei nicht gefunden"_cp);
    case 3: return std::string("Verzeichnis nicht gefunden"_cp);
    case 4: return std::string("zu viele offene Dateien"_cp);
    case 5: return std::string("Zugriff verweigert"_cp);
    case 29: return std::string("Schreibfehler"_cp);
    case 30: return std::string("Lesefehler"_cp);
    case 39: return std::string("Platte voll oder Dateigröße begrenzt"_cp);
    // A code without its own text still gives a usable message: 6 becomes "Fehler 6".
    default: return "Fehler " + std::to_string(code);
  }
}

}  // namespace platform

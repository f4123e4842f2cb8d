// The German reasons of the DOS-style file error codes of file_io.h, for
// messages that say what went wrong with a file (code page 437).
#pragma once

#include <string>

namespace platform {

// "Zugriff verweigert" for 5, "Platte voll oder Dateigröße begrenzt" for
// 39, ...; "Fehler <code>" for a code without a text.
std::string FileErrorReason(int code);

}  // namespace platform

// File-name helpers shared by the programs.  Both "\" and "/" separate
// directories.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Everything from the last "." after the last separator removed.
std::string WithoutExtension(std::string_view name);
// The directory part including its final separator ("" when there is none).
std::string DirectoryPart(std::string_view path);
// The name after the last separator.
std::string NamePart(std::string_view path);
// The directory part as given, the name after it upper-cased (a-z only), as
// DOS keeps the names of the files a program creates.
std::string UpperCaseName(std::string_view path);
// The n-th backup name of a file (n = 1-99): the extension becomes its first
// and last letters and the digit (B.TAG -> B.TG1 ... B.TG9), from 10 on its
// first letter and two digits (B.T10 ... B.T99).
std::string BackupName(std::string_view name, int n);
// The smallest n for which no backup name of any of the files is taken; 0
// when all 99 are.
int FreeBackupNumber(std::initializer_list<std::string_view> names);
// True when the name is a plain DOS base name: 1-8 characters, no directory
// part, no "." and none of the characters a DOS name cannot hold (control
// characters, blank, " * + , / : ; < = > ? [ \ ] |).
bool IsPlainBaseName(std::string_view name);
// True when a name the program builds a file name from would lead out of
// the directory: it holds "/", "\" or "..".
bool NamesAPath(std::string_view name);
// Deletes the file when it exists; true when it is gone afterwards.
bool DeleteIfExists(std::string_view name);

}  // namespace platform

/*
 * Keeps two programs from writing one card file set, and words the refusal.
 */
#include "tools/common/card_file_lock.h"

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"

bool LockCardDataFile(platform::FileLock& lock, std::string_view datName) {
  // Returns true without taking the lock, so true does not mean that lock is held.
  if (!platform::FileExists(datName)) return true;
  return lock.Acquire(datName) != platform::LockResult::HeldByOther;
}

std::string CardFileInUseText(std::string_view base) {
  std::string text;
  text += "Die Kartei \""_cp;
  text += platform::NamePart(base);
  text += "\" wird bereits von einem anderen Programm bearbeitet!"_cp;
  return text;
}

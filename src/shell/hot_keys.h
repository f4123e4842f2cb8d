// The hot keys of the menu bar: which key does what, and the name the
// manual (kartei.1, TASTEN) gives it.  HotKeyHook dispatches through this
// table alone, so a key is a hot key exactly when it stands here.
#pragma once

#include <span>
#include <string_view>

namespace shell {

enum class HotKey {
  None,
  SelectCardFile,  // F3: Datei/Auswählen
  EditCard,
  NewCard,
  AskDeleteCard,  // asks "Aktuelle Karteikarte löschen ?"
  TitleList,
  NextCard,
  PreviousCard,
  WheelNext,      // the wheel down over the card view
  WheelPrevious,
  MarkCard,
  UnmarkCard,
  InfoWindow,
  Exit,
  Help,
};

struct HotKeyEntry {
  int code;               // key code of the key reader
  std::string_view name;  // as the manual writes it ("Ctrl+Enter", "PgDn")
  HotKey action;
};

std::span<const HotKeyEntry> HotKeys();
// The action of a key code; None for a key that is no hot key.
HotKey HotKeyOf(int code);

}  // namespace shell

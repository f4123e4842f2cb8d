/*
 * Translates key codes into commands by plain lookup, keeping no state between calls. A key goes
 * either straight through CommandOfKey or, when IsPrefixKey accepts it, together with the key read
 * after it through CommandOfPrefixed, which picks the table of that prefix. Remembering the prefix
 * is up to the caller, and a combination without an entry gives Command::None.
 */
#include "editor/key_table.h"

#include "ui/key_codes.h"
#include "ui/key_reader.h"

namespace editor {
namespace {

// A control code is the letter's place in the alphabet, B = 2 up to Z = 26. These share one switch
// with the ui key codes in CommandOfKey, so a value already used there would not compile.
constexpr int kCtrlB = 2, kCtrlC = 3, kCtrlL = 12, kCtrlN = 14, kCtrlR = 18, kCtrlT = 20,
              kCtrlU = 21, kCtrlW = 23, kCtrlY = 25, kCtrlZ = 26;

// Brings the three ways of giving the second key to one capital: 11 (Ctrl-K), 'k' and 'K' all
// become 'K', the first as 'A' + 10. Other codes, digits for example, give 0, which no table
// lists, so they end as Command::None.
char SecondLetter(int key) {
  if (key >= 1 && key <= 26) return static_cast<char>('A' + key - 1);
  if (key >= 'a' && key <= 'z') return static_cast<char>(key - 'a' + 'A');
  if (key >= 'A' && key <= 'Z') return static_cast<char>(key);
  return 0;
}

// Asked only when CommandOfKey has no case for the key. The letters are independent of the prefix
// tables: K lowers a word here but ends the block after Ctrl-K, and R frames the block here but
// loads a file there.
Command AltCommand(char letter) {
  switch (letter) {
    case 'D': return Command::InsertDate;
    case 'Z': return Command::InsertTime;
    case 'G': return Command::WordUpper;
    case 'K': return Command::WordLower;
    case 'B': return Command::BlockBegin;
    case 'E': return Command::BlockEnd;
    case 'S': return Command::BlockSave;
    case 'L': return Command::BlockLoad;
    case 'W': return Command::WordBlock;
    case 'M': return Command::ParagraphBlock;
    case 'F': return Command::FormatParagraph;
    case 'R': return Command::BlockFrame;
    case 'X': return Command::Quit;
    default: return Command::None;
  }
}

Command CtrlKCommand(char letter) {
  switch (letter) {
    case 'B': return Command::BlockBegin;
    case 'K': return Command::BlockEnd;
    case 'H': return Command::BlockNone;
    case 'X': return Command::BlockExtend;
    case 'C': return Command::BlockCopy;
    case 'V': return Command::BlockMove;
    case 'Y': return Command::BlockDelete;
    case 'A': return Command::BlockFill;
    case 'F': return Command::BlockFormat;
    case 'N': return Command::BlockReformat;
    case 'Z': return Command::BlockCentre;
    case 'W': return Command::BlockSave;
    case 'R': return Command::BlockLoad;
    case 'D': return Command::Quit;
    // The only key sequence for Discard; Quit has several, among them Ctrl-K D, Alt-X, Esc and
    // F10.
    case 'Q': return Command::Discard;
    default: return Command::None;  // Ctrl-K P included: no block printing
  }
}

// Partly a second way to commands that have a key of their own, such as S for Home and R for
// Ctrl-Home. B and K go to the ends of the block that the same letters mark after Ctrl-K.
Command CtrlQCommand(char letter) {
  switch (letter) {
    case 'S': return Command::LineStart;
    case 'D': return Command::LineEnd;
    case 'R': return Command::TextStart;
    case 'C': return Command::TextEnd;
    case 'Y': return Command::DeleteToLineEnd;
    case 'L': return Command::RestoreLine;
    case 'F': return Command::Search;
    case 'A': return Command::Replace;
    case 'B': return Command::ToBlockBegin;
    case 'K': return Command::ToBlockEnd;
    default: return Command::None;
  }
}

Command CtrlOCommand(char letter) {
  switch (letter) {
    case 'M': return Command::JustifyLine;
    case 'C': return Command::CentreLine;
    case 'X': return Command::ToggleJustify;
    // L and R share one command.
    case 'L':
    case 'R': return Command::ShowStatus;
    default: return Command::None;
  }
}

}  // namespace

bool IsPrefixKey(int key) { return key == kCtrlK || key == kCtrlQ || key == kCtrlO; }

char PrefixLetter(int prefix) {
  switch (prefix) {
    case kCtrlK: return 'K';
    case kCtrlQ: return 'Q';
    case kCtrlO: return 'O';
    // A blank keeps the result printable for a key that is no prefix.
    default: return ' ';
  }
}

// Meant for a key that does not follow a prefix: Ctrl-C alone pages down but copies the block
// after Ctrl-K, and Ctrl-R alone pages up but loads a file there. The prefix keys have no case
// here, so IsPrefixKey has to be asked first.
Command CommandOfKey(int key) {
  using namespace ui;
  switch (key) {
    case kKeyUp:
    case kMouseUp: return Command::LineUp;
    case kKeyDown:
    case kMouseDown: return Command::LineDown;
    case kKeyLeft:
    case kMouseLeft: return Command::CharLeft;
    case kKeyRight:
    case kMouseRight: return Command::CharRight;
    case kKeyCtrlLeft: return Command::WordLeft;
    case kKeyCtrlRight: return Command::WordRight;
    case kKeyHome: return Command::LineStart;
    case kKeyEnd: return Command::LineEnd;
    case kKeyPgUp:
    case kCtrlR: return Command::PageUp;
    case kKeyPgDn:
    case kCtrlC: return Command::PageDown;
    case kKeyCtrlHome:
    case kKeyCtrlPgUp: return Command::TextStart;
    case kKeyCtrlEnd:
    case kKeyCtrlPgDn: return Command::TextEnd;
    case kCtrlW: return Command::ScrollUp;
    case kCtrlZ: return Command::ScrollDown;
    case kKeyTab: return Command::Tab;
    case kKeyEnter:
    case kMouseClick: return Command::Enter;
    case kKeyBackspace: return Command::Backspace;
    case kKeyDel: return Command::Delete;
    case kKeyIns: return Command::ToggleInsert;
    case kCtrlN: return Command::InsertLine;
    case kCtrlY: return Command::DeleteLine;
    case kCtrlT: return Command::DeleteWord;
    case kCtrlB: return Command::CompressLine;
    case kCtrlU: return Command::TypeSection;
    case kCtrlL: return Command::SearchAgain;
    case kKeyF5: return Command::TypeTableChar;
    case kKeyCtrlF5: return Command::PickTableChar;
    case kKeyAltBackspace: return Command::Undo;
    case kKeyRedo: return Command::Redo;
    case kKeyF1: return Command::Help;
    case kKeyEsc:
    case kMouseCancel:
    case kKeyF10: return Command::Quit;
    // Alt keys are recognised last, through the letter AltLetter finds for the code.
    default: return AltCommand(AltLetter(key));
  }
}

Command CommandOfPrefixed(int prefix, int second) {
  // A prefix key counts as a plain letter in second place: Ctrl-K Ctrl-K gives BlockEnd and Ctrl-Q
  // Ctrl-K gives ToBlockEnd.
  const char letter = SecondLetter(second);
  switch (prefix) {
    case kCtrlK: return CtrlKCommand(letter);
    case kCtrlQ: return CtrlQCommand(letter);
    case kCtrlO: return CtrlOCommand(letter);
    default: return Command::None;
  }
}

}  // namespace editor

// Key codes returned by ReadKeyCode: one byte per key.  Plain keys give
// their character; extended keys give scan code + 128; the mouse gives
// pseudo-keys (treated like Enter, Esc and the arrows by every caller).
#pragma once

namespace ui {

inline constexpr int kKeyRedo = 5;        // Ctrl+E: redo in the editor and the memo
inline constexpr int kKeyCtrlEnter = 10;  // Ctrl+Enter, Ctrl+J
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyCtrlX = 24;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyCtrlMinus = 31;
inline constexpr int kKeyAltBackspace = 142;  // undo in the editor and the memo
inline constexpr int kKeyShiftTab = 143;

inline constexpr int kKeyF1 = 187;
inline constexpr int kKeyF2 = 188;
inline constexpr int kKeyF3 = 189;
inline constexpr int kKeyF4 = 190;
inline constexpr int kKeyF5 = 191;
inline constexpr int kKeyF6 = 192;
inline constexpr int kKeyF7 = 193;
inline constexpr int kKeyF8 = 194;
inline constexpr int kKeyF9 = 195;
inline constexpr int kKeyF10 = 196;
inline constexpr int kKeyShiftF1 = 212;
inline constexpr int kKeyShiftF10 = 221;
inline constexpr int kKeyCtrlF1 = 222;
inline constexpr int kKeyCtrlF5 = 226;
inline constexpr int kKeyCtrlF6 = 227;
inline constexpr int kKeyAltF1 = 232;

inline constexpr int kKeyHome = 199;
inline constexpr int kKeyUp = 200;
inline constexpr int kKeyPgUp = 201;
inline constexpr int kKeyLeft = 203;
inline constexpr int kKeyRight = 205;
inline constexpr int kKeyEnd = 207;
inline constexpr int kKeyDown = 208;
inline constexpr int kKeyPgDn = 209;
inline constexpr int kKeyIns = 210;
inline constexpr int kKeyDel = 211;
inline constexpr int kKeyCtrlLeft = 243;
inline constexpr int kKeyCtrlRight = 244;
inline constexpr int kKeyCtrlEnd = 245;
inline constexpr int kKeyCtrlPgDn = 246;
inline constexpr int kKeyCtrlHome = 247;
inline constexpr int kKeyCtrlPgUp = 254;

// Alt+letter: scan code of the letter + 128 (see AltLetter).
inline constexpr int kKeyAltQ = 144;
inline constexpr int kKeyAltA = 158;
inline constexpr int kKeyAltZ = 172;
inline constexpr int kKeyAltX = 173;

// Mouse pseudo-keys.
inline constexpr int kMouseDown = 127;   // pointer moved down / wheel down
inline constexpr int kMouseUp = 128;     // pointer moved up / wheel up
inline constexpr int kMouseLeft = 130;
inline constexpr int kMouseRight = 131;
inline constexpr int kMouseClick = 133;  // left button, as Enter
inline constexpr int kMouseCancel = 134; // right button, as Esc

}  // namespace ui

/*
 * Keeps one constant table of key codes, names and actions, which HotKeys hands out whole and
 * HotKeyOf searches from the top.
 */
#include "shell/hot_keys.h"

#include "ui/key_codes.h"

namespace shell {
namespace {

// Each code may stand here once, because the first match wins and a second row would never be
// reached. An action may have several rows: code 6 and PgDn both give NextCard.
constexpr HotKeyEntry kHotKeys[] = {
    {ui::kKeyF3, "F3", HotKey::SelectCardFile},
    {ui::kKeyCtrlEnter, "Ctrl+Enter", HotKey::EditCard},
    {ui::kKeyF2, "F2", HotKey::EditCard},
    {ui::kKeyIns, "Ins", HotKey::NewCard},
    {ui::kKeyF4, "F4", HotKey::NewCard},
    {ui::kKeyDel, "Del", HotKey::AskDeleteCard},
    {ui::kKeyF8, "F8", HotKey::AskDeleteCard},
    {ui::kKeyF10, "F10", HotKey::TitleList},
    {ui::kKeyPgDn, "PgDn", HotKey::NextCard},
    {ui::kKeyCtrlRight, "Ctrl+Right", HotKey::NextCard},
    {6, "Ctrl+F", HotKey::NextCard},
    {ui::kKeyPgUp, "PgUp", HotKey::PreviousCard},
    {ui::kKeyCtrlLeft, "Ctrl+Left", HotKey::PreviousCard},
    {1, "Ctrl+A", HotKey::PreviousCard},
    {ui::kMouseDown, "Mausrad", HotKey::WheelNext},
    {ui::kMouseUp, "Mausrad", HotKey::WheelPrevious},
    {'+', "+", HotKey::MarkCard},
    {'-', "-", HotKey::UnmarkCard},
    {ui::kKeyShiftF10, "Shift+F10", HotKey::InfoWindow},
    {ui::kKeyAltX, "Alt+X", HotKey::Exit},
    {ui::kKeyF1, "F1", HotKey::Help},
};

}  // namespace

// The span points into the constant table, so it stays valid while the program runs.
std::span<const HotKeyEntry> HotKeys() { return kHotKeys; }

HotKey HotKeyOf(int code) {
  for (const HotKeyEntry& k : kHotKeys)
    if (k.code == code) return k.action;
  return HotKey::None;
}

}  // namespace shell

// Entry fields: the colours field contents are drawn in, and the two common
// field kinds.  How a field was left is in FieldExitCode (field_exit_code.h).
#pragma once

#include <cstdint>
#include <string>

#include "ui/field_exit_code.h"

namespace ui {

struct FieldColourPair {
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const FieldColourPair&) const = default;
};

struct FieldState {
  FieldColourPair FieldColours;   // 7 on 0 at start
  FieldColourPair savedColours;   // one level of restore
};
extern FieldState g_fields;

// Fresh state: colours 7 on 0, FieldExitCode 0.
void ResetFieldState();

// Remembers the current pair and sets a new one (black on light grey on a
// monochrome display).  RestoreFieldColours puts the remembered pair back.
void SetFieldColours(int fg, int bg);
void RestoreFieldColours();

// Free text of up to n characters (1-80) at the cursor.
void TextField(std::string& text, int n);

// A number of up to `digits` digits (1-4) at the cursor; for 5 or more digits
// only a warning is written there.
void NumberField(std::uint16_t& number, int digits);

}  // namespace ui

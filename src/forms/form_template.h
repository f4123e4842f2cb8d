// The form template: a fixed mask over the first 15 content lines of every
// card, with input fields where the template text has runs of "&".  One
// template is loaded at a time (g_formTemplate); its name and whether it is
// in use belong to the open card file set's .INF record (TemplateName,
// FormInUse).
//
// The .FRM file is the 5130-byte image of FormTemplate, nothing else:
//
//   offset  size
//      0    1035  FormMask: 15 rows of 69 bytes, a length byte (68) and 68
//                 characters: the row of FormText with every "&" a blank
//   1035    1035  FormText: 15 rows of 69 bytes, as typed in the editor
//   2070    3060  FormFields: 1020 entries of 3 bytes, column (1-68), row
//                 (1-15), length (1-68), in the order of the rows and, in a
//                 row, of the columns; the first entry with column 0 ends the
//                 list and every entry after the last field is 0
//
// A field (c, r, n) is the n characters of content line r from column c.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cards/card_state.h"

namespace forms {

inline constexpr int kTemplateRows = 15;
inline constexpr int kTemplateColumns = 68;
inline constexpr int kTemplateFieldCount = 1020;
inline constexpr int kTemplateFileSize = 5130;

struct TemplateRow {
  std::uint8_t length = kTemplateColumns;
  std::array<char, kTemplateColumns> text;
};

struct FormField {
  std::uint8_t col = 0, row = 0, length = 0;
};

struct FormTemplate {
  std::array<TemplateRow, kTemplateRows> FormMask;
  std::array<TemplateRow, kTemplateRows> FormText;
  std::array<FormField, kTemplateFieldCount> FormFields;
};
static_assert(sizeof(TemplateRow) == 69 && sizeof(FormField) == 3);
static_assert(sizeof(FormTemplate) == kTemplateFileSize, "the template is its file image");

extern FormTemplate g_formTemplate;

// The loaded template's name (no ".FRM", up to 79 characters, empty when
// none) and the in-use switch: the fields of the open set's .INF record.
inline std::string& TemplateName = g_cards.Info.FormName;
inline bool& FormInUse = g_cards.Info.FormInUse;

// The file image and back.  Unpacking drops every field entry that is not a
// field of the mask (column or row out of range, length 0, or running past
// column 68), so a damaged file cannot make the field loop leave a line.
void PackTemplate(const FormTemplate& form, std::uint8_t* out5130);
void UnpackTemplate(const std::uint8_t* in5130, FormTemplate& form);

// Name + ".FRM".
std::string TemplateFileName(std::string_view name);

// "Einladen von..." + name in the footer, then the file read into
// g_formTemplate.  A missing file changes nothing (true).  A file shorter
// than 5130 bytes is not loaded: the disk error window, the template stays
// as it was (false).  A read error is a run-time error.  A name that would
// lead out of the directory ("/", "\" or "..", as an .INF may hold) is
// refused with a message naming it (false).
bool LoadTemplate(std::string_view name);
// "Speichern von..." + name in the footer; an empty name is refused with
// "Es ist kein Formular definiert!".  The file is written beside its name
// and put in its place, so it is never left cut; a write error is a run-time
// error.  A name that would lead out of the directory is refused as in
// LoadTemplate.
void SaveTemplate(std::string_view name);
// Mask and text rows 68 blanks, no field.
void ClearTemplate();
// The fields and the mask after the template text was edited: every run of
// "&" in a row is one field; fields never span rows.
void ParseFormFields();

// True when the template has at least one field.
bool TemplateHasFields();
// The field entries in use (those before the first with column 0).
int TemplateFieldCount();

}  // namespace forms

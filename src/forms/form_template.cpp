/*
 * Holds the one loaded form template and moves it between memory and its file image. Edited text
 * sits in FormText; ParseFormFields derives the mask and the field list from it and has to run
 * after a text change, before SaveTemplate writes the structure out as it stands. LoadTemplate
 * does not parse: it takes mask and fields from the file and only filters the entries.
 */
#include "forms/form_template.h"

#include <cstring>
#include <type_traits>

#include "frame/footer.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/runtime_error.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"

namespace forms {

FormTemplate g_formTemplate;

namespace {

static_assert(std::is_trivially_copyable_v<FormTemplate>);

bool IsMaskField(const FormField& f) {
  // The byte operands are added as int, so the sum cannot wrap: column 59 with length 10 ends at
  // 68 and passes, column 60 ends at 69 and fails.
  return f.col >= 1 && f.row >= 1 && f.row <= kTemplateRows && f.length >= 1 &&
         f.col + f.length - 1 <= kTemplateColumns;
}

void BlankRow(TemplateRow& row) {
  row.length = kTemplateColumns;
  row.text.fill(' ');
}

// Keeps the fields of the mask in their order, up to the first column 0;
// everything after them becomes 0.
void DropBadFields(FormTemplate& form) {
  // Compacts in place. kept never runs ahead of the entry being read, so no unread entry is
  // overwritten: with good, bad, good, the third moves to index 1.
  std::size_t kept = 0;
  for (const FormField& f : form.FormFields) {
    if (f.col == 0) break;
    if (IsMaskField(f)) form.FormFields[kept++] = f;
  }
  for (std::size_t i = kept; i < form.FormFields.size(); ++i) form.FormFields[i] = FormField{};
}

// A name that would lead out of the directory is never used for a file.
bool RefusedName(std::string_view name) {
  if (!platform::NamesAPath(name)) return false;
  ui::OkBox.ShowOkWrapped("Der Formularname \"" + std::string(name) +
                          std::string("\" enthält eine Pfadangabe (\"/\", \"\\\" oder \"..\") und wird nicht verwendet."_cp));
  return true;
}

}  // namespace

void PackTemplate(const FormTemplate& form, std::uint8_t* out) { std::memcpy(out, &form, kTemplateFileSize); }

void UnpackTemplate(const std::uint8_t* in, FormTemplate& form) {
  std::memcpy(&form, in, kTemplateFileSize);
  DropBadFields(form);
}

std::string TemplateFileName(std::string_view name) { return std::string(name) + ".FRM"; }

bool LoadTemplate(std::string_view name) {
  shell::ShowFooter("Einladen von..." + std::string(name), false);
  if (RefusedName(name)) return false;
  const std::string file = TemplateFileName(name);
  if (!platform::FileExists(file)) return true;
  platform::FileHandle f;
  if (int rc = platform::OpenFileForReading(file, f); rc != 0) platform::RunTimeError(rc);
  const std::int64_t size = platform::FileSize(f);
  // A negative size is not taken for a short file: it passes this test, leaves read false and ends
  // in the disk read error.
  if (size >= 0 && size < kTemplateFileSize) {
    platform::CloseFile(f);
    ui::ReportDiskError();
    return false;
  }
  // Read into a local image first, so a failed read leaves g_formTemplate untouched.
  std::uint8_t image[kTemplateFileSize];
  const bool read = size >= 0 && platform::ReadAt(f, 0, image, sizeof image);
  // Closed before either error is raised; a read error takes precedence over a close error.
  const int rc = platform::CloseFile(f);
  if (!read) platform::RunTimeError(platform::kDiskReadError);
  if (rc != 0) platform::RunTimeError(rc);
  UnpackTemplate(image, g_formTemplate);
  return true;
}

void SaveTemplate(std::string_view name) {
  shell::ShowFooter("Speichern von..." + std::string(name), false);
  if (name.empty()) {
    ui::OkBox.ShowOk("Es ist kein Formular definiert!");
    return;
  }
  if (RefusedName(name)) return;
  std::uint8_t image[kTemplateFileSize];
  PackTemplate(g_formTemplate, image);
  const int rc = platform::WriteFileReplacing(TemplateFileName(name), image, sizeof image);
  if (rc == platform::kWriteIncomplete) platform::RunTimeError(platform::kDiskWriteError);
  if (rc != 0) platform::RunTimeError(rc);
}

void ClearTemplate() {
  for (TemplateRow& row : g_formTemplate.FormMask) BlankRow(row);
  for (TemplateRow& row : g_formTemplate.FormText) BlankRow(row);
  g_formTemplate.FormFields.fill(FormField{});
}

void ParseFormFields() {
  FormTemplate& form = g_formTemplate;
  form.FormFields.fill(FormField{});
  std::size_t n = 0;  // fields found so far
  for (int r = 1; r <= kTemplateRows; ++r) {
    const TemplateRow& text = form.FormText[static_cast<std::size_t>(r - 1)];
    TemplateRow& mask = form.FormMask[static_cast<std::size_t>(r - 1)];
    mask.length = kTemplateColumns;
    // Starting each row with a blank keeps a run from continuing across rows, and means n is at
    // least 1 whenever previous is "&".
    char previous = ' ';
    for (int c = 1; c <= kTemplateColumns; ++c) {
      const char ch = text.text[static_cast<std::size_t>(c - 1)];
      if (ch == '&') {
        if (previous == '&') {
          ++form.FormFields[n - 1].length;
        } else {
          // A row of 68 columns holds at most 34 separate runs, so 15 rows give at most 510
          // entries and n stays inside the 1020.
          form.FormFields[n++] = FormField{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(r), 1};
        }
      }
      mask.text[static_cast<std::size_t>(c - 1)] = ch == '&' ? ' ' : ch;
      previous = ch;
    }
  }
}

bool TemplateHasFields() { return g_formTemplate.FormFields[0].col != 0; }

// The bound matters for a full list, which has no closing entry with column 0.
int TemplateFieldCount() {
  int n = 0;
  while (n < kTemplateFieldCount && g_formTemplate.FormFields[static_cast<std::size_t>(n)].col != 0) ++n;
  return n;
}

}  // namespace forms

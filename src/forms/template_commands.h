// The commands of the "Formular" menu: switch the loaded template on and
// off, edit it in the template editor (the memo over the card window's
// content area, 68 x 15; every run of "&" becomes a field), choose, create,
// save, save under a new name, and delete template files.  The template
// being edited is changed in memory at once, saved or not.
#pragma once

namespace forms {

// "Verwenden": FormInUse inverted; switching it on is refused without a
// loaded template ("Es ist kein Formular geladen!") and for a template
// without fields ("Ein leeres Formular kann nicht verwendet werden!").
// Otherwise the pull-down closes and the card is drawn again.
void ToggleFormUse();

// "Editieren": the template text in the editor; afterwards the fields are
// found again, FormInUse is set, and the user is asked whether to save.
void EditTemplate();

// "Wählen:": a .FRM file picked and loaded; it becomes TemplateName.  False
// only when the picked file was refused as damaged (nothing changed then).
bool ChooseTemplate();

// "Neu Anlegen": a new name (refused when its file exists), the empty
// template saved under it, then edited.
void NewTemplate();

// "speichern Als...": the loaded template saved under a new name, which
// becomes TemplateName.
void SaveTemplateAs();

// "Löschen": a .FRM file picked, confirmed, and deleted only when Tab is
// pressed at the red prompt.  The loaded template stays as it is.
void DeleteTemplateFile();

}  // namespace forms

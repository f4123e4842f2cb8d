/*
 * Switches the key click through the platform layer, which also holds its state, so no copy here
 * can disagree; a refused switch-on shows a message unless Quiet is asked.
 */
#include "accessories/key_click.h"

#include "platform/cp437.h"
#include "platform/halt.h"
#include "platform/speaker.h"
#include "ui/dialogs.h"

namespace accessories {

void SetClick(bool on, ClickNotice notice) {
  if (on == ClickState()) return;
  if (!platform::SetKeyClick(on) && on && notice == ClickNotice::Show)
    ui::OkBox.ShowOk("Nur bei AT möglich!"_cp);
}

bool ClickState() { return platform::KeyClickActive(); }

void StartKeyClick() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  platform::AtHalt([] { SetClick(false); });
}

}  // namespace accessories

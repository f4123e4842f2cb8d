// The key click: a very short high tone for every key press, below the key
// reader.  It needs a speaker that can play tones (the Linux console); on
// any other terminal switching it on is refused with "Nur bei AT möglich!"
// and the click stays off.
#pragma once

namespace accessories {

enum class ClickNotice { Show, Quiet };

// Does nothing when the click is already as asked; otherwise switches it.
// Switching on where no tones can be played shows the refusal (Quiet: the
// profile read at start-up leaves it off without a word).
void SetClick(bool on, ClickNotice notice = ClickNotice::Show);
// KeyClickOn: the click is active.
bool ClickState();
// Installs the exit step that switches the click off (once per program).
void StartKeyClick();

}  // namespace accessories

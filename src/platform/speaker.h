// The speaker: real tones on a Linux console that allows them (the console's
// sound ioctl), otherwise only the terminal bell.
#pragma once

#include <functional>

namespace platform {

// True when tones of a given pitch can be played.
bool SpeakerHasTones();
// Plays hz for ms milliseconds and then keeps sounding until SpeakerOff or
// the next tone (like the PC speaker); without tones it only waits.
void Tone(int hz, int ms);
void SpeakerOff();
// The terminal bell (used where no tones can be played).
void Bell();

// Observers for tests and the display back ends.
struct SpeakerHooks {
  std::function<void()> bell;                 // rings the terminal bell
  std::function<void(int hz, int ms)> tone;   // replaces the console tone
};
void SetSpeakerHooks(SpeakerHooks hooks);

}  // namespace platform

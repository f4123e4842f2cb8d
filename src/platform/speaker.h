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
// The error tone of a refused key: 600, 1400, 1200 Hz, or the bell where no
// tones can be played.
void ErrorToneSequence();

// The key click: while on, the input back ends call KeyPressClick for every
// key press they read, before the key reader sees the key; it plays 5000 Hz
// for 1 ms and silences the speaker.  Switching it on only works where tones
// can be played; SetKeyClick answers whether the click is on afterwards.
bool SetKeyClick(bool on);
bool KeyClickActive();
void KeyPressClick();

// Observers for tests and the display back ends.
struct SpeakerHooks {
  std::function<void()> bell;                 // rings the terminal bell
  std::function<void(int hz, int ms)> tone;   // replaces the console tone
};
void SetSpeakerHooks(SpeakerHooks hooks);

}  // namespace platform

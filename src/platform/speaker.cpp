/*
 * Plays tones through the tone hook when one is set, otherwise through a console descriptor that
 * is looked for once and kept in the shared state. Tone leaves the sound on when it returns, so
 * the key click and the error sequence must end with SpeakerOff.
 */
#include "platform/speaker.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

#include "platform/clock.h"

namespace platform {
namespace {

constexpr long kPitClock = 1193180;
constexpr int kClickHz = 5000, kClickMs = 1;

struct SpeakerState {
  bool probed = false;
  int consoleFd = -1;  // a console that accepts KIOCSOUND
  bool click = false;
  SpeakerHooks hooks;
};
SpeakerState& State() {
  static SpeakerState state;
  return state;
}

// Standard input is the Linux console (or a virtual console) and the process
// may drive its speaker.
int ConsoleFd() {
  auto& s = State();
  if (s.probed) return s.consoleFd;
  // Set before the search, so a failed one is remembered too and -1 stays the answer.
  s.probed = true;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (!::isatty(fd)) continue;
    // A period of 0 means silence, so the probe itself makes no sound.
    if (::ioctl(fd, KIOCSOUND, 0) == 0) {
      s.consoleFd = fd;
      break;
    }
  }
  return s.consoleFd;
}

}  // namespace

void SetSpeakerHooks(SpeakerHooks hooks) { State().hooks = std::move(hooks); }

bool SpeakerHasTones() { return State().hooks.tone || ConsoleFd() >= 0; }

void Tone(int hz, int ms) {
  auto& s = State();
  if (s.hooks.tone) {
    s.hooks.tone(hz, ms);
    return;
  }
  // KIOCSOUND takes a period in clock ticks, not a frequency: 600 Hz gives 1193180 / 600 = 1988.
  // The test of hz also keeps a zero out of the division.
  if (int fd = ConsoleFd(); fd >= 0 && hz > 0) {
    ::ioctl(fd, KIOCSOUND, static_cast<unsigned long>(kPitClock / hz));
  }
  SleepMs(ms);
}

void SpeakerOff() {
  auto& s = State();
  if (s.hooks.tone) {
    s.hooks.tone(0, 0);
    return;
  }
  if (int fd = ConsoleFd(); fd >= 0) ::ioctl(fd, KIOCSOUND, 0);
}

bool SetKeyClick(bool on) {
  State().click = on && SpeakerHasTones();
  return State().click;
}

bool KeyClickActive() { return State().click; }

void KeyPressClick() {
  if (!State().click) return;
  Tone(kClickHz, kClickMs);
  SpeakerOff();
}

void Bell() {
  auto& s = State();
  if (s.hooks.bell) s.hooks.bell();
}

void ErrorToneSequence() {
  if (!SpeakerHasTones()) {
    Bell();
    return;
  }
  Tone(600, 10);
  Tone(1400, 6);
  Tone(1200, 6);
  SpeakerOff();
}

}  // namespace platform

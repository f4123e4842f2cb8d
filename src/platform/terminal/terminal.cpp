#include "platform/terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/halt.h"
#include "platform/key_decoder.h"
#include "platform/key_input.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/wrap_text.h"

namespace platform::terminal {

int AnsiColour(int dos) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[dos & 7] + (dos & 8);
}

namespace {

constexpr int kEscTimeoutMs = 40;
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
// Alt and a key as ESC and the key, also from an xterm that would send the
// key with its eighth bit set (Alt+Backspace as "ÿ"); the user's setting is
// saved first and put back at the end.  Other terminals ignore both.
constexpr std::string_view kAltAsEscOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kAltAsEscOff = "\x1b[?1036r";

enum class ColourMode { Full, Eight, Mono };

// Signals that end the program without passing through the halt: the
// terminal is put back first, then the handler that was there before runs
// (the default action, ncurses' own clean-up, a sanitizer's report).  A
// handler installed later (the shell's hang-up handling) replaces this one.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kEndSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int kSignalSlots = 65;

// Bytes that give the terminal back: written from a signal handler, so they
// are prepared when the terminal is taken.
struct RestoreBytes {
  std::array<char, 256> bytes{};
  std::size_t length = 0;
  void Add(const char* s) {
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
    for (; *s && length < bytes.size(); ++s) bytes[length++] = *s;
  }
};

struct TerminalState {
  bool active = false;
  SCREEN* screen = nullptr;
  ColourMode mode = ColourMode::Mono;
  bool pairReady[257] = {};
  bool mouse = false;
  int wakePipe[2] = {-1, -1};  // SIGWINCH -> poll
  struct sigaction oldWinch {};
  // What the terminal shows now; invalid after a resize or the size note.
  ScreenGrid shown;
  bool shownValid = false;
  bool tooSmall = false;
  // Where the screen sits in a larger window: the terminal's column and row
  // of cell (1, 1) less one (the screen is centred).
  int offsetCol = 0, offsetRow = 0;
  // What each code page 437 byte is drawn as: its Unicode character, or,
  // where the locale's character set lacks it, a line-drawing character
  // (with A_ALTCHARSET) or an ASCII one.
  wchar_t glyph[256] = {};
  attr_t glyphAttr[256] = {};
  // Cursor shapes (DECSCUSR) where the terminal has them; the last one sent.
  std::string cursorLine, cursorHalf, cursorBlock, cursorReset;
  CursorShape sentShape = CursorShape::Off;
  bool shapeSent = false;
  // For a signal that ends the program: the tty modes from before and the
  // bytes that leave the alternate screen.
  termios savedModes{};
  bool haveSavedModes = false;
  RestoreBytes restore;
  volatile sig_atomic_t restorePending = 0;
  struct sigaction oldActions[kSignalSlots] {};
  bool caught[kSignalSlots] = {};
  bool atExitSet = false;
};
TerminalState g_term;

void WriteRaw(std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Runs in a signal handler: only async-signal-safe calls.
void RestoreFromSignal() {
  if (!g_term.restorePending) return;
  g_term.restorePending = 0;
  std::size_t done = 0;
  while (done < g_term.restore.length) {
    ssize_t n = ::write(STDOUT_FILENO, g_term.restore.bytes.data() + done, g_term.restore.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (g_term.haveSavedModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_term.savedModes);
  ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) & ~O_NONBLOCK);
}

bool IsFault(int sig) {
  for (int f : kFaultSignals)
    if (f == sig) return true;
  return false;
}

void OnEndingSignal(int sig, siginfo_t* info, void* context) {
  const int saved = errno;
  RestoreFromSignal();
  const struct sigaction& old = g_term.oldActions[sig];
  if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction) {
    old.sa_sigaction(sig, info, context);
  } else if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN && !(old.sa_flags & SA_SIGINFO)) {
    old.sa_handler(sig);
  } else if (old.sa_handler == SIG_DFL) {
    ::signal(sig, SIG_DFL);
    // A fault happens again when the handler returns; anything else is sent
    // again, now with the default action.
    if (!IsFault(sig)) ::raise(sig);
  }
  errno = saved;
}

void CatchEndingSignals() {
  struct sigaction sa {};
  sa.sa_sigaction = OnEndingSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO;
  auto install = [&](int sig) {
    struct sigaction current {};
    if (sigaction(sig, nullptr, &current) != 0) return;
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) return;
    if (sigaction(sig, &sa, &g_term.oldActions[sig]) == 0) g_term.caught[sig] = true;
  };
  for (int sig : kFaultSignals) install(sig);
  for (int sig : kEndSignals) install(sig);
}

void ReleaseEndingSignals() {
  for (int sig = 1; sig < kSignalSlots; ++sig) {
    if (!g_term.caught[sig]) continue;
    struct sigaction current {};
    // Someone else took the signal after us (the shell's hang-up handling):
    // leave theirs in place.
    if (sigaction(sig, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
        current.sa_sigaction == OnEndingSignal)
      sigaction(sig, &g_term.oldActions[sig], nullptr);
    g_term.caught[sig] = false;
  }
}

// The bytes that give the terminal back after a signal.
void PrepareRestoreBytes() {
  g_term.restore = RestoreBytes{};
  if (g_term.mouse) g_term.restore.Add(std::string(kMouseOff).c_str());
  g_term.restore.Add(std::string(kAltAsEscOff).c_str());
  g_term.restore.Add(g_term.cursorReset.c_str());
  g_term.restore.Add(TerminalString("sgr0").c_str());
  g_term.restore.Add(TerminalString("cnorm").c_str());
  g_term.restore.Add(TerminalString("rmcup").c_str());
}

void SendCursorShape(CursorShape shape) {
  if (g_term.shapeSent && g_term.sentShape == shape) return;
  const std::string* bytes = nullptr;
  switch (shape) {
    case CursorShape::Off: return;
    case CursorShape::Line: bytes = &g_term.cursorLine; break;
    case CursorShape::Half: bytes = &g_term.cursorHalf; break;
    case CursorShape::Block: bytes = &g_term.cursorBlock; break;
  }
  if (bytes->empty()) return;
  WriteRaw(*bytes);
  g_term.sentShape = shape;
  g_term.shapeSent = true;
}

void OnWinch(int) {
  if (g_term.wakePipe[1] >= 0) {
    char c = 'w';
    [[maybe_unused]] ssize_t n = ::write(g_term.wakePipe[1], &c, 1);
  }
}

// ncurses attributes and colour pair of a DOS colour byte.
void Attributes(std::uint8_t colour, bool brightBackground, attr_t& attrs, short& pair) {
  int fg = colour & 15;
  int bg = (colour >> 4) & 15;
  attrs = A_NORMAL;
  if (!brightBackground && (bg & 8)) {
    attrs |= A_BLINK;
    bg &= 7;
  }
  switch (g_term.mode) {
    case ColourMode::Full: {
      int p = 1 + fg + 16 * bg;
      if (!g_term.pairReady[p]) {
        init_pair(static_cast<short>(p), static_cast<short>(AnsiColour(fg)),
                  static_cast<short>(AnsiColour(bg)));
        g_term.pairReady[p] = true;
      }
      pair = static_cast<short>(p);
      break;
    }
    case ColourMode::Eight: {
      int p = 1 + (fg & 7) + 8 * (bg & 7);
      if (!g_term.pairReady[p]) {
        init_pair(static_cast<short>(p), static_cast<short>(AnsiColour(fg & 7)),
                  static_cast<short>(AnsiColour(bg & 7)));
        g_term.pairReady[p] = true;
      }
      pair = static_cast<short>(p);
      if (fg & 8) attrs |= A_BOLD;
      break;
    }
    case ColourMode::Mono:
      pair = 0;
      // Light background: reverse video; bright text: bold; blue text on
      // black was underlined on a monochrome PC screen.
      if ((bg & 7) == 7 || ((bg & 7) != 0 && (fg & 7) == 0)) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
      if ((fg & 7) == 1 && (bg & 7) == 0) attrs |= A_UNDERLINE;
      if ((fg & 7) == 0 && (bg & 7) == 0) attrs |= A_INVIS;
      break;
  }
}

// True when the locale's character set holds the character and it takes
// one cell.
bool LocaleShows(wchar_t wc) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, wc, &state) != static_cast<std::size_t>(-1) && ::wcwidth(wc) == 1;
}

// The glyph table for the locale; after newterm (the line-drawing map is
// the terminal's).
void ChooseGlyphs() {
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int b = 0; b < 256; ++b) {
    const wchar_t wc = static_cast<wchar_t>(b == 0 ? U' ' : cp437::kToUnicode[b]);
    g_term.glyph[b] = wc;
    g_term.glyphAttr[b] = A_NORMAL;
    if (utf8 || LocaleShows(wc)) continue;
    const Fallback f = FallbackOf(static_cast<std::uint8_t>(b));
    if (f.lineDrawing != 0) {
      const chtype acs = NCURSES_ACS(f.lineDrawing);
      g_term.glyph[b] = static_cast<wchar_t>(acs & A_CHARTEXT);
      g_term.glyphAttr[b] = static_cast<attr_t>(acs & A_ATTRIBUTES);
    } else {
      g_term.glyph[b] = static_cast<wchar_t>(f.ascii);
    }
  }
}

// One character at a terminal position (0-based).
void PutGlyph(int y, int x, std::uint8_t ch, attr_t attrs, short pair) {
  wchar_t wc[2] = {g_term.glyph[ch], 0};
  cchar_t cc;
  setcchar(&cc, wc, attrs | g_term.glyphAttr[ch], pair, nullptr);
  mvadd_wch(y, x, &cc);
}

void PutCell(int col, int row, const Cell& cell, bool brightBackground) {
  attr_t attrs = A_NORMAL;
  short pair = 0;
  Attributes(cell.attr, brightBackground, attrs, pair);
  const int y = row - 1 + g_term.offsetRow, x = col - 1 + g_term.offsetCol;
  if (cell.glyph != 0) {
    // A character code page 437 lacks (typed, shown, never stored): as it
    // is where the locale holds it, else a question mark.
    wchar_t wc[2] = {LocaleShows(static_cast<wchar_t>(cell.glyph)) ? static_cast<wchar_t>(cell.glyph) : L'?', 0};
    cchar_t cc;
    setcchar(&cc, wc, attrs, pair, nullptr);
    mvadd_wch(y, x, &cc);
    return;
  }
  PutGlyph(y, x, cell.ch, attrs, pair);
}

// The note that asks for a larger window, wrapped to the window's width.
// While it shows, what is typed is dropped (TerminalInput::Collect).
void ShowSizeNote(int rows) {
  erase();
  std::string note;
  note += "Bitte das Fenster auf mindestens 80 x "_cp;
  note += std::to_string(rows);
  note += " Zeichen vergrößern."_cp;
  const std::vector<std::string> lines = WrapText(note, static_cast<std::size_t>(COLS > 0 ? COLS : 1));
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i)
    for (std::size_t c = 0; c < lines[i].size(); ++c)
      PutGlyph(static_cast<int>(i), static_cast<int>(c), static_cast<std::uint8_t>(lines[i][c]), A_NORMAL, 0);
  curs_set(0);
  refresh();
}

class TerminalDisplay final : public Display {
 public:
  void Show(const ScreenGrid& grid) override {
    if (!g_term.active) return;
    if (LINES < grid.rows || COLS < kScreenCols) {
      if (!g_term.tooSmall) ShowSizeNote(grid.rows);
      g_term.tooSmall = true;
      g_term.shownValid = false;
      return;
    }
    // A larger window shows the screen in its middle.
    const int offsetCol = (COLS - kScreenCols) / 2, offsetRow = (LINES - grid.rows) / 2;
    const bool moved = offsetCol != g_term.offsetCol || offsetRow != g_term.offsetRow;
    g_term.offsetCol = offsetCol;
    g_term.offsetRow = offsetRow;
    if (g_term.tooSmall || moved) {
      g_term.tooSmall = false;
      g_term.shownValid = false;
      erase();
    }
    const bool all = !g_term.shownValid || g_term.shown.rows != grid.rows ||
                     g_term.shown.brightBackground != grid.brightBackground;
    for (int r = 1; r <= grid.rows; ++r)
      for (int c = 1; c <= kScreenCols; ++c)
        if (all || !(grid.At(c, r) == g_term.shown.At(c, r)))
          PutCell(c, r, grid.At(c, r), grid.brightBackground);
    g_term.shown = grid;
    g_term.shownValid = true;
    const bool styled = !g_term.cursorLine.empty();
    switch (grid.cursorShape) {
      case CursorShape::Off: curs_set(0); break;
      case CursorShape::Line: curs_set(1); break;
      case CursorShape::Half:
      case CursorShape::Block: curs_set(styled ? 1 : 2); break;
    }
    move(grid.cursorRow - 1 + g_term.offsetRow, grid.cursorCol - 1 + g_term.offsetCol);
    refresh();
    // After refresh: ncurses has written all it holds, the style goes after.
    SendCursorShape(grid.cursorShape);
  }
  int DisplayType() const override { return g_term.mode == ColourMode::Mono ? 0 : 4; }
  int MaxRows() const override { return LINES; }
};

// Redraws everything after the terminal changed its size.
void Resized() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  clearok(curscr, TRUE);
  g_term.shownValid = false;
  g_term.tooSmall = false;
  g_screen.dirty = true;
  FlushScreen();
}

class TerminalInput final : public InputSource {
 public:
  bool Wait(int timeoutMs) override {
    if (Ready()) return true;
    if (TerminationRequested()) return false;  // the program is ending: no waiting
    std::int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
      std::int64_t left = deadline - NowMs();
      if (left < 0) left = 0;
      int t = static_cast<int>(left);
      if (decoder_.Holding() && t > kEscTimeoutMs) t = kEscTimeoutMs;
      // The third descriptor wakes the wait when a termination signal came.
      pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {g_term.wakePipe[0], POLLIN, 0}, {TerminationFd(), POLLIN, 0}};
      int n = ::poll(fds, TerminationFd() >= 0 ? 3 : 2, t);
      if (n > 0 && (fds[2].revents & POLLIN)) {
        char buf[16];
        while (::read(TerminationFd(), buf, sizeof buf) > 0) {
        }
      }
      CheckTermination();
      if (TerminationRequested()) return Ready();
      if (n < 0 && errno != EINTR) return Ready();
      if (n > 0 && (fds[1].revents & POLLIN)) {
        char buf[16];
        while (::read(g_term.wakePipe[0], buf, sizeof buf) > 0) {
        }
        Resized();
      }
      if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        if (!ReadAvailable()) Hangup();
      } else if (n == 0 && decoder_.Holding()) {
        decoder_.Expire();
        Collect();
      }
      if (Ready()) return true;
      if (n == 0 && NowMs() >= deadline) return false;
    }
  }

  bool KeyWaiting() override {
    Drain();
    return !keys_.empty();
  }

  KeyStroke ReadKey() override {
    Drain();
    if (keys_.empty()) return {};
    KeyStroke k = keys_.front();
    keys_.pop_front();
    return k;
  }

  void FlushKeys() override {
    Drain();
    keys_.clear();
    wheel_.clear();
    pressed_ = 0;
  }

  bool MouseAvailable() override { return g_term.mouse; }

  bool MouseEventWaiting() override {
    Drain();
    return (buttons_ | pressed_) != 0 || !wheel_.empty();
  }

  MouseReport ReadMouse(bool takeWheel) override {
    Drain();
    MouseReport r;
    r.buttons = buttons_ | pressed_;
    pressed_ = 0;
    r.col = col_;
    r.row = row_;
    if (takeWheel && !wheel_.empty()) {
      r.wheel = wheel_.front();
      wheel_.pop_front();
    }
    return r;
  }

 private:
  bool Ready() const { return !keys_.empty() || pressed_ != 0 || buttons_ != 0 || !wheel_.empty(); }

  // Reads what the terminal has sent so far without waiting; false at end
  // of input (the terminal is gone).
  bool ReadAvailable() {
    unsigned char buf[256];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i]);
    Collect();
    return true;
  }

  void Drain() {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
      if (!ReadAvailable()) {
        Hangup();
        return;
      }
    }
  }

  void Collect() {
    DecodedInput in;
    while (decoder_.Next(in)) {
      // Typed while the size note hides the screen: not acted on blindly
      // (a button let go still counts).
      if (g_term.tooSmall && in.kind != DecodedInput::Kind::MouseUp) continue;
      switch (in.kind) {
        case DecodedInput::Kind::Key:
          KeyPressClick();
          if (keys_.size() < KeyDecoder::kMaxPending) keys_.push_back(in.key);
          break;
        case DecodedInput::Kind::MouseDown: {
          // Positions on the screen, which may sit in the middle of the
          // window; a click beside it is no click on the program.
          const int col = in.col - g_term.offsetCol, row = in.row - g_term.offsetRow;
          if (!g_screen.Inside(col, row)) break;
          buttons_ |= static_cast<int>(in.button);
          pressed_ |= static_cast<int>(in.button);
          col_ = col;
          row_ = row;
          break;
        }
        case DecodedInput::Kind::MouseUp:
          buttons_ &= ~static_cast<int>(in.button);
          break;
        case DecodedInput::Kind::WheelStep:
          if (wheel_.size() < 16) wheel_.push_back(in.wheel);
          break;
        case DecodedInput::Kind::Unstorable:  // refused by the key reader, in its turn
          if (keys_.size() < KeyDecoder::kMaxPending) keys_.push_back(KeyStroke{0, 0, in.codePoint});
          break;
      }
    }
  }

  // The terminal went away: nobody can answer any more.  Ends the program
  // as a hang-up signal does (open files closed, settings kept), else halts.
  // A handler that lets open work finish first returns; the reads that
  // follow end that work.
  void Hangup() {
    SimulateTerminationSignal(SIGHUP);
    CheckTermination();
    if (!TerminationHandlerInstalled()) Halt(128 + SIGHUP);
  }

  KeyDecoder decoder_;
  std::deque<KeyStroke> keys_;
  std::deque<Wheel> wheel_;
  int buttons_ = 0, pressed_ = 0;
  int col_ = 40, row_ = 13;
};

}  // namespace

bool StartTerminal(std::string& reason) {
  if (g_term.active) return true;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    reason = std::string("Standardeingabe und -ausgabe müssen ein Terminal sein."_cp);
    return false;
  }
  std::setlocale(LC_CTYPE, "");
  g_term.haveSavedModes = ::tcgetattr(STDIN_FILENO, &g_term.savedModes) == 0;
  g_term.screen = newterm(nullptr, stdout, stdin);
  if (!g_term.screen) {
    reason = std::string("Der Terminaltyp (TERM) ist unbekannt."_cp);
    return false;
  }
  set_term(g_term.screen);
  ChooseGlyphs();
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);

  g_term.mode = ColourMode::Mono;
  if (has_colors() && start_color() == OK) {
    g_term.mode = (COLORS >= 16 && COLOR_PAIRS >= 257) ? ColourMode::Full : ColourMode::Eight;
  }
  std::memset(g_term.pairReady, 0, sizeof g_term.pairReady);

  if (::pipe(g_term.wakePipe) == 0) {
    for (int fd : g_term.wakePipe) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    struct sigaction sa {};
    sa.sa_handler = OnWinch;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &g_term.oldWinch);
  }

  g_term.mouse = TerminalHasMouse();
  // Cursor shapes: underline for the normal cursor, a bar for the half
  // cursor, a block for the block cursor; "Se" puts the user's back.
  const std::string ss = TerminalString("Ss");
  g_term.cursorLine = TerminalStringWith(ss, 3);
  g_term.cursorHalf = TerminalStringWith(ss, 5);
  g_term.cursorBlock = TerminalStringWith(ss, 1);
  g_term.cursorReset = ss.empty() ? std::string() : TerminalString("Se");
  if (g_term.cursorReset.empty() && !ss.empty()) g_term.cursorReset = TerminalStringWith(ss, 0);
  g_term.shapeSent = false;
  refresh();
  if (g_term.mouse) WriteRaw(kMouseOn);
  WriteRaw(kAltAsEscOn);
  g_term.active = true;
  g_term.shownValid = false;
  g_term.tooSmall = false;
  g_term.offsetCol = g_term.offsetRow = 0;
  PrepareRestoreBytes();
  g_term.restorePending = 1;
  CatchEndingSignals();
  if (!g_term.atExitSet) {
    // A path that leaves through exit() and not through the halt.
    std::atexit([] { StopTerminal(); });
    g_term.atExitSet = true;
  }

  SetDisplay(std::make_shared<TerminalDisplay>());
  SetInput(std::make_shared<TerminalInput>());
  SetSpeakerHooks({[] { beep(); }, {}});
  AtHalt(StopTerminal);
  return true;
}

void StopTerminal() {
  if (!g_term.active) return;
  g_term.active = false;
  g_term.restorePending = 0;
  ReleaseEndingSignals();
  if (g_term.mouse) WriteRaw(kMouseOff);
  WriteRaw(kAltAsEscOff);
  if (!g_term.cursorReset.empty()) WriteRaw(g_term.cursorReset);
  curs_set(1);
  endwin();
  delscreen(g_term.screen);
  g_term.screen = nullptr;
  ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) & ~O_NONBLOCK);
  sigaction(SIGWINCH, &g_term.oldWinch, nullptr);
  for (int& fd : g_term.wakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  SetSpeakerHooks({});
  SetDisplay(nullptr);
  SetInput(nullptr);
}

}  // namespace platform::terminal

/*
 * Feeds the program random but repeatable key strokes in place of a keyboard and tallies what they
 * set off. Each time the program looks for or reads a key, the queue is topped up with one more
 * randomly picked action, and keys that would end the program too early are held back. Once the
 * wanted number of keys is delivered, the source switches to rounds of closing keys. The tallies
 * sit in one global record, which the input source, a wrapper round the menu bar's key hook and a
 * halt callback all write to; creating a source clears it, so fetch the report before creating the
 * next.
 */
#include "monkey_input.h"

#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "frame/menu_engine.h"
#include "platform/halt.h"
#include "platform/screen_grid.h"
#include "ui/key_codes.h"

namespace monkey {
namespace {

using namespace ui;  // key codes

// Key codes from 128 up are a scan code plus 128: kAltA is 158 and leaves ReadKey as scan code 30.
constexpr int kAltA = 158, kAltS = 159, kAltD = 160, kAltF = 161, kAltK = 165, kAltC = 174, kAltM = 178;
constexpr int kCtrlA = 1, kCtrlF = 6, kCtrlY = 25;
// Position of the Exit item in the menu bar, counted from 1. WouldEnd relies on both numbers, so
// they must follow any reordering of the menus.
constexpr int kDateiMenu = 1, kExitItem = 9;
constexpr int kEndRounds = 40;  // rounds of Esc, Alt+X, Enter before giving up

// kActions comes last and so gives the count. Names and weights below are indexed by these values:
// a new action needs an entry at the same place in both, and a case in MakeAction.
enum Action { Step, NewCard, EditCard, DeleteCard, Mark, TitleList, Search, MarkSearch, Menu, Typing, AnyKey, Escape, Enter, kActions };
constexpr std::array<const char*, kActions> kActionNames = {
    "blättern", "neue Karte", "editieren", "löschen", "+/-", "F10-Liste", "suchen",
    "markieren nach", "Menü", "tippen", "Einzeltaste", "Esc", "Enter"};
// Relative weights. They add up to 100, so each reads as a percentage: 14 for Menu means about 14
// actions in 100.
constexpr std::array<int, kActions> kWeights = {16, 8, 8, 5, 8, 5, 6, 3, 14, 8, 10, 6, 3};

struct Figures {
  long keys = 0;        // delivered to the program
  long dropped = 0;     // ending keys held back
  long endKeys = 0;     // of the ending rounds
  std::array<long, kActions> actions{};
  std::map<std::pair<int, int>, long> selections;  // (menu, item) chosen
  std::map<std::string, long> hotKeys;
  bool halted = false;
};
// Global because the halt callback captures nothing and the hook's copies live in the menu bar,
// outside the input source.
Figures g_figures;

// Keys grouped under one name share a tally. An empty name means the key is not counted as a hot
// key.
std::string HotKeyName(int key) {
  switch (key) {
    case kKeyF3: return "F3";
    case kKeyCtrlEnter: case kKeyF2: return "F2";
    case kKeyIns: case kKeyF4: return "Ins/F4";
    case kKeyDel: case kKeyF8: return "Del/F8";
    case kKeyF10: return "F10";
    case kKeyPgDn: case kKeyCtrlRight: case kCtrlF: return "PgDn";
    case kKeyPgUp: case kKeyCtrlLeft: case kCtrlA: return "PgUp";
    case '+': return "+";
    case '-': return "-";
    case kKeyShiftF10: return "Shift+F10";
    case kKeyF1: return "F1";
    default: return "";
  }
}

// The menu engine's key hook, counting what each key makes the engine do
// before the program's own hook runs.
struct CountingHook {
  shell::MenuKeyHook inner;
  void operator()(int key, int menu, int item) const {
    const auto& m = shell::g_menuBar.menus[static_cast<std::size_t>(menu)];
    const bool open = shell::PullDownOnScreen() && m.itemCount > 0;
    // A hot letter picks its own item whatever is highlighted, so the item is looked up by letter;
    // the first match counts. With Enter or a click the highlighted item passed in is the one
    // chosen.
    if (open && key >= 'A' && key <= 'Z') {
      for (int i = 1; i <= m.itemCount; ++i) {
        const std::string& t = m.items[static_cast<std::size_t>(i)];
        const int pos = shell::HotLetterPos(t);
        if (pos >= 0 && t[static_cast<std::size_t>(pos)] == key) {
          ++g_figures.selections[{menu, i}];
          break;
        }
      }
    } else if (open && (key == kKeyEnter || key == kMouseClick)) {
      ++g_figures.selections[{menu, item}];
    } else if (std::string name = HotKeyName(key); !name.empty()) {
      ++g_figures.hotKeys[name];
    }
    // Called last, so the choice is already counted even if the program's hook does not return,
    // for example because it halts.
    if (inner) inner(key, menu, item);
  }
};

class MonkeyInput final : public platform::InputSource {
 public:
  // The seed fixes the sequence of actions, but only for one standard library: the standard leaves
  // the algorithms of the distributions open.
  MonkeyInput(long keys, std::uint32_t seed) : total_(keys), random_(seed) {
    platform::AtHalt([] { g_figures.halted = true; });
  }

  // The time limit is ignored and no time passes. An empty queue here means the closing rounds are
  // used up and the program still runs, so it is stopped with an exit code of its own.
  bool Wait(int) override {
    if (!KeyWaiting()) platform::Halt(kDidNotEndExitCode);
    return true;
  }
  bool KeyWaiting() override {
    Refill();
    return !queue_.empty();
  }
  platform::KeyStroke ReadKey() override {
    Refill();
    if (queue_.empty()) platform::Halt(kDidNotEndExitCode);
    const int code = queue_.front();
    queue_.pop_front();
    if (ending_) ++g_figures.endKeys; else ++g_figures.keys;
    // Codes from 128 up go out with a zero first byte and the code less 128 in the second: kAltC,
    // 174, becomes {0, 46}, while 'J' stays {74, 0}.
    if (code >= 128) return {0, static_cast<std::uint8_t>(code - 128)};
    return {static_cast<std::uint8_t>(code), 0};
  }
  // Keys come as a person types them: after the flush, not before it.
  void FlushKeys() override {}
  bool MouseAvailable() override { return false; }
  bool MouseEventWaiting() override { return false; }
  platform::MouseReport ReadMouse(bool) override { return {}; }

 private:
  void Refill() {
    CountMenuKeys();
    // What is left of a half-delivered action is thrown away here and does not count as held back.
    if (!ending_ && g_figures.keys >= total_) {
      ending_ = true;
      queue_.clear();
    }
    for (;;) {
      // Only the front key is judged, and again at every call, because whether it ends the program
      // depends on the menu and screen that the keys before it have produced. If a whole action is
      // held back, the loop makes another.
      while (!queue_.empty() && !ending_ && WouldEnd(queue_.front())) {
        queue_.pop_front();
        ++g_figures.dropped;
      }
      if (!queue_.empty()) return;
      if (ending_) {
        if (endRounds_++ == kEndRounds) return;
        // Four Esc to back out of nested windows, then Alt+X and the Enter that its closing window
        // waits for. Nothing is screened any more at this stage.
        Push({kKeyEsc, kKeyEsc, kKeyEsc, kKeyEsc, kKeyAltX, kKeyEnter});
        return;
      }
      MakeAction();
    }
  }

  // The hook is installed at start-up; it is wrapped once it is there.
  void CountMenuKeys() {
    auto& hook = shell::g_menuBar.keyHook;
    // The type check keeps a hook that is already wrapped from being wrapped again at each refill,
    // which would count every key several times over. A hook installed later is wrapped in its
    // turn.
    if (hook && hook.target<CountingHook>() == nullptr) hook = CountingHook{hook};
  }

  // The question at the first-card entry of an empty set.
  static bool ProgramEndAsked() {
    static constexpr std::string_view kQuestion = "Programm beenden?";
    for (int row = 1; row <= platform::g_screen.rows; ++row) {
      std::string text;
      // One byte per cell is enough, as the question is plain ASCII. It must stand complete within
      // one row to be found.
      for (int col = 1; col <= platform::kScreenCols; ++col) text += static_cast<char>(platform::g_screen.At(col, row).ch);
      if (text.find(kQuestion) != std::string::npos) return true;
    }
    return false;
  }

  static bool WouldEnd(int code) {
    if (code == kKeyAltX) return true;
    // While the question is up, this list alone decides; 'N' and Esc pass, so the run can leave
    // the question.
    if (ProgramEndAsked())
      return code == 'J' || code == 'j' || code == kKeyEnter || code == kKeyDown || code == kMouseClick;
    const auto& bar = shell::g_menuBar;
    // Beyond this point only the open Datei menu matters. Enter on item 9 is held back, on item 8
    // it passes, and an 'E' typed into a card is let through.
    if (bar.CurrentMenu != kDateiMenu || !shell::PullDownOnScreen()) return false;
    if (code == 'E' || code == 'e') return true;
    return (code == kKeyEnter || code == kMouseClick) && bar.CurrentItem == kExitItem;
  }

  // Both bounds are included.
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }
  template <std::size_t N>
  int OneOf(const std::array<int, N>& codes) { return codes[static_cast<std::size_t>(Uniform(0, N - 1))]; }
  void Push(std::initializer_list<int> codes) { queue_.insert(queue_.end(), codes); }
  void Push(int code) { queue_.push_back(code); }

  void TypeText(int maxLength) {
    // sizeof also counts the closing NUL, 68 for 67 characters, so the highest index drawn below
    // is sizeof minus 2, which is 66.
    static constexpr char kPlain[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-*";
    static constexpr std::array<int, 7> kUmlauts = {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1};
    const int n = Uniform(1, maxLength);
    for (int i = 0; i < n; ++i)
      Push(Chance(8) ? OneOf(kUmlauts) : kPlain[Uniform(0, static_cast<int>(sizeof kPlain) - 2)]);
  }
  // Titles of the seeded cards now and then, so duplicates and hits occur.
  void TypeTitle() {
    if (Chance(40)) {
      char t[16];
      std::snprintf(t, sizeof t, "Karte %03d", Uniform(1, 400));
      for (const char* p = t; *p; ++p) Push(*p);
    } else {
      TypeText(20);
    }
  }
  // count is the number of steps, not of keys: one step may type up to 8 characters, so 12 steps
  // can queue 96 keys.
  void EditKeys(int count) {
    static constexpr std::array<int, 14> kEdit = {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyHome, kKeyEnd,
                                                  kKeyBackspace, kKeyDel, kKeyEnter, kKeyTab, kKeyPgDn,
                                                  kKeyPgUp, kKeyIns, kCtrlY};
    for (int i = 0; i < count; ++i) {
      if (Chance(55)) TypeText(8);
      else Push(OneOf(kEdit));
    }
  }

  // Queues a whole action without looking at the screen. If an early key is held back or has
  // another effect, the rest lands in whatever is open then, which is part of the test.
  void MakeAction() {
    std::discrete_distribution<int> pick(kWeights.begin(), kWeights.end());
    const int action = pick(random_);
    ++g_figures.actions[static_cast<std::size_t>(action)];
    switch (action) {
      case Step: {
        static constexpr std::array<int, 6> kSteps = {kKeyPgDn, kKeyPgUp, kKeyCtrlRight, kKeyCtrlLeft, kCtrlF, kCtrlA};
        for (int i = Uniform(1, 3); i > 0; --i) Push(OneOf(kSteps));
        break;
      }
      case NewCard:
        Push(Chance(50) ? kKeyIns : kKeyF4);
        TypeTitle();
        Push(kKeyEnter);
        EditKeys(Uniform(0, 12));
        Push(kKeyEsc);
        break;
      case EditCard:
        Push(Chance(80) ? kKeyF2 : kKeyCtrlEnter);
        EditKeys(Uniform(2, 25));
        Push(kKeyEsc);
        break;
      case DeleteCard:
        Push(Chance(60) ? kKeyDel : kKeyF8);
        // The second draw happens only when the first fails: 70 in 100 'J', 15 'N' and 15 Esc.
        Push(Chance(70) ? 'J' : Chance(50) ? 'N' : kKeyEsc);
        break;
      case Mark:
        for (int i = Uniform(1, 3); i > 0; --i) Push(Chance(60) ? '+' : '-');
        break;
      case TitleList: {
        static constexpr std::array<int, 6> kList = {kKeyDown, kKeyUp, kKeyPgDn, kKeyPgUp, kKeyHome, kKeyEnd};
        Push(kKeyF10);
        for (int i = Uniform(0, 6); i > 0; --i) {
          if (Chance(30)) TypeText(3);
          else Push(OneOf(kList));
        }
        Push(Chance(60) ? kKeyEnter : kKeyEsc);
        break;
      }
      case Search: {
        static constexpr std::array<int, 4> kHow = {'X', 'K', 'I', 'G'};
        Push({kAltS, OneOf(kHow)});
        TypeTitle();
        Push(kKeyEnter);
        if (Chance(30)) Push(kKeyEsc);
        break;
      }
      case MarkSearch: {
        static constexpr std::array<int, 3> kHow = {'K', 'I', 'G'};
        Push({kAltM, OneOf(kHow)});
        TypeText(6);
        Push(kKeyEnter);
        break;
      }
      case Menu: {
        static constexpr std::array<int, 7> kMenus = {kAltD, kAltK, kAltS, kAltM, kAltA, kAltF, kAltC};
        static constexpr std::array<int, 6> kMoves = {kKeyDown, kKeyUp, kKeyLeft, kKeyRight, kKeyHome, kKeyEnd};
        Push(OneOf(kMenus));
        // The moves may stop on Exit; the Enter after them is then held back by WouldEnd.
        for (int i = Uniform(0, 5); i > 0; --i) Push(OneOf(kMoves));
        Push(Chance(60) ? kKeyEnter : kKeyEsc);
        if (Chance(50)) EditKeys(Uniform(1, 6));
        if (Chance(50)) Push(kKeyEsc);
        break;
      }
      case Typing:
        TypeText(10);
        break;
      case AnyKey: {
        // Alt+X is in the list although it is held back until the closing rounds, so it shows up
        // in the held-back figure. 'E' is held back only where it would choose Exit.
        static constexpr std::array<int, 24> kAny = {
            kKeyF1, kKeyF2, kKeyF3, kKeyF4, kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyF10, kKeyShiftF10, kKeyHome,
            kKeyEnd, kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyTab, kKeyBackspace, kKeyCtrlX, kKeyCtrlF6, kCtrlY,
            kKeyAltX, 'E'};
        Push(OneOf(kAny));
        break;
      }
      case Escape:
        for (int i = Uniform(1, 3); i > 0; --i) Push(kKeyEsc);
        break;
      case Enter:
        Push(kKeyEnter);
        break;
    }
  }

  const long total_;
  std::mt19937 random_;
  std::deque<int> queue_;
  // Set once and not taken back; from then on keys count as closing keys.
  bool ending_ = false;
  int endRounds_ = 0;
};

}  // namespace

std::shared_ptr<platform::InputSource> MakeMonkeyInput(long keys, std::uint32_t seed) {
  g_figures = Figures{};
  return std::make_shared<MonkeyInput>(keys, seed);
}

// Reads the live menu bar for the list of items, so call it while the menus are still set up.
std::string MonkeyReport() {
  const Figures& f = g_figures;
  std::string out = "keys " + std::to_string(f.keys) + ", held back " + std::to_string(f.dropped) +
                    ", keys to end " + std::to_string(f.endKeys) + (f.halted ? ", ended by a halt" : "") + "\n";
  out += "actions:";
  for (int a = 0; a < kActions; ++a)
    out += std::string(" ") + kActionNames[static_cast<std::size_t>(a)] + " " +
           std::to_string(f.actions[static_cast<std::size_t>(a)]);
  int items = 0, reached = 0;
  long chosen = 0;
  std::string missing;
  for (int m = 1; m <= shell::g_menuBar.MenuCount; ++m) {
    const auto& menu = shell::g_menuBar.menus[static_cast<std::size_t>(m)];
    for (int i = 1; i <= menu.itemCount; ++i) {
      ++items;
      auto it = f.selections.find({m, i});
      if (it == f.selections.end()) {
        // Items without a choice are listed as menu/item, for example 1/9 for Exit, whose choice
        // is held back during the random part.
        missing += " " + std::to_string(m) + "/" + std::to_string(i);
      } else {
        ++reached;
        chosen += it->second;
      }
    }
  }
  out += "\nmenu items chosen: " + std::to_string(reached) + " of " + std::to_string(items) + " (" +
         std::to_string(chosen) + " times)";
  if (!missing.empty()) out += "; never:" + missing;
  out += "\nhot keys:";
  for (const auto& [name, n] : f.hotKeys) out += " " + name + " " + std::to_string(n);
  return out + "\n";
}

}  // namespace monkey

// Key scripts and screen readings shared by the search, marking and title
// list scenarios.  Keys typed after a walk has started wait behind a short
// pause, as a person's keys come after the walk has begun (a key already
// waiting is read by the walk itself).
#pragma once

#include <functional>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "../kartei/kartei_scenario.h"
#include "platform/key_input.h"
#include "ui/key_codes.h"

namespace search_test {

using kartei_test::RunResult;
using kartei_test::Scenario;
using namespace ui;  // key codes (the scenarios' own namespace only)

inline constexpr int kAltD = 160, kAltS = 159, kAltM = 178, kAltK = 165;
inline constexpr std::uint8_t kHighlight = 15;     // 15 on 0
inline constexpr std::uint8_t kFieldColour = 0x70;  // 0 on 7

// A key script: codes, typed text and pauses in order.
class Keys {
 public:
  Keys& operator()(std::initializer_list<int> codes) {
    for (int c : codes) ops_.push_back({Op::Code, c, {}});
    return *this;
  }
  Keys& Text(const std::string& utf8) {
    ops_.push_back({Op::Text, 0, utf8});
    return *this;
  }
  // Lets a walk start before the next key comes.
  Keys& Later() {
    ops_.push_back({Op::Pause, 20, {}});
    return *this;
  }
  // A left click at the text cell (col, row); a script with clicks has a
  // mouse from the start.
  Keys& Click(int col, int row) {
    ops_.push_back({Op::Click, col, std::to_string(row)});
    return *this;
  }
  // Alt+X and the key for the closing window: the set reaches the disk.
  Keys& Exit() { return (*this)({kKeyAltX}).Later()({kKeyEnter}); }
  operator std::function<void(platform::ScriptedInput&)>() const {
    auto ops = ops_;
    return [ops](platform::ScriptedInput& in) {
      for (const Op& op : ops)
        if (op.kind == Op::Click) in.SetMouseAvailable(true);
      for (const Op& op : ops) {
        if (op.kind == Op::Click) in.PushClick(platform::MouseButton::Left, op.code, std::stoi(op.text));
        if (op.kind == Op::Code) in.PushCode(op.code);
        if (op.kind == Op::Text) in.PushText(op.text);
        if (op.kind == Op::Pause) in.PushPause(op.code);
      }
    };
  }

 private:
  struct Op {
    enum Kind { Code, Text, Pause, Click } kind;
    int code;
    std::string text;
  };
  std::vector<Op> ops_;
};

// Past the information window.
inline Keys Start() { return Keys()({kKeyEnter}); }

// The title row; an open pull-down may cover it from column 13 on.
inline std::string Title(const RunResult& r) { return r.Cells(6, 5, 7); }
inline std::string Footer(const RunResult& r) { return r.Row(25); }
inline std::string Counter(const RunResult& r) { return r.Cells(70, 25, 11); }
inline bool OnScreen(const RunResult& r, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (r.Row(row).find(text) != std::string::npos) return true;
  return false;
}

using Marks = std::vector<std::string>;

}  // namespace search_test

namespace search_test {

// A run that exits writes the profile, whose start card would then begin
// the next run; removing it starts the next run on the first card again.
inline void ForgetProfile(const Scenario& s) { std::remove(s.Path("ZMKARTEI.PRO").c_str()); }

// The screen as text, for failure messages.
inline std::string Screen(const RunResult& r) {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += r.Row(row) + "\n";
  return out;
}

}  // namespace search_test

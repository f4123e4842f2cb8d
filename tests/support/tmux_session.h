// A program on a real terminal for tests: a private tmux server with one
// 80 x 25 window, keys sent with send-keys, the screen read with capture-pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zm_test {

inline std::string Shell(const std::string& cmd) {
  std::string out;
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The text as one shell word.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// Ends the private tmux server of the socket name and removes its socket,
// which tmux leaves behind in the system's temporary folder
// ($TMUX_TMPDIR or /tmp, then tmux-UID).
inline void EndTmuxServer(const std::string& socket) {
  Shell("tmux -L " + socket + " kill-server 2>/dev/null");
  const char* tmp = std::getenv("TMUX_TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tmux-" + std::to_string(::getuid());
  ::unlink((dir + "/" + socket).c_str());
}

inline bool WaitUntil(const std::function<bool()>& ok, int timeoutMs = 10000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return ok();
}

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TmuxSession {
 public:
  // Runs the shell command line in dir (the current directory when empty).
  explicit TmuxSession(const std::string& command, const std::string& dir = {}) {
    static int counter = 0;
    socket_ = "zm-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const char* term = std::system("infocmp tmux-256color >/dev/null 2>&1") == 0 ? "tmux-256color"
                                                                                  : "screen-256color";
    std::string cd = dir.empty() ? std::string() : "cd " + Quote(dir) + " && ";
    Run("-f /dev/null new-session -d -s main -x 80 -y 25 " +
        Quote(cd + "export TERM=" + term + "; " + command));
    Run("set-option -t main status off");
    Run("set-option -g window-size manual");
    Run("resize-window -t main -x 80 -y 25");
  }
  ~TmuxSession() { EndTmuxServer(socket_); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string Run(const std::string& args) const { return Shell("tmux -L " + socket_ + " " + args + " 2>&1"); }
  // Arguments of send-keys, e.g. "F1", "-l 'Müller'", "C-Left".
  void Keys(const std::string& keys) const { Run("send-keys -t main " + keys); }
  std::string Screen(bool colours = false) const {
    return Run(std::string("capture-pane -p ") + (colours ? "-e " : "") + "-t main");
  }
  std::vector<std::string> Lines(bool colours = false) const {
    std::vector<std::string> lines;
    std::istringstream in(Screen(colours));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Screen row (1-based), "" when the screen has fewer rows.
  std::string Row(int row) const {
    auto lines = Lines();
    return row >= 1 && row <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(row - 1)] : "";
  }
  bool WaitFor(const std::string& text, int timeoutMs = 10000) const {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, timeoutMs);
  }
  // Process id of the window's first process (the shell or the program).
  int PanePid() const { return std::atoi(Run("display-message -p -t main '#{pane_pid}'").c_str()); }

 private:
  std::string socket_;
};

}  // namespace zm_test

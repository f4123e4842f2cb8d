/*
 * Forks a child that runs kartei on scripted keys and a fixed clock, and saves the cards to a
 * numbered file from the afterCommand hook. The parent gets the pid back at once and may kill the
 * child at any moment; LastLogged then finds the newest number in the directory.
 */
#include "logged_run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/halt.h"
#include "platform/speaker.h"
#include "recorded_run.h"
#include "set_on_disk.h"
#include "shell/command_line.h"
#include "shell/kartei.h"

namespace crash_test {

pid_t StartLoggedRun(const std::string& dir, const std::string& base, const std::string& logDir,
                     const Script& script) {
  pid_t pid = ::fork();
  // A failed fork also returns here, handing the caller -1.
  if (pid != 0) return pid;
  if (::chdir(dir.c_str()) != 0) ::_exit(90);
  if (std::FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;  // the version line
  auto input = std::make_shared<platform::ScriptedInput>();
  script(*input);
  platform::SetInput(input);
  auto clock = std::make_shared<platform::FakeClock>();
  clock->Set(2024, 3, 5, 10, 0, 0);
  platform::SetClock(clock);
  platform::SetDisplay(std::make_shared<platform::HeadlessDisplay>());
  platform::SetSpeakerHooks({[] {}, [](int, int) {}});
  platform::SetHaltHandler([](int code) {
    std::fflush(nullptr);
    ::_exit(code);
  });
  shell::RunHooks hooks;
  int logged = 0;
  hooks.afterCommand = [&logged, logDir] {
    // The stream is a temporary, closed at the end of its statement and so before the rename; a
    // kill in between leaves only state.tmp.
    const std::string temp = logDir + "/state.tmp";
    std::ofstream(temp, std::ios::binary) << ToText(CardsAsKarteiHasThem());
    std::filesystem::rename(temp, logDir + "/state." + std::to_string(++logged));
  };
  const std::vector<std::string> args{base};
  int rc = shell::RunKartei(shell::ParseCommandLine(args), hooks);
  ::_exit(rc);
}

int LastLogged(const std::string& logDir) {
  int last = 0;
  for (const auto& e : std::filesystem::directory_iterator(logDir)) {
    const std::string name = e.path().filename().string();
    // Numbers are compared, not names, so state.10 beats state.9; state.tmp is skipped because
    // stoi would throw on it.
    if (name.rfind("state.", 0) == 0 && name != "state.tmp") last = std::max(last, std::stoi(name.substr(6)));
  }
  return last;
}

}  // namespace crash_test

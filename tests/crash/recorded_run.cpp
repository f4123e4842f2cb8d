/*
 * Runs kartei in forked children and brings the results back through files beside the test
 * directory. RecordInChild images the directory, lets a body work under a recorder and reads the
 * event log once the child has ended; RunRecordedKartei is meant as such a body. RestartKartei
 * starts kartei on whatever disk is there, with CardsBackInput choosing keys from the screen, and
 * reads back a note. Input, clock, display and halt handler belong to the process, so they are set
 * in the child and the parent keeps its own.
 */
#include "recorded_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "cards/card_state.h"
#include "cards/card_store.h"
#include "platform/boot_id.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/halt.h"
#include "platform/screen_grid.h"
#include "platform/speaker.h"
#include "set_on_disk.h"
#include "shell/command_line.h"
#include "shell/kartei.h"

namespace crash_test {
namespace {

// Leaves by _exit on a halt, so the forked copy of the test program runs no exit handlers or
// static destructors; _exit does not flush stdio, hence the fflush before it.
void QuietChild(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) ::_exit(90);
  if (std::FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
  platform::SetHaltHandler([](int code) {
    std::fflush(nullptr);
    ::_exit(code);
  });
}

void HeadlessKartei(std::shared_ptr<platform::InputSource> input) {
  platform::SetInput(std::move(input));
  auto clock = std::make_shared<platform::FakeClock>();
  clock->Set(2024, 3, 5, 10, 0, 0);
  platform::SetClock(clock);
  platform::SetDisplay(std::make_shared<platform::HeadlessDisplay>());
  platform::SetSpeakerHooks({[] {}, [](int, int) {}});
}

// Rows and columns count from 1. A row may take more than 80 bytes once converted to UTF-8, so
// callers must find rows by their newlines.
std::string ScreenText() {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    std::string line;
    for (int col = 1; col <= 80; ++col) line.push_back(static_cast<char>(platform::g_screen.At(col, row).ch));
    out += cp437::ToUtf8(line) + "\n";
  }
  return out;
}

// Keys as a user gives them who wants the cards back: "Ja" to the repair,
// Enter to every message, Alt+X once the menu bar waits, Enter to the
// closing window.
class CardsBackInput final : public platform::InputSource {
 public:
  bool repairOffered = false;
  std::int32_t cards = -1, marks = -1;
  bool Wait(int) override { return true; }
  bool KeyWaiting() override { return true; }
  platform::KeyStroke ReadKey() override {
    // A dialogue that goes round in circles ends with exit status 95 instead of hanging the parent
    // in waitpid.
    if (++reads_ > 80) platform::Halt(95);  // asked more than any way through asks
    const std::string screen = ScreenText();
    if (screen.find("Kartei jetzt reparieren") != std::string::npos) {
      repairOffered = true;
      return {'J', 0};
    }
    // The text ends in a newline, so the search starts one byte before it and finds the end of row
    // 24. With 81 bytes a row, it starts at 2023, finds 1943, and the footer begins at 1944.
    const std::string footer = screen.substr(screen.rfind('\n', screen.size() - 2) + 1);
    // The counts are taken just once, before the Alt+X; if this footer never shows they stay -1.
    if (!leaving_ && footer.find("Dateioperationen") != std::string::npos) {
      leaving_ = true;
      cards = CardCount;
      marks = MarkedCount;
      return {0, 45};  // Alt+X
    }
    return {13, 0};
  }
  void FlushKeys() override {}
  bool MouseAvailable() override { return false; }
  bool MouseEventWaiting() override { return false; }
  platform::MouseReport ReadMouse(bool) override { return {}; }

 private:
  int reads_ = 0;
  bool leaving_ = false;
};

}  // namespace

SetState CardsAsKarteiHasThem() {
  SetState state;
  static Card card;
  std::string found;
  card.Clear();
  std::vector<ChunkRecord> chunks;
  // The loop ends at the first read that clears StoreOk.
  for (;;) {
    ReadNextCard(g_cards.Store, card, found);
    if (!StoreOk) break;
    // The mark is the first character and the text follows, so a comparison can take the two
    // apart.
    std::string text = card.Mark == "*" ? "*" : " ";
    PackCard(card, card.Title, chunks);
    for (std::size_t c = 0; c < g_cards.PackedChunks; ++c) {
      const ChunkRecord& chunk = chunks[c];
      // Each line is a length byte and that many characters. Bytes 2, 'a', 'b', 0 with TextLength
      // 4 add "|ab" and then "|", with at going 0, 3, 4.
      for (int at = 0; at < chunk.TextLength;) {
        const int line = static_cast<unsigned char>(chunk.Text[at]);
        text += "|";
        text.append(chunk.Text + at + 1, static_cast<std::size_t>(line));
        at += line + 1;
      }
    }
    state[card.Title] = text;
  }
  // Kartei carries on after the hook and must not take the end of this loop for a store failure.
  StoreOk = true;
  return state;
}

Recording RecordInChild(const std::string& dir, const std::function<int(platform::PowerCutRecorder&)>& body) {
  Recording rec;
  rec.before = platform::ReadDirectoryImage(dir);
  // The log lies beside dir, not in it, so it is not part of the directory's image. The child uses
  // this path after its chdir, so dir must be absolute.
  const std::string log = dir + ".events";
  std::filesystem::remove(log);
  // Output still buffered at the fork would be copied into the child and could appear twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    QuietChild(dir);
    int rc = 0;
    {
      platform::PowerCutRecorder recorder(log);
      rc = body(recorder);
    }
    std::fflush(nullptr);
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  rec.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  rec.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  rec.events = platform::ReadDiskEvents(log);
  std::filesystem::remove(log);
  return rec;
}

int RunRecordedKartei(platform::PowerCutRecorder& recorder, const std::string& base,
                      const std::function<void(platform::ScriptedInput&)>& script) {
  auto input = std::make_shared<platform::ScriptedInput>();
  script(*input);
  HeadlessKartei(input);
  shell::RunHooks hooks;
  // The mark goes into the same event log as the disk changes, so its position tells which of them
  // came before the confirmation.
  hooks.afterCommand = [&recorder] { recorder.Mark(ToText(CardsAsKarteiHasThem())); };
  const std::vector<std::string> args{base};
  return shell::RunKartei(shell::ParseCommandLine(args), hooks);
}

Restart RestartKartei(const std::string& dir, const std::string& base, bool afterPowerCut) {
  const std::string note = dir + ".restart";
  std::filesystem::remove(note);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    QuietChild(dir);
    // A restart after a mere kill keeps the real boot id; this is the only difference between the
    // two cases.
    if (afterPowerCut) platform::PretendBootIdForTesting("the start after a power cut");
    auto input = std::make_shared<CardsBackInput>();
    HeadlessKartei(input);
    // Replaces the handler QuietChild set, so it must come after that call; a halt then leaves the
    // same note as a normal return.
    platform::SetHaltHandler([input, note](int code) {
      std::ofstream(note) << (input->repairOffered ? 1 : 0) << " " << input->cards << " " << input->marks << "\n"
                          << ScreenText();
      std::fflush(nullptr);
      ::_exit(code);
    });
    std::vector<std::string> args;
    if (!base.empty()) args.push_back(base);
    const int rc = shell::RunKartei(shell::ParseCommandLine(args), {});
    std::ofstream(note) << (input->repairOffered ? 1 : 0) << " " << input->cards << " " << input->marks << "\n"
                        << ScreenText();
    std::fflush(nullptr);
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Restart r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(note);
  // If the child died before writing its note, the stream has already failed: offered stays 0 and
  // the counts stay -1.
  int offered = 0;
  in >> offered >> r.cards >> r.marks;
  r.repairOffered = offered == 1;
  std::stringstream rest;
  rest << in.rdbuf();
  r.screen = rest.str();
  std::filesystem::remove(note);
  return r;
}

}  // namespace crash_test

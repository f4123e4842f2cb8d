/*
 * Builds a card set on disk from specs and turns one back into text, so that a test can compare
 * whole sets as strings. Both directions run as a lambda in InChild, which hands the returned
 * string to the parent through a pipe. Text is UTF-8 on the test's side and code page 437 in the
 * store. Library calls report through StoreOk, so it has to be read before the next call replaces
 * it.
 */
#include "card_set_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "cards/card.h"
#include "cards/card_store.h"
#include "platform/cp437.h"
#include "storage/engine.h"
#include "storage/key_index.h"

namespace cards_ui_test {
namespace {

// Runs fn in a child process in dir and returns what it wrote to the pipe.
std::string InChild(const std::string& dir, const std::function<std::string()>& fn) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (::chdir(dir.c_str()) != 0) ::_exit(90);
    std::string out = fn();
    const char* p = out.data();
    std::size_t left = out.size();
    while (left > 0) {
      ssize_t n = ::write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  // Reading ends at 0, which comes once the child is gone, because the parent has closed its own
  // write end. It runs before waitpid, since a child with more output than the pipe holds would
  // block in write and never exit.
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return out;
}

std::string Trimmed(const std::string& line) {
  std::size_t last = line.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

}  // namespace

void MakeSet(const std::string& dir, const std::string& base, const std::vector<CardSpec>& cards) {
  std::string result = InChild(dir, [&] {
    StartStorageEngine();
    CardStore store;
    CreateCardStore(store, base + ".DAT", base + ".ZKX");
    bool ok = StoreOk;
    KeyIndex marks;
    bool anyMarked = false;
    for (const CardSpec& c : cards) anyMarked = anyMarked || c.marked;
    if (anyMarked) CreateKeyIndex(marks, base + ".TAG", TitleKeyLength, false);
    Card card;
    for (const CardSpec& c : cards) {
      card.Clear();
      card.Title = cp437::FromUtf8(c.title);
      // Lines is filled from index 1: lines[0] goes to Lines[1].
      for (std::size_t i = 0; i < c.lines.size(); ++i) card.Lines[i + 1] = cp437::FromUtf8(c.lines[i]);
      WriteCard(store, card, card.Title, false);
      // Each WriteCard sets StoreOk anew, so ok carries an earlier failure to the end.
      ok = ok && StoreOk;
      if (c.marked) {
        std::string key = card.Title;
        IndexInsert(marks, 0, key);
      }
    }
    CloseCardStore(store);
    if (anyMarked) CloseKeyIndex(marks);
    return std::string(ok ? "ok" : "failed");
  });
  ASSERT_EQ(result, "ok");
}

std::string DumpSet(const std::string& dir, const std::string& base) {
  return InChild(dir, [&] {
    StartStorageEngine();
    CardStore store;
    OpenCardStore(store, base + ".DAT", base + ".ZKX");
    if (!StoreOk) return std::string("no card file");
    std::set<std::string> marks;
    KeyIndex tag;
    OpenKeyIndex(tag, base + ".TAG", TitleKeyLength, false);
    // When the .TAG does not open, marks stays empty and the cards are still dumped.
    if (StoreOk) {
      std::int32_t ref = 0;
      std::string key;
      IndexRewind(tag);
      for (;;) {
        IndexNext(tag, ref, key);
        if (!StoreOk) break;
        marks.insert(key);
      }
      CloseKeyIndex(tag);
    }
    std::string out;
    Card card;
    std::string found;
    card.Title.clear();
    for (;;) {
      ReadNextCard(store, card, found);
      if (!StoreOk) break;
      // erase returns 1 for a marked title and takes it out, so what is left in marks after the
      // loop belongs to no card.
      out += marks.erase(card.Title) ? "*" : " ";
      out += cp437::ToUtf8(card.Title) + "\n";
      int last = 0;
      for (int i = 1; i <= CardLineCount; ++i)
        if (!Trimmed(card.Lines[static_cast<std::size_t>(i)]).empty()) last = i;
      for (int i = 1; i <= last; ++i) out += "  " + cp437::ToUtf8(Trimmed(card.Lines[static_cast<std::size_t>(i)])) + "\n";
    }
    for (const std::string& m : marks) out += "mark without card: " + cp437::ToUtf8(m) + "\n";
    CloseCardStore(store);
    return out;
  });
}

}  // namespace cards_ui_test

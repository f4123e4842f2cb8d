/*
 * Writes card file sets and mark indexes to disk for the scenarios and reads the marks back. Each
 * job forks a child that changes into the scenario's folder and starts the storage engine there,
 * so neither the engine's state nor the working directory of the test process changes. Only a text
 * comes back through a pipe: "ok" or a failure word from the writers, the keys from the reader.
 */
#include "search_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "cards/card_store.h"
#include "platform/cp437.h"
#include "storage/engine.h"
#include "storage/key_index.h"

namespace search_test {
namespace {

// Runs fn in a child process in dir; the text it returns comes back.
template <typename Fn>
std::string InChild(const std::string& dir, Fn fn) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out = ::chdir(dir.c_str()) == 0 ? fn() : std::string("chdir failed");
    // write may take fewer bytes than offered, so the loop goes on from what is done.
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string got;
  char buf[4096];
  // Reading ends only when no write end is open, hence the close above. It comes before waitpid
  // because a child with more text than the pipe holds would block in write and never exit.
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return got;
}

}  // namespace

void MakeCards(const kartei_test::Scenario& s, const std::string& base, const std::vector<CardSpec>& cards) {
  std::string result = InChild(s.Dir(), [&] {
    StartStorageEngine();
    CardStore store;
    CreateCardStore(store, base + ".DAT", base + ".ZKX");
    Card card;
    // Gathers StoreOk after every step, so an early failure still counts if a later call succeeds.
    bool ok = StoreOk;
    for (const CardSpec& c : cards) {
      card.Clear();
      card.Title = cp437::FromUtf8(c.title);
      // Card lines count from 1, the vector from 0.
      for (std::size_t i = 0; i < c.lines.size(); ++i) card.Lines[i + 1] = cp437::FromUtf8(c.lines[i]);
      WriteCard(store, card, card.Title, false);
      ok = ok && StoreOk;
    }
    CloseCardStore(store);
    return std::string(ok && StoreOk ? "ok" : "failed");
  });
  ASSERT_EQ(result, "ok");
}

void MakeMarks(const kartei_test::Scenario& s, const std::string& base, const std::vector<std::string>& titles) {
  std::string result = InChild(s.Dir(), [&] {
    StartStorageEngine();
    KeyIndex ix;
    CreateKeyIndex(ix, base + ".TAG", TitleKeyLength, false);
    bool ok = StoreOk;
    std::string key;
    for (const std::string& t : titles) {
      key = cp437::FromUtf8(t);
      IndexInsert(ix, 0, key);
      ok = ok && StoreOk;
    }
    CloseKeyIndex(ix);
    return std::string(ok && StoreOk ? "ok" : "failed");
  });
  ASSERT_EQ(result, "ok");
}

std::vector<CardSpec> Numbered(const std::string& prefix, int first, int count) {
  std::vector<CardSpec> cards;
  for (int i = first; i < first + count; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "%02d", i);
    cards.push_back({prefix + n, {"Inhalt von " + prefix + n}});
  }
  return cards;
}

std::vector<std::string> MarksOnDisk(const kartei_test::Scenario& s, const std::string& base) {
  std::string all = InChild(s.Dir(), [&] {
    StartStorageEngine();
    KeyIndex ix;
    OpenKeyIndex(ix, base + ".TAG", TitleKeyLength, false);
    // Parsed below into the single key "<no index>", so a failed open differs from an index
    // without marks.
    if (!StoreOk) return std::string("\n<no index>");
    std::string out, key;
    std::int32_t ref = 0;
    IndexRewind(ix);
    for (;;) {
      IndexNext(ix, ref, key);
      if (!StoreOk) break;
      out += '\n';
      out += cp437::ToUtf8(key);
    }
    CloseKeyIndex(ix);
    return out;
  });
  std::vector<std::string> keys;
  std::size_t at = 0;
  // Every key follows its newline: "\nAnna\nCarl" has newlines at 0 and 5, giving "Anna", then
  // "Carl" to the end. Empty text gives no keys.
  while (at < all.size()) {
    std::size_t next = all.find('\n', at + 1);
    keys.push_back(all.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next == std::string::npos ? all.size() : next;
  }
  return keys;
}

}  // namespace search_test

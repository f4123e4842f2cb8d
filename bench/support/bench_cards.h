// The cards of the benchmarks that set a card file beside SQLite: random
// titles, 3-15 lines of words; kartimp makes the set and the same cards go
// into a table of SQLite.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "tools/common/interchange.h"
#include "tools/import/card_import.h"

namespace bench_support {

// Sends each generated card down two paths, into the interchange file base.$$$ and into a SQLite
// table, then imports the file so both stores hold the same cards. The fixed seed makes equal
// counts give equal cards.
inline void MakeCardsInBoth(const char* base, const char* sqlitePath, int count) {
  static const char* const kWords[] = {"karte", "adresse", "strasse", "telefon", "notiz", "termin", "kunde",
                                       "rechnung", "projekt", "bericht", "buch", "seite", "name", "ort"};
  std::mt19937 rng(42);
  platform::TextFileWriter out;
  if (out.Create(std::string(base) + ".$$$") != 0) std::abort();
  sqlite3* db = nullptr;
  sqlite3_open(sqlitePath, &db);
  sqlite3_exec(db, "CREATE TABLE cards(title TEXT PRIMARY KEY, content TEXT); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO cards VALUES(?, ?)", -1, &insert, nullptr);
  std::string lines[15], content;
  std::string_view views[15];
  char title[64];
  for (int i = 0; i < count; ++i) {
    // The running number keeps titles distinct even when rng() repeats, so OR IGNORE drops no row
    // and the import can reach count.
    std::snprintf(title, sizeof title, "Karte %08u %d", static_cast<unsigned>(rng()), i);
    // rng() % 13 is 0 to 12, giving 3 to 15 lines.
    const int used = 3 + static_cast<int>(rng() % 13);
    content.clear();
    for (int l = 0; l < 15; ++l) {
      lines[l].clear();
      // Lines past used stay empty; a line at 49 characters still takes "rechnung " and ends at
      // 58.
      while (l < used && lines[l].size() < 50) {
        lines[l] += kWords[rng() % std::size(kWords)];
        lines[l] += ' ';
      }
      views[l] = lines[l];
      content += lines[l] + "\n";
    }
    if (WriteInterchangeCard(out, title, "", views) != 0) std::abort();
    // SQLITE_STATIC makes no copy, so title and content must stay unchanged until the step is
    // done.
    sqlite3_bind_text(insert, 1, title, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // Closed before the import, which reads this file by its base name.
  if (out.Close() != 0) std::abort();
  if (ImportInterchangeFile(base, false) != count) std::abort();
}

}  // namespace bench_support

#include "cards/card_loader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_test_support.h"
#include "storage/index_image.h"

namespace {

class CardLoaderTest : public CardTest {
 protected:
  struct Input {
    std::string title;
    int lines;
  };

  // Titles that repeat (also once cut to 68 characters), an empty one twice,
  // titles that begin one another, cards of one to many chunks.
  static std::vector<Input> Inputs() {
    std::vector<Input> in;
    const std::string longTitle(68, 'L');
    for (const std::string& t : {std::string("Müller"), std::string("Maier"), std::string(), std::string("T"),
                                 std::string("T  1"), std::string("T "), std::string("Müller"), std::string(),
                                 longTitle + "xy", longTitle, std::string("A\x01"), std::string("Zeta")})
      in.push_back({t, static_cast<int>(in.size() * 17 % 199) + 1});
    for (int i = 0; i < 300; ++i) in.push_back({"Karte " + std::to_string(i * 7919 % 300), i % 40});
    return in;
  }

  static Card CardOf(const Input& in) {
    Card c;
    c.Title = in.title;
    for (int l = 1; l <= in.lines; ++l) c.Lines[static_cast<std::size_t>(l)] = in.title + " Zeile " + std::to_string(l) + "   ";
    return c;
  }

  // Every (key, DataRef) of the index file, in key order; the index must be sound.
  static std::vector<std::pair<std::string, std::int32_t>> Entries(const std::string& name, int keyLength) {
    const std::string bytes = FileBytes(name);
    IndexImage image{reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()),
                     keyLength};
    std::vector<std::pair<std::string, std::int32_t>> out;
    IndexImageCheck c = CheckIndexImage(image, [&out](std::string_view key, std::int32_t ref, std::string&) {
      out.emplace_back(key, ref);
      return true;
    });
    EXPECT_TRUE(c.Ok) << name << ": " << c.Problem;
    return out;
  }

  // The set B written card by card, as the loader would; which cards were taken.
  std::vector<bool> Write(const std::string& base, CardLoader::TitleHash hash, bool loader) {
    ResetStorageEngine();
    ResetCardState();
    CardStore store;
    CreateCardStore(store, base + ".DAT", base + ".ZKX");
    EXPECT_TRUE(StoreOk);
    std::vector<bool> taken;
    if (loader) {
      CardLoader load(store, hash);
      for (const Input& in : Inputs()) taken.push_back(load.Add(CardOf(in), in.title));
      load.Finish();
    } else {
      for (const Input& in : Inputs()) {
        WriteCard(store, CardOf(in), in.title, false);
        taken.push_back(StoreOk);
      }
    }
    CloseCardStore(store);
    return taken;
  }
};

std::uint32_t SameHashForAll(std::string_view) { return 7; }

TEST_F(CardLoaderTest, HoldsTheRecordsAndIndexEntriesOfACardByCardWrite) {
  const std::vector<bool> written = Write("W", nullptr, false);
  for (CardLoader::TitleHash hash : {static_cast<CardLoader::TitleHash>(nullptr), &SameHashForAll}) {
    SCOPED_TRACE(hash == nullptr ? "standard hash" : "every title on one hash");
    EXPECT_EQ(Write("L", hash, true), written);
    EXPECT_EQ(FileBytes("L.DAT"), FileBytes("W.DAT"));
    EXPECT_EQ(Entries("L.ZKX", ChunkKeyLength), Entries("W.ZKX", ChunkKeyLength));
    EXPECT_EQ(Entries("L.CRP", TitleKeyLength), Entries("W.CRP", TitleKeyLength));
    EXPECT_EQ(AllCards("L"), AllCards("W"));
  }
  // Dropped: the second "Müller", the second empty title, the long title
  // met again once cut.
  EXPECT_EQ(std::count(written.begin(), written.end(), true), 9 + 300);
}

}  // namespace

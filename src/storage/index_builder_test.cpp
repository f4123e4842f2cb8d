#include "storage/index_builder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "storage/index_image.h"
#include "storage/store_test_support.h"

namespace {

class IndexBuilderTest : public StoreTest {};

std::string KeyOf(std::int64_t i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Titel %09lld", static_cast<long long>(i));
  return buf;
}

TEST_F(IndexBuilderTest, TreesOfEverySizeAreLegalFullAndHoldEveryKey) {
  // Sizes at the edges of one, two and three levels.
  for (std::int64_t n : {0, 1, 10, 20, 21, 22, 41, 42, 439, 440, 441, 9260, 9261, 25000}) {
    SCOPED_TRACE(n);
    KeyIndex ix;
    CreateKeyIndex(ix, "B.IDX", 40, false);
    BuildKeyIndex(ix, n, [](std::int64_t i, std::string_view& key, std::int32_t& ref) {
      static std::string k;
      k = KeyOf(i);
      key = k;
      ref = static_cast<std::int32_t>(i + 1);
    });
    const std::int32_t pages = ix.RecordCount - 1;
    CloseKeyIndex(ix);

    const std::vector<unsigned char> bytes = FileBytes("B.IDX");
    IndexImage image{bytes.data(), static_cast<std::int64_t>(bytes.size()), 40};
    std::int64_t seen = 0;
    IndexImageCheck c = CheckIndexImage(image, [&seen](std::string_view key, std::int32_t ref, std::string& problem) {
      if (key != KeyOf(seen) || ref != seen + 1) problem = "Schlüssel " + std::to_string(seen) + " falsch";
      ++seen;
      return problem.empty();
    });
    EXPECT_TRUE(c.Ok) << c.Problem;
    EXPECT_EQ(seen, n);
    // Full pages: no more than the keys need at 20 a page, and a little for
    // the spread of the last ones.
    EXPECT_LE(pages, n / 20 + 2 + n / 400);

    // The engine works on it as on one it grew itself.
    OpenKeyIndex(ix, "B.IDX", 40, false);
    for (std::int64_t i : {std::int64_t{0}, n / 2, n - 1}) {
      if (i < 0 || n == 0) continue;
      std::string key = KeyOf(i);
      std::int32_t ref = 0;
      IndexFind(ix, ref, key);
      EXPECT_TRUE(StoreOk) << key;
      EXPECT_EQ(ref, i + 1);
    }
    std::string key = KeyOf(n);
    IndexInsert(ix, 0, key);
    EXPECT_TRUE(StoreOk);
    key = KeyOf(0);
    std::int32_t ref = 0;
    IndexRemove(ix, ref, key);
    EXPECT_TRUE(StoreOk);  // for n = 0 the key just inserted
    CloseKeyIndex(ix);
    const std::vector<unsigned char> after = FileBytes("B.IDX");
    EXPECT_TRUE(CheckIndexImage({after.data(), static_cast<std::int64_t>(after.size()), 40}).Ok);
  }
}

}  // namespace

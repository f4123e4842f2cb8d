// A damaged key index (B.CRP, title-key length) walked, searched and changed.
// The first input byte picks the duplicates flag and the operation mix.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "storage/key_index.h"

namespace {
constexpr std::uint8_t kKeyLength = 68;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  fuzz::WriteFile("B.CRP", data + 1, size - 1);
  static KeyIndex ix;
  fuzz::Run([&] {
    ix = KeyIndex{};
    OpenKeyIndex(ix, "B.CRP", kKeyLength, (mode & 1) != 0);
    if (!StoreOk) return;
    std::string key;
    std::int32_t ref = 0;
    // A walk returns each stored item once: no more than a file of this size
    // can hold.  More means the walk runs through pages twice.
    const long limit = static_cast<long>((size / (PageItems * (kKeyLength + 9) + 5) + 1) * PageItems);
    if (mode & 2) {
      long n = 0;
      for (IndexNext(ix, ref, key); StoreOk; IndexNext(ix, ref, key))
        if (++n > limit) __builtin_trap();
      IndexRewind(ix);
      n = 0;
      for (IndexPrev(ix, ref, key); StoreOk; IndexPrev(ix, ref, key))
        if (++n > limit) __builtin_trap();
    }
    static const char* const probes[] = {"", "A", "M", "key1000", "zzzz", "\x01", "\xff\xff"};
    for (const char* p : probes) {
      key = p;
      IndexFind(ix, ref, key);
      key = p;
      IndexSearch(ix, ref, key);
      if (StoreOk) IndexNext(ix, ref, key);
    }
    if (mode & 4) {
      for (int i = 0; i < 40; ++i) {
        key = "k" + std::to_string(i * 37 % 41);
        IndexInsert(ix, i + 1, key);
      }
    }
    if (mode & 8) {
      for (int i = 0; i < 40; ++i) {
        key = "k" + std::to_string(i);
        ref = i + 1;
        IndexRemove(ix, ref, key);
      }
      for (const char* p : probes) {
        key = p;
        ref = 0;
        IndexRemove(ix, ref, key);
      }
    }
    CloseKeyIndex(ix);
  });
  return 0;
}

#include "browse/content_prefilter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "cards/chunk_record.h"
#include "browse/text_match.h"
#include "platform/cp437.h"
#include "storage/record_scan.h"

namespace browse {
namespace {

bool IsLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }
// A capital of code page 437 whose small letter differs in more than the
// 0x20 bit (Ä, Ö, Ü, É, Å, Æ, Ç, Ñ): found in both cases only byte by byte.
bool IsPairedCapital(unsigned char c) {
  switch (c) {
    case 0x8E: case 0x99: case 0x9A: case 0x90: case 0x8F: case 0x92: case 0x80: case 0xA5: return true;
    default: return false;
  }
}

// How rare a character is in card text: lower is rarer.  Letters by their
// frequency in German and English text, blanks and vowels last.
int Commonness(unsigned char c) {
  if (c == ' ') return 100;
  if (IsPairedCapital(c)) return 90;  // the slow scan: only when nothing else
  if (!IsLetter(c)) return 10;
  static const char kByFrequency[] = "QXYJZVKWPBFGMCULODHTSRAINE";
  const char* at = std::strchr(kByFrequency, c);
  return at != nullptr ? 20 + static_cast<int>(at - kByFrequency) : 50;
}

unsigned char UpperByte(unsigned char c) { return static_cast<unsigned char>(FoldCase(static_cast<char>(c))); }

}  // namespace

bool ContentPrefilter::Prepare(std::string_view upperWord) {
  core_.assign(upperWord);
  while (!core_.empty() && core_.back() == ' ') core_.pop_back();
  if (core_.empty()) return false;
  anchor_ = 0;
  for (std::size_t i = 1; i < core_.size(); ++i)
    if (Commonness(static_cast<unsigned char>(core_[i])) < Commonness(static_cast<unsigned char>(core_[anchor_])))
      anchor_ = i;
  const auto a = static_cast<unsigned char>(core_[anchor_]);
  anchorFold_ = IsLetter(a) ? 0x20 : 0;
  anchorByte_ = static_cast<unsigned char>(a | anchorFold_);
  anchorPaired_ = IsPairedCapital(a);
  return true;
}

namespace {

// Where the anchor may stand in a text: positions first .. last.  A hit at p
// means the word may start at p - anchor.
struct AnchorScan {
  const unsigned char* text;
  const unsigned char* word;  // upper-cased, m bytes
  std::size_t m;
  std::size_t anchor;
  unsigned char byte;  // the anchor or-ed with fold
  unsigned char fold;  // 0x20 for a letter, else 0

  bool MatchesAt(std::size_t p) const {
    const unsigned char* s = text + p - anchor;
    for (std::size_t j = 0; j < m; ++j)
      if (UpperByte(s[j]) != word[j]) return false;
    return true;
  }
  // Every lane set in hits is a position p + lane holding the anchor.
  bool AnyMatch(std::size_t p, std::uint32_t hits) const {
    while (hits != 0) {
      if (MatchesAt(p + static_cast<std::size_t>(__builtin_ctz(hits)))) return true;
      hits &= hits - 1;
    }
    return false;
  }
  bool BytewiseFrom(std::size_t p, std::size_t last) const {
    for (; p <= last; ++p)
      if ((text[p] | fold) == byte && MatchesAt(p)) return true;
    return false;
  }
};

#if defined(__x86_64__)
// Sixteen positions at a time (SSE2 is part of every x86-64); the positions
// left at the end are covered by one more block that ends at the last one,
// its lanes already looked at masked off.
bool ScanSse2(const AnchorScan& a, std::size_t first, std::size_t last) {
  constexpr std::size_t kWidth = 16;
  const __m128i fold = _mm_set1_epi8(static_cast<char>(a.fold));
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(a.byte));
  auto lanes = [&](std::size_t p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.text + p));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, fold), pattern)));
  };
  if (last + 1 - first < kWidth) return a.BytewiseFrom(first, last);
  std::size_t p = first;
  for (; p + kWidth <= last + 1; p += kWidth)
    if (const std::uint32_t hits = lanes(p); hits != 0 && a.AnyMatch(p, hits)) return true;
  if (p > last) return false;
  const std::size_t q = last + 1 - kWidth;
  return a.AnyMatch(q, lanes(q) & ~((1u << (p - q)) - 1));
}

// The same with thirty-two positions at a time, where the processor has it.
__attribute__((target("avx2"))) bool ScanAvx2(const AnchorScan& a, std::size_t first, std::size_t last) {
  constexpr std::size_t kWidth = 32;
  if (last + 1 - first < kWidth) return ScanSse2(a, first, last);
  const __m256i fold = _mm256_set1_epi8(static_cast<char>(a.fold));
  const __m256i pattern = _mm256_set1_epi8(static_cast<char>(a.byte));
  auto lanes = [&](std::size_t p) __attribute__((target("avx2"))) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a.text + p));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(v, fold), pattern)));
  };
  std::size_t p = first;
  for (; p + kWidth <= last + 1; p += kWidth)
    if (const std::uint32_t hits = lanes(p); hits != 0 && a.AnyMatch(p, hits)) return true;
  if (p > last) return false;
  const std::size_t q = last + 1 - kWidth;
  return a.AnyMatch(q, lanes(q) & ~((std::uint32_t{1} << (p - q)) - 1));
}

bool ScanBlocks(const AnchorScan& a, std::size_t first, std::size_t last) {
  return ContentPrefilter::WideScan ? ScanAvx2(a, first, last) : ScanSse2(a, first, last);
}
#else
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Eight positions at a time in a 64-bit word: the lanes equal to the anchor.
bool ScanBlocks(const AnchorScan& a, std::size_t first, std::size_t last) {
  const std::uint64_t fold = kOnes * a.fold;
  const std::uint64_t pattern = kOnes * a.byte;
  std::size_t p = first;
  for (; p + 8 <= last + 1; p += 8) {
    std::uint64_t v;
    std::memcpy(&v, a.text + p, 8);
    const std::uint64_t x = (v | fold) ^ pattern;
    std::uint64_t hits = (x - kOnes) & ~x & kHighs;
    while (hits != 0) {
      // Lanes above a true zero may be false hits: each is checked in full.
      if (a.MatchesAt(p + static_cast<std::size_t>(__builtin_ctzll(hits) / 8))) return true;
      hits &= hits - 1;
    }
  }
  return a.BytewiseFrom(p, last);
}
#endif

}  // namespace

#if defined(__x86_64__)
namespace {
bool ProcessorHasAvx2() {
  __builtin_cpu_init();  // runs before main: the feature table may not be set up yet
  return __builtin_cpu_supports("avx2");
}
}  // namespace
bool ContentPrefilter::WideScan = ProcessorHasAvx2();
#else
bool ContentPrefilter::WideScan = false;
#endif

bool ContentPrefilter::TextHolds(const unsigned char* text, std::size_t length) const {
  const std::size_t m = core_.size();
  if (length < m) return false;
  const AnchorScan a{text, reinterpret_cast<const unsigned char*>(core_.data()), m, anchor_, anchorByte_, anchorFold_};
  const std::size_t first = anchor_;
  const std::size_t last = length - m + anchor_;
  if (anchorPaired_) {  // both cases of the anchor, byte by byte
    for (std::size_t p = first; p <= last; ++p)
      if (UpperByte(text[p]) == anchorByte_ && a.MatchesAt(p)) return true;
    return false;
  }
  return ScanBlocks(a, first, last);
}

bool ContentPrefilter::Build(CardStore& store, std::string_view upperWord) {
  titles_.clear();
  next_ = 0;
  if (!Prepare(upperWord)) return false;
  RecordScan scan;
  scan.Start(store.Data, 1);
  std::int32_t n = 0;
  while (const unsigned char* record = scan.Next(n)) {
    // The text length byte and the text, as laid out in chunk_record.h.
    const unsigned char* text = record + offsetof(ChunkRecord, Text);
    const std::size_t length = record[offsetof(ChunkRecord, TextLength)];
    if (!TextHolds(text, length)) continue;
    if (titles_.size() >= kMaxCards) return false;
    // The key names the card: its title and the chunk number.
    const std::string_view key = ChunkKeyOf(record);
    if (key.size() < 3) continue;
    titles_.emplace_back(key.substr(0, key.size() - 3));
  }
  std::sort(titles_.begin(), titles_.end());
  titles_.erase(std::unique(titles_.begin(), titles_.end()), titles_.end());
  return true;
}

bool ContentPrefilter::MayHold(const std::string& title) {
  while (next_ < titles_.size() && titles_[next_] < title) ++next_;
  return next_ < titles_.size() && titles_[next_] == title;
}

}  // namespace browse

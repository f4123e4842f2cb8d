#include "browse/content_prefilter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "cards/chunk_record.h"
#include "browse/text_match.h"
#include "platform/cp437.h"
#include "storage/record_scan.h"

namespace browse {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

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

bool ContentPrefilter::TextHolds(const unsigned char* text, std::size_t length) const {
  const std::size_t m = core_.size();
  if (length < m) return false;
  const auto* word = reinterpret_cast<const unsigned char*>(core_.data());
  // Positions where the anchor character may stand: anchor_ .. length - m + anchor_.
  const std::size_t first = anchor_;
  const std::size_t last = length - m + anchor_;
  auto matchesAt = [&](std::size_t p) {
    const unsigned char* s = text + p - anchor_;
    for (std::size_t j = 0; j < m; ++j)
      if (UpperByte(s[j]) != word[j]) return false;
    return true;
  };
  const std::uint64_t fold = kOnes * anchorFold_;
  const std::uint64_t pattern = kOnes * anchorByte_;
  std::size_t p = first;
  if (anchorPaired_) {  // both cases of the anchor, byte by byte
    for (; p <= last; ++p)
      if (UpperByte(text[p]) == anchorByte_ && matchesAt(p)) return true;
    return false;
  }
  // Eight bytes at a time: the lanes equal to the anchor (either case).
  for (; p + 8 <= last + 1; p += 8) {
    std::uint64_t v;
    std::memcpy(&v, text + p, 8);
    const std::uint64_t x = (v | fold) ^ pattern;
    std::uint64_t hits = (x - kOnes) & ~x & kHighs;
    while (hits != 0) {
      // Lanes above a true zero may be false hits: each is checked in full.
      const int lane = __builtin_ctzll(hits) / 8;
      if (matchesAt(p + static_cast<std::size_t>(lane))) return true;
      hits &= hits - 1;
    }
  }
  for (; p <= last; ++p)
    if ((text[p] | anchorFold_) == anchorByte_ && matchesAt(p)) return true;
  return false;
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

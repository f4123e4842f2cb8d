// Read-only checks of key index files as they lie on disk, without the page
// cache and without the fatal stop: the set check and the restore look at
// files that may be damaged, and must find out instead of stopping.
//
// An IndexImage is the bytes of one index file (mapped or read by the
// caller) and the key length it is opened with.  CheckIndexImage walks the
// tree from the header's root and the free chain, and accepts the image only
// when every page is inside the file and reached once, holds 1-20 items (10
// or more below the root), keys are no longer than the key length and rise
// strictly in key order, all leaves lie at one depth (7 levels at most), and
// the free chain stays inside the file, meets no tree page, does not loop and
// is as long as the header says.  Only a checked image may be searched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "storage/record_file.h"

inline namespace ZM_STORAGE_ABI {

struct IndexImage {
  const unsigned char* Data = nullptr;
  std::int64_t Size = 0;
  int KeyLength = 0;

  int PageLength() const { return PageItems * (KeyLength + 9) + 5; }
  std::int32_t PageCount() const;  // records including the header
  RecordHeader Header() const;
  const unsigned char* Page(std::int32_t n) const { return Data + static_cast<std::int64_t>(n) * PageLength(); }
};

struct IndexImageCheck {
  bool Ok = true;
  std::string Problem;       // what is wrong, in German (UTF-8)
  std::int64_t Keys = 0;
  std::int32_t TreePages = 0;
  std::int32_t FreePages = 0;
};

// Called for every key in ascending order with its DataRef; returning false
// stops the walk (the check then fails with the visitor's problem text,
// UTF-8).
using IndexKeyVisitor = std::function<bool(std::string_view key, std::int32_t dataRef, std::string& problem)>;

IndexImageCheck CheckIndexImage(const IndexImage& image, const IndexKeyVisitor& visitor = {});

// Exact search in a checked image; dataRef receives the entry's DataRef.
bool ImageContains(const IndexImage& image, std::string_view key, std::int32_t* dataRef = nullptr);

// The keys of a checked image in ascending order, one at a time.
class IndexImageCursor {
 public:
  explicit IndexImageCursor(const IndexImage& image);
  // The next key (valid until the image goes); false after the last.
  bool Next(std::string_view& key, std::int32_t& dataRef);

 private:
  void Descend(std::int32_t page);
  const IndexImage& image_;
  struct Step {
    std::int32_t page;
    int item;  // items of the page passed so far
  };
  Step path_[MaxPathDepth + 1];
  int depth_ = 0;
};

}  // namespace ZM_STORAGE_ABI

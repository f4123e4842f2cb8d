/*
 * Works on a key index held as bytes in memory: checks its structure, looks up one key, or hands
 * out the keys one by one. The check walks the tree in key order and then the chain of free pages,
 * marking both in one table so that a page used twice is found. Lookup and cursor do not depend on
 * that check; they limit page numbers, item counts and key lengths themselves.
 */
#include "storage/index_image.h"

#include <vector>

#include "storage/little_endian.h"

inline namespace ZM_STORAGE_ABI {
namespace {

// A packed item on disk: DataRef, ChildPage, key length, key bytes.
struct DiskItem {
  std::int32_t DataRef;
  std::int32_t Child;
  std::string_view Key;
};

// The key length byte is capped at the key length, so a damaged one never
// reads past its slot.
DiskItem ItemAt(const IndexImage& image, const unsigned char* page, int k) {
  // Items count from 1 behind a 5-byte page head. With key length 40 an item takes 49 bytes, so
  // item 3 starts at 5 + 2 * 49 = 103. The key is a view into the image and lives no longer than
  // its bytes.
  const unsigned char* item = page + 5 + (k - 1) * (image.KeyLength + 9);
  const int length = item[8] <= image.KeyLength ? item[8] : image.KeyLength;
  return {LoadI32(item), LoadI32(item + 4), std::string_view(reinterpret_cast<const char*>(item + 9), length)};
}

int StoredKeyLength(const IndexImage& image, const unsigned char* page, int k) {
  // The raw length byte, without the cap of ItemAt, so that the check can notice a value that is
  // too large.
  return page[5 + (k - 1) * (image.KeyLength + 9) + 8];
}

// One walk per object: seen_, previous_ and leafDepth_ carry over from page to page and are not
// reset. Image, visitor and result are held by reference and must outlive it.
class TreeWalk {
 public:
  TreeWalk(const IndexImage& image, const IndexKeyVisitor& visitor, IndexImageCheck& result)
      : image_(image), visitor_(visitor), result_(result), seen_(static_cast<std::size_t>(image.PageCount()), false) {}

  bool Run() {
    const RecordHeader h = image_.Header();
    // Root 0 means an empty tree, but the free chain is still checked. The tree goes first, so a
    // chain that runs into a tree page meets its mark.
    if (h.RootPage != 0 && !Page(h.RootPage, 1, true)) return false;
    return FreeChain(h);
  }

 private:
  bool Fail(std::string text) {
    result_.Ok = false;
    result_.Problem = std::move(text);
    return false;
  }

  bool Page(std::int32_t n, int depth, bool root) {
    // Page 0 is the header, so with 3 pages in the file only links 1 and 2 are valid.
    if (n < 1 || n >= image_.PageCount()) return Fail("Verweis auf eine Indexseite außerhalb der Datei");
    if (seen_[static_cast<std::size_t>(n)]) return Fail("Indexseite " + std::to_string(n) + " mehrfach verwendet");
    if (depth > MaxPathDepth) return Fail("Index tiefer als " + std::to_string(MaxPathDepth) + " Ebenen");
    seen_[static_cast<std::size_t>(n)] = true;
    ++result_.TreePages;
    const unsigned char* page = image_.Page(n);
    const int count = page[0];
    if (count < 1 || count > PageItems || (!root && count < MinPageItems))
      return Fail("Indexseite " + std::to_string(n) + " mit " + std::to_string(count) + " Einträgen");
    const std::int32_t left = LoadI32(page + 1);
    const bool leaf = left == 0;
    if (leaf) {
      // Depth starts at 1, so 0 means no leaf met yet; the first leaf sets the depth the others
      // must share.
      if (leafDepth_ == 0) leafDepth_ = depth;
      if (leafDepth_ != depth) return Fail("Blätter des Index in verschiedener Tiefe");
    } else if (!Page(left, depth + 1, false)) {
      return false;
    }
    for (int k = 1; k <= count; ++k) {
      const DiskItem item = ItemAt(image_, page, k);
      if (StoredKeyLength(image_, page, k) > image_.KeyLength)
        return Fail("Schlüssel zu lang in Indexseite " + std::to_string(n));
      // previous_ spans page borders: the left subtree comes before item 1, and the subtree of
      // item k between items k and k + 1. Equal keys fail too.
      if (havePrevious_ && item.Key.compare(previous_) <= 0)
        return Fail("Schlüssel nicht in Reihenfolge in Indexseite " + std::to_string(n));
      previous_.assign(item.Key);
      havePrevious_ = true;
      ++result_.Keys;
      if (visitor_) {
        std::string problem;
        if (!visitor_(item.Key, item.DataRef, problem)) return Fail(problem);
      }
      // The left link decided whether this page is a leaf; the child link of each item must agree.
      if (leaf != (item.Child == 0)) return Fail("Indexseite " + std::to_string(n) + " halb Blatt, halb Knoten");
      if (!leaf && !Page(item.Child, depth + 1, false)) return false;
    }
    return true;
  }

  bool FreeChain(const RecordHeader& h) {
    std::int32_t n = h.FirstFree;
    std::int32_t count = 0;
    // The chain ends at -1. Marking the pages passed makes a circle fail at its first repeated
    // page.
    while (n != -1) {
      if (n < 1 || n >= image_.PageCount() || seen_[static_cast<std::size_t>(n)])
        return Fail("Kette der freien Indexseiten beschädigt");
      seen_[static_cast<std::size_t>(n)] = true;
      ++count;
      n = LoadI32(image_.Page(n));
    }
    if (count != h.FreeCount) return Fail("Zahl der freien Indexseiten stimmt nicht");
    result_.FreePages = count;
    return true;
  }

  const IndexImage& image_;
  const IndexKeyVisitor& visitor_;
  IndexImageCheck& result_;
  std::vector<bool> seen_;
  std::string previous_;
  bool havePrevious_ = false;
  int leafDepth_ = 0;
};

}  // namespace

std::int32_t IndexImage::PageCount() const {
  // An incomplete page at the end is not counted: 2.5 page lengths give 2.
  const std::int64_t n = Size / PageLength();
  return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n);
}

RecordHeader IndexImage::Header() const { return UnpackHeader(Data); }

IndexImageCheck CheckIndexImage(const IndexImage& image, const IndexKeyVisitor& visitor) {
  IndexImageCheck result;
  // Must come before Header(), which reads the first bytes of the image.
  if (image.KeyLength < 1 || image.KeyLength > MaxKeyLength || image.Size < image.PageLength()) {
    result.Ok = false;
    result.Problem = "Kopfsatz des Index fehlt";
    return result;
  }
  const RecordHeader h = image.Header();
  if (h.RecordLength != image.PageLength()) {
    result.Ok = false;
    result.Problem = "Seitenlänge des Index falsch";
    return result;
  }
  TreeWalk(image, visitor, result).Run();
  return result;
}

bool ImageContains(const IndexImage& image, std::string_view key, std::int32_t* dataRef) {
  if (image.Size < image.PageLength()) return false;
  std::int32_t n = image.Header().RootPage;
  // The depth limit also ends a descent whose links run in a circle.
  for (int depth = 0; n != 0 && depth < MaxPathDepth; ++depth) {
    // Safe on an unchecked image too: nothing outside the file is read.
    if (n < 1 || n >= image.PageCount()) return false;
    const unsigned char* page = image.Page(n);
    int lo = 1, hi = page[0] <= PageItems ? page[0] : PageItems;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const DiskItem item = ItemAt(image, page, mid);
      const int c = key.compare(item.Key);
      if (c == 0) {
        if (dataRef != nullptr) *dataRef = item.DataRef;
        return true;
      }
      if (c < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    // hi is now the last item below the key, or 0 if there is none. With B, D, F and the key E, D
    // moves lo to 3 and F moves hi to 2, so the search goes on in the child of D. In a leaf that
    // link is 0 and the loop ends.
    n = hi == 0 ? LoadI32(page + 1) : ItemAt(image, page, hi).Child;
  }
  return false;
}

IndexImageCursor::IndexImageCursor(const IndexImage& image) : image_(image) {
  if (image.Size >= image.PageLength()) Descend(image.Header().RootPage);
}

// Down the left edge of the subtree of page: its smallest key comes next.
void IndexImageCursor::Descend(std::int32_t page) {
  // A link outside the file or a path grown too deep ends the descent quietly; the cursor then
  // goes on with the pages already on the path.
  while (page != 0 && depth_ <= MaxPathDepth && page > 0 && page < image_.PageCount()) {
    path_[depth_++] = {page, 0};
    page = LoadI32(image_.Page(page) + 1);
  }
}

// The path keeps, for each open page, the number of items already given out. After an item its
// child subtree is opened at once, so the following call starts with the smallest key there; a
// finished page is dropped and its parent continues.
bool IndexImageCursor::Next(std::string_view& key, std::int32_t& dataRef) {
  while (depth_ > 0) {
    Step& top = path_[depth_ - 1];
    const unsigned char* page = image_.Page(top.page);
    const int count = page[0] <= PageItems ? page[0] : PageItems;
    if (top.item >= count) {
      --depth_;
      continue;
    }
    const DiskItem item = ItemAt(image_, page, ++top.item);
    key = item.Key;
    dataRef = item.DataRef;
    Descend(item.Child);
    return true;
  }
  return false;
}

}  // namespace ZM_STORAGE_ABI

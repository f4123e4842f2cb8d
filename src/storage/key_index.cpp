#include "storage/key_index.h"

#include <cstring>

#include "storage/index_page.h"
#include "storage/page_cache.h"

inline namespace ZM_STORAGE_ABI {
namespace {

void CutKey(const KeyIndex& ix, std::string& key) {
  if (key.size() > ix.KeyLength) key.resize(ix.KeyLength);
}

int CompareKeys(const std::string& k1, const unsigned char* item, std::int32_t r1, bool duplicates) {
  const int len2 = ItemKeyLength(item);
  const auto len1 = static_cast<int>(k1.size());
  const int common = len1 < len2 ? len1 : len2;
  int c = common > 0 ? std::memcmp(k1.data(), ItemKey(item), static_cast<std::size_t>(common)) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (len1 != len2) return len1 < len2 ? -1 : 1;
  if (!duplicates) return 0;
  std::int32_t r2 = ItemDataRef(item);
  return r1 < r2 ? -1 : (r1 > r2 ? 1 : 0);
}

// Order of two items: key, then (with duplicates) the data reference.
int CompareItems(const unsigned char* a, const unsigned char* b, bool duplicates) {
  const int lenA = ItemKeyLength(a);
  const int lenB = ItemKeyLength(b);
  const int common = lenA < lenB ? lenA : lenB;
  int c = common > 0 ? std::memcmp(ItemKey(a), ItemKey(b), static_cast<std::size_t>(common)) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (lenA != lenB) return lenA < lenB ? -1 : 1;
  if (!duplicates) return 0;
  const std::int32_t ra = ItemDataRef(a);
  const std::int32_t rb = ItemDataRef(b);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// The item under the cursor, copied (the page may leave the cache during a
// step).  False when the cursor is before the first item of its page.
bool CopyCursorItem(const unsigned char* page, int itemIndex, unsigned char* copy) {
  if (itemIndex < 1 || itemIndex > ItemCount(page)) return false;
  std::memcpy(copy, Item(page, itemIndex), ItemSize);
  return true;
}

// A step must move on in key order; a walk that comes back to a key it has
// passed runs through pages twice (links that join up) and would not end.
void CheckStepOrder(const KeyIndex& ix, const unsigned char* item, const unsigned char* before, int direction) {
  const int c = CompareItems(item, before, ix.AllowDuplicates) * direction;
  // Equal means equal in key and, with duplicates, in DataRef too: two such
  // entries never stand in a sound index.
  if (c <= 0) StoreFatalWith(ErrDamagedIndex);
}

// Binary search of one page.  Returns whether equality was met (at K); R is
// the item whose child leads on (0: LeftChild).
bool SearchPage(const unsigned char* page, const std::string& key, std::int32_t dataRef, bool duplicates, int& R,
                int& K) {
  int L = 1;
  R = ItemCount(page);
  K = 0;
  if (R == 0) return false;
  do {
    K = (L + R) / 2;
    int c = CompareKeys(key, Item(page, K), dataRef, duplicates);
    if (c <= 0) R = K - 1;
    if (c >= 0) L = K + 1;
  } while (R >= L);
  return L - R > 1;
}

void ReturnItem(const unsigned char* item, std::int32_t& dataRef, std::string& key) {
  dataRef = ItemDataRef(item);
  key.assign(reinterpret_cast<const char*>(ItemKey(item)), static_cast<std::size_t>(ItemKeyLength(item)));
}

// One more level on the cursor path; a path deeper than it can hold means
// the links of the file run in a circle.
PathEntry& PushPath(KeyIndex& ix, std::int32_t page, std::int32_t itemIndex) {
  if (ix.Path.PathDepth >= MaxPathDepth) StoreFatalWith(ErrDamagedIndex);
  PathEntry& e = ix.Path.Entries[++ix.Path.PathDepth];
  e.PageNumber = page;
  e.ItemIndex = itemIndex;
  return e;
}

void CheckLevel(int level) {
  if (level > MaxPathDepth) StoreFatalWith(ErrDamagedIndex);
}

// Returns whether the key was found.
bool CoreSearch(KeyIndex& ix, std::int32_t& dataRef, std::string& key) {
  CutKey(ix, key);
  StoreOk = false;
  IndexPath& path = ix.Path;
  path.PathDepth = 0;
  std::int32_t next = ix.Root;
  bool found = false;
  while (next != 0 && !found) {
    PathEntry& e = PushPath(ix, next, 0);
    const unsigned char* page = FetchPage(ix, next).Page;
    int R, K;
    if (SearchPage(page, key, 0, ix.AllowDuplicates, R, K)) {
      dataRef = ItemDataRef(Item(page, K));
      R = K;
      found = true;
      StoreOk = true;
    }
    next = ChildOf(page, R);
    e.ItemIndex = R;
  }
  if (!found && path.PathDepth > 0) {
    while (path.PathDepth > 1 && path.Entries[path.PathDepth].ItemIndex == 0) --path.PathDepth;
    if (path.Entries[path.PathDepth].ItemIndex == 0) path.PathDepth = 0;
  }
  return found;
}

// State of one insert or remove.
struct TreeChange {
  KeyIndex& ix;
  const std::string& key;
  std::int32_t dataRef;
  bool passing = false;                  // insert: an item is handed up
  unsigned char passed[ItemSize] = {};   // the item handed up
  unsigned char median[ItemSize] = {};   // the middle item of a split
  bool underflow = false;                // remove: a page was left with 9 items
};

// p is full and the item goes after its last one: when the left sibling b
// has room, up to 10 items of p move over to b through the separator in the
// parent (as a borrow when removing), so p takes the item without a split.
// Keys that arrive in order then leave full pages behind them instead of
// half-full ones.  Returns how many items moved (0: none).
int ShiftToLeftSibling(KeyIndex& ix, std::int32_t p, std::int32_t parent, int s) {
  if (parent == 0 || s < 1) return 0;
  CacheSlot& parentSlot = FetchPage(ix, parent);
  if (s > ItemCount(parentSlot.Page) || ItemChild(Item(parentSlot.Page, s)) != p) StoreFatalWith(ErrDamagedIndex);
  const std::int32_t b = ChildOf(parentSlot.Page, s - 1);
  CacheSlot& bSlot = FetchPage(ix, b);
  const int bCount = ItemCount(bSlot.Page);
  const int room = PageItems - bCount;
  if (room < 1) return 0;
  const int m = room < MinPageItems ? room : MinPageItems;
  // The three were used last: fetching them again keeps them all cached.
  CacheSlot& pp = FetchPage(ix, parent);
  CacheSlot& bp = FetchPage(ix, b);
  CacheSlot& ap = FetchPage(ix, p);
  if (ItemCount(ap.Page) != PageItems) StoreFatalWith(ErrDamagedIndex);
  unsigned char* separator = Item(pp.Page, s);
  std::memcpy(Item(bp.Page, bCount + 1), separator, ItemSize);
  SetItemChild(Item(bp.Page, bCount + 1), LeftChild(ap.Page));
  MoveItems(bp.Page, bCount + 2, ap.Page, 1, m - 1);
  const std::int32_t mChild = ItemChild(Item(ap.Page, m));
  std::memcpy(separator, Item(ap.Page, m), ItemSize);
  SetItemChild(separator, p);
  SetLeftChild(ap.Page, mChild);
  MoveItems(ap.Page, 1, ap.Page, m + 1, PageItems - m);
  SetItemCount(bp.Page, bCount + m);
  SetItemCount(ap.Page, PageItems - m);
  MarkPageDirty(pp);
  MarkPageDirty(bp);
  MarkPageDirty(ap);
  return m;
}

// parent and s: the page and item through which p was reached (0, 0 for
// the root).
void InsertInto(TreeChange& op, std::int32_t p, int level, std::int32_t parent, int s) {
  KeyIndex& ix = op.ix;
  if (p == 0) {
    SetItem(op.passed, op.dataRef, 0, op.key);
    op.passing = true;
    return;
  }
  CheckLevel(level);
  int R, K;
  {
    const unsigned char* page = FetchPage(ix, p).Page;
    if (SearchPage(page, op.key, op.dataRef, ix.AllowDuplicates, R, K)) {
      StoreOk = false;
      op.passing = false;
      return;
    }
    InsertInto(op, ChildOf(page, R), level + 1, p, R);
  }
  if (!op.passing) return;
  if (R == PageItems) R -= ShiftToLeftSibling(ix, p, parent, s);
  CacheSlot& slot = FetchPage(ix, p);
  unsigned char* page = slot.Page;
  const int count = ItemCount(page);
  if (count < PageItems) {
    MoveItems(page, R + 2, page, R + 1, count - R);
    std::memcpy(Item(page, R + 1), op.passed, ItemSize);
    SetItemCount(page, count + 1);
    op.passing = false;
  } else {
    // 21 items in order: the 20 of p with the passed item at R + 1.  Items
    // 1-10 stay in p, item 11 goes up, items 12-21 move to q.
    std::int32_t q;
    CacheSlot& qSlot = AllocatePage(ix, q);
    unsigned char* qPage = qSlot.Page;
    if (R < MinPageItems) {
      std::memcpy(op.median, Item(page, MinPageItems), ItemSize);
      MoveItems(qPage, 1, page, MinPageItems + 1, MinPageItems);
      MoveItems(page, R + 2, page, R + 1, MinPageItems - 1 - R);
      std::memcpy(Item(page, R + 1), op.passed, ItemSize);
    } else if (R == MinPageItems) {
      std::memcpy(op.median, op.passed, ItemSize);
      MoveItems(qPage, 1, page, MinPageItems + 1, MinPageItems);
    } else {
      std::memcpy(op.median, Item(page, MinPageItems + 1), ItemSize);
      const int before = R - (MinPageItems + 1);  // old items 12 .. R
      MoveItems(qPage, 1, page, MinPageItems + 2, before);
      std::memcpy(Item(qPage, before + 1), op.passed, ItemSize);
      MoveItems(qPage, before + 2, page, R + 1, PageItems - R);
    }
    SetLeftChild(qPage, ItemChild(op.median));
    SetItemChild(op.median, q);
    SetItemCount(page, MinPageItems);
    SetItemCount(qPage, MinPageItems);
    MarkPageDirty(qSlot);
    std::memcpy(op.passed, op.median, ItemSize);
  }
  MarkPageDirty(slot);
}

// a, reached through item s of p (0: LeftChild), has 9 items: borrow from a
// sibling or merge with it.
void Rebalance(TreeChange& op, std::int32_t p, std::int32_t a, int s) {
  KeyIndex& ix = op.ix;
  CacheSlot& pSlot = FetchPage(ix, p);
  CacheSlot& aSlot = FetchPage(ix, a);
  unsigned char* pp = pSlot.Page;
  unsigned char* ap = aSlot.Page;
  // Only a non-root page that came to disk with fewer than 10 items gets
  // here with another count.
  if (ItemCount(ap) != MinPageItems - 1 || ItemCount(pp) < 1) StoreFatalWith(ErrDamagedIndex);
  const int pCount = ItemCount(pp);
  if (s < pCount) {
    // Right sibling b.
    ++s;
    std::int32_t b = ItemChild(Item(pp, s));
    CacheSlot& bSlot = FetchPage(ix, b);
    unsigned char* bp = bSlot.Page;
    const int bCount = ItemCount(bp);
    if (bCount < MinPageItems) StoreFatalWith(ErrDamagedIndex);
    const int m = (bCount - (MinPageItems - 1)) / 2;
    std::memcpy(Item(ap, MinPageItems), Item(pp, s), ItemSize);
    SetItemChild(Item(ap, MinPageItems), LeftChild(bp));
    if (m > 0) {
      MoveItems(ap, MinPageItems + 1, bp, 1, m - 1);
      std::int32_t mChild = ItemChild(Item(bp, m));
      std::memcpy(Item(pp, s), Item(bp, m), ItemSize);
      SetItemChild(Item(pp, s), b);
      SetLeftChild(bp, mChild);
      MoveItems(bp, 1, bp, m + 1, bCount - m);
      SetItemCount(bp, bCount - m);
      SetItemCount(ap, MinPageItems - 1 + m);
      op.underflow = false;
      MarkPageDirty(bSlot);
    } else {
      MoveItems(ap, MinPageItems + 1, bp, 1, MinPageItems);
      MoveItems(pp, s, pp, s + 1, pCount - s);
      SetItemCount(ap, PageItems);
      SetItemCount(pp, pCount - 1);
      ReleasePage(bSlot);
      op.underflow = pCount - 1 < MinPageItems;
    }
    MarkPageDirty(aSlot);
  } else {
    // a is the last child: left sibling b.
    std::int32_t b = ChildOf(pp, s - 1);
    CacheSlot& bSlot = FetchPage(ix, b);
    unsigned char* bp = bSlot.Page;
    const int bCount = ItemCount(bp);
    if (bCount < MinPageItems) StoreFatalWith(ErrDamagedIndex);
    int n = bCount + 1;
    const int m = (n - MinPageItems) / 2;
    if (m > 0) {
      MoveItems(ap, 1 + m, ap, 1, MinPageItems - 1);
      std::memcpy(Item(ap, m), Item(pp, s), ItemSize);
      SetItemChild(Item(ap, m), LeftChild(ap));
      n -= m;
      MoveItems(ap, 1, bp, n + 1, m - 1);
      SetLeftChild(ap, ItemChild(Item(bp, n)));
      std::memcpy(Item(pp, s), Item(bp, n), ItemSize);
      SetItemChild(Item(pp, s), a);
      SetItemCount(bp, n - 1);
      SetItemCount(ap, MinPageItems - 1 + m);
      op.underflow = false;
      MarkPageDirty(aSlot);
      MarkPageDirty(bSlot);  // b lost items: it must reach the file too
    } else {
      std::memcpy(Item(bp, MinPageItems + 1), Item(pp, s), ItemSize);
      SetItemChild(Item(bp, MinPageItems + 1), LeftChild(ap));
      MoveItems(bp, MinPageItems + 2, ap, 1, MinPageItems - 1);
      SetItemCount(bp, PageItems);
      SetItemCount(pp, pCount - 1);
      ReleasePage(aSlot);
      op.underflow = pCount - 1 < MinPageItems;
      MarkPageDirty(bSlot);
    }
  }
  MarkPageDirty(pSlot);
}

// Replaces item K of p by the greatest entry of the subtree q (its
// predecessor) and takes that entry out of its leaf.
void TakeLast(TreeChange& op, std::int32_t q, std::int32_t p, int K, int level) {
  KeyIndex& ix = op.ix;
  CheckLevel(level);
  const unsigned char* qPage = FetchPage(ix, q).Page;
  const int n = ItemCount(qPage);
  if (n < 1) StoreFatalWith(ErrDamagedIndex);
  std::int32_t y = ItemChild(Item(qPage, n));
  if (y != 0) {
    TakeLast(op, y, p, K, level + 1);
    if (op.underflow) Rebalance(op, q, y, n);
    return;
  }
  CacheSlot& pSlot = FetchPage(ix, p);
  CacheSlot& qSlot = FetchPage(ix, q);
  unsigned char* last = Item(qSlot.Page, n);
  unsigned char* target = Item(pSlot.Page, K);
  SetItemChild(last, ItemChild(target));
  std::memmove(target, last, ItemSize);
  SetItemCount(qSlot.Page, n - 1);
  op.underflow = n - 1 < MinPageItems;
  MarkPageDirty(pSlot);
  MarkPageDirty(qSlot);
}

void RemoveFrom(TreeChange& op, std::int32_t p, int level, std::int32_t& dataRef) {
  KeyIndex& ix = op.ix;
  if (p == 0) {
    StoreOk = false;
    op.underflow = false;
    return;
  }
  CheckLevel(level);
  CacheSlot& slot = FetchPage(ix, p);
  unsigned char* page = slot.Page;
  int R, K;
  bool equal = SearchPage(page, op.key, op.dataRef, ix.AllowDuplicates, R, K);
  std::int32_t x = ChildOf(page, R);
  if (equal) {
    dataRef = ItemDataRef(Item(page, K));
    if (x == 0) {
      const int count = ItemCount(page);
      MoveItems(page, K, page, K + 1, count - K);
      SetItemCount(page, count - 1);
      op.underflow = count - 1 < MinPageItems;
      MarkPageDirty(slot);
    } else {
      TakeLast(op, x, p, K, level + 1);
      if (op.underflow) Rebalance(op, p, x, R);
    }
  } else {
    RemoveFrom(op, x, level + 1, dataRef);
    if (op.underflow) Rebalance(op, p, x, R);
  }
}

void ClearIndex(KeyIndex& ix) {
  ForgetIndexPages(ix);
  ix.AllowDuplicates = false;
  ix.KeyLength = 0;
  ix.Root = 0;
  ix.Path = IndexPath{};
}

}  // namespace

void CreateKeyIndex(KeyIndex& ix, std::string_view name, std::uint8_t keyLength, bool allowDuplicates) {
  ClearIndex(ix);
  ix.File = platform::FileHandle{};
  ix.Name.assign(name);
  ix.Header = RecordHeader{0, 0, 0, 0};
  ix.RecordCount = 0;
  ix.ReadOnly = false;
  ix.KeyLength = keyLength;
  const auto pageLength = static_cast<std::uint16_t>(ix.PageLength());
  StoreError = static_cast<std::uint16_t>(platform::CreateFile(name, ix.File));
  if (StoreError == 0 && keyLength > MaxKeyLength) StoreError = ErrKeyTooLong;
  CheckStore(ix, 0);
  ix.Header = RecordHeader{-1, 0, 0, pageLength};
  WriteHeader(ix);
  ix.RecordCount = 1;
  StoreOk = true;
  ix.AllowDuplicates = allowDuplicates;
}

void OpenKeyIndex(KeyIndex& ix, std::string_view name, std::uint8_t keyLength, bool allowDuplicates,
                  OpenMode mode) {
  ClearIndex(ix);
  ix.File = platform::FileHandle{};
  ix.Name.assign(name);
  ix.Header = RecordHeader{0, 0, 0, 0};
  ix.RecordCount = 0;
  ix.ReadOnly = mode == OpenMode::ReadOnly;
  ix.KeyLength = keyLength;
  const auto pageLength = static_cast<std::uint16_t>(ix.PageLength());
  StoreError = static_cast<std::uint16_t>(ix.ReadOnly ? platform::OpenFileForReading(name, ix.File)
                                                      : platform::OpenFile(name, ix.File));
  StoreOk = StoreError == 0;
  if (!StoreOk) return;
  if (keyLength > MaxKeyLength) StoreFatalWith(ErrKeyTooLong);
  ReadHeader(ix, pageLength, ErrIndexPageLength);
  ix.AllowDuplicates = allowDuplicates;
  ix.Root = ix.Header.RootPage;
  ix.Path.PathDepth = 0;
}

void CloseKeyIndex(KeyIndex& ix) {
  DropIndexPages(ix);
  CloseRecordFile(ix);
}

void FlushKeyIndex(KeyIndex& ix) {
  DropIndexPages(ix);
  FlushRecordFile(ix);
}

void SaveKeyIndex(KeyIndex& ix, bool commit) {
  WriteIndexPages(ix);
  SaveRecordFile(ix, commit);
}

void IndexFind(KeyIndex& ix, std::int32_t& dataRef, std::string& key) {
  if (CoreSearch(ix, dataRef, key) || !ix.AllowDuplicates) return;
  // With duplicates the search stops before the first entry of an equal key.
  char wanted[MaxKeyLength];
  const std::size_t wantedLength = key.size();
  std::memcpy(wanted, key.data(), wantedLength);
  IndexNext(ix, dataRef, key);
  StoreOk = StoreOk && key.size() == wantedLength && std::memcmp(key.data(), wanted, wantedLength) == 0;
}

void IndexSearch(KeyIndex& ix, std::int32_t& dataRef, std::string& key) {
  if (!CoreSearch(ix, dataRef, key)) IndexNext(ix, dataRef, key);
}

void IndexNext(KeyIndex& ix, std::int32_t& dataRef, std::string& key) {
  IndexPath& path = ix.Path;
  std::int32_t next;
  const unsigned char* page = nullptr;
  unsigned char before[ItemSize];
  bool hadItem = false;
  if (path.PathDepth == 0) {
    next = ix.Root;
  } else {
    PathEntry& e = path.Entries[path.PathDepth];
    page = FetchPage(ix, e.PageNumber).Page;
    hadItem = CopyCursorItem(page, e.ItemIndex, before);
    next = ChildOf(page, e.ItemIndex);
  }
  while (next != 0) {
    PushPath(ix, next, 0);
    page = FetchPage(ix, next).Page;
    next = LeftChild(page);
  }
  if (path.PathDepth > 0) {
    while (path.PathDepth > 1 && path.Entries[path.PathDepth].ItemIndex >= ItemCount(page)) {
      --path.PathDepth;
      page = FetchPage(ix, path.Entries[path.PathDepth].PageNumber).Page;
    }
    PathEntry& e = path.Entries[path.PathDepth];
    if (e.ItemIndex < ItemCount(page)) {
      ++e.ItemIndex;
      if (hadItem) CheckStepOrder(ix, Item(page, e.ItemIndex), before, 1);
      ReturnItem(Item(page, e.ItemIndex), dataRef, key);
    } else {
      path.PathDepth = 0;
    }
  }
  StoreOk = path.PathDepth != 0;
}

void IndexPrev(KeyIndex& ix, std::int32_t& dataRef, std::string& key) {
  IndexPath& path = ix.Path;
  std::int32_t next;
  const unsigned char* page = nullptr;
  unsigned char before[ItemSize];
  bool hadItem = false;
  if (path.PathDepth == 0) {
    next = ix.Root;
  } else {
    PathEntry& e = path.Entries[path.PathDepth];
    page = FetchPage(ix, e.PageNumber).Page;
    hadItem = CopyCursorItem(page, e.ItemIndex, before);
    if (e.ItemIndex > 0) --e.ItemIndex;
    next = ChildOf(page, e.ItemIndex);
  }
  while (next != 0) {
    page = FetchPage(ix, next).Page;
    const int count = ItemCount(page);
    PushPath(ix, next, count);
    next = ChildOf(page, count);
  }
  if (path.PathDepth > 0) {
    while (path.PathDepth > 1 && path.Entries[path.PathDepth].ItemIndex == 0) {
      --path.PathDepth;
      page = FetchPage(ix, path.Entries[path.PathDepth].PageNumber).Page;
    }
    PathEntry& e = path.Entries[path.PathDepth];
    if (e.ItemIndex > 0 && e.ItemIndex <= ItemCount(page)) {
      if (hadItem) CheckStepOrder(ix, Item(page, e.ItemIndex), before, -1);
      ReturnItem(Item(page, e.ItemIndex), dataRef, key);
    } else {
      path.PathDepth = 0;
    }
  }
  StoreOk = path.PathDepth != 0;
}

void IndexRewind(KeyIndex& ix) { ix.Path.PathDepth = 0; }

double IndexCursorPosition(KeyIndex& ix) {
  const IndexPath& path = ix.Path;
  if (path.PathDepth < 1 || path.PathDepth > MaxPathDepth) return 0;
  double position = 0;
  double share = 1;
  for (int level = 1; level <= path.PathDepth; ++level) {
    const PathEntry& e = path.Entries[level];
    const int count = ItemCount(FetchPage(ix, e.PageNumber).Page);
    const int index = e.ItemIndex < 0 ? 0 : (e.ItemIndex > count ? count : e.ItemIndex);
    share /= count + 1;
    position += share * index;
  }
  return position;
}

int IndexCursorCompare(KeyIndex& ix, std::string_view key, std::int32_t& dataRef) {
  const IndexPath& path = ix.Path;
  if (path.PathDepth < 1 || path.PathDepth > MaxPathDepth) return kCursorNotPositioned;
  const PathEntry& e = path.Entries[path.PathDepth];
  const unsigned char* page = FetchPage(ix, e.PageNumber).Page;
  if (e.ItemIndex < 1 || e.ItemIndex > ItemCount(page)) return kCursorNotPositioned;
  const unsigned char* item = Item(page, e.ItemIndex);
  const auto length = static_cast<std::size_t>(ItemKeyLength(item));
  const std::size_t common = length < key.size() ? length : key.size();
  int c = common > 0 ? std::memcmp(ItemKey(item), key.data(), common) : 0;
  if (c == 0 && length != key.size()) c = length < key.size() ? -1 : 1;
  if (c == 0) dataRef = ItemDataRef(item);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void IndexInsert(KeyIndex& ix, std::int32_t dataRef, std::string& key) {
  CutKey(ix, key);
  StoreOk = true;
  TreeChange op{ix, key, dataRef};
  InsertInto(op, ix.Root, 1, 0, 0);
  if (op.passing) {
    std::int32_t old = ix.Root;
    CacheSlot& slot = AllocatePage(ix, ix.Root);
    SetItemCount(slot.Page, 1);
    SetLeftChild(slot.Page, old);
    std::memcpy(Item(slot.Page, 1), op.passed, ItemSize);
    MarkPageDirty(slot);
  }
  ix.Path.PathDepth = 0;
}

void IndexRemove(KeyIndex& ix, std::int32_t& dataRef, std::string& key) {
  CutKey(ix, key);
  StoreOk = true;
  TreeChange op{ix, key, dataRef};
  RemoveFrom(op, ix.Root, 1, dataRef);
  if (op.underflow) {
    CacheSlot& root = FetchPage(ix, ix.Root);
    if (ItemCount(root.Page) == 0) {
      ix.Root = LeftChild(root.Page);
      ReleasePage(root);
    }
  }
  ix.Path.PathDepth = 0;
}

}  // namespace ZM_STORAGE_ABI

// Index files: page cache, key search, stepping, insertion with page splits and removal with
// borrowing and merging. Every page read from disk is checked before it is used, so a damaged file
// ends through EngineFail instead of leading the algorithms out of their arrays.
#include "letters/index_file.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "letters/engine_fail.hpp"

namespace letters {

namespace {

using Item = std::array<std::uint8_t, ItemSize>;

// ---- page image access (1-based item numbers) ----

int Used(const std::uint8_t* page) { return static_cast<std::int8_t>(page[PageUsedAt]); }
void SetUsed(std::uint8_t* page, int n) { page[PageUsedAt] = static_cast<std::uint8_t>(n); }
std::int32_t LeftChild(const std::uint8_t* page) { return GetInt32(page + PageLeftChildAt); }
void SetLeftChild(std::uint8_t* page, std::int32_t child) { PutInt32(page + PageLeftChildAt, child); }

std::uint8_t* ItemAt(std::uint8_t* page, int i) {
  if (i < 1 || i > PageItems) EngineFailWith(StatusDamagedPage);   // never leave the image
  return page + PageItemsAt + (i - 1) * ItemSize;
}
std::int32_t RefOf(const std::uint8_t* item) { return GetInt32(item + ItemRefAt); }
std::int32_t ChildOfItem(const std::uint8_t* item) { return GetInt32(item + ItemChildAt); }
void SetChild(std::uint8_t* item, std::int32_t child) { PutInt32(item + ItemChildAt, child); }
std::string_view KeyOf(const std::uint8_t* item) {
  const int len = std::min<int>(item[ItemKeyAt], MaxKeyLength);
  return {reinterpret_cast<const char*>(item + ItemKeyAt + 1), static_cast<std::size_t>(len)};
}
// The subtree right of item i; i = 0 is the one left of item 1.
std::int32_t ChildAt(std::uint8_t* page, int i) { return i == 0 ? LeftChild(page) : ChildOfItem(ItemAt(page, i)); }

void CopyItem(std::uint8_t* to, const std::uint8_t* from) { std::memmove(to, from, ItemSize); }

Item MakeItem(std::int32_t ref, std::int32_t child, std::string_view key) {
  Item item{};
  PutInt32(item.data() + ItemRefAt, ref);
  PutInt32(item.data() + ItemChildAt, child);
  item[ItemKeyAt] = static_cast<std::uint8_t>(key.size());
  std::memcpy(item.data() + ItemKeyAt + 1, key.data(), key.size());
  return item;
}

// Unsigned byte order; a prefix is smaller.
int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n > 0) {
    const int c = std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

struct Bisection {
  int lo = 0, hi = 0, m = 0;
  bool found() const { return lo - hi > 1; }
};

// Binary search over items 1 … UsedItems; afterwards hi is the greatest item below the key
// (0: none), and on a hit m is the equal item with lo - hi = 2.
Bisection Bisect(std::uint8_t* page, std::string_view key) {
  Bisection b{1, Used(page), 0};
  do {
    b.m = (b.lo + b.hi) / 2;
    const int c = CompareKeys(key, KeyOf(ItemAt(page, b.m)));
    if (c <= 0) b.hi = b.m - 1;
    if (c >= 0) b.lo = b.m + 1;
  } while (b.hi >= b.lo);
  return b;
}

// ---- packing for key lengths below 45 ----

void Pack(std::uint8_t* image, int k) {
  if (k >= MaxKeyLength) return;
  const int size = PackedItemSize(k);
  for (int i = 1; i <= PageItems; ++i)
    std::memmove(image + PageItemsAt + size * (i - 1), image + PageItemsAt + ItemSize * (i - 1),
                 static_cast<std::size_t>(size));
}

void Unpack(std::uint8_t* image, int k) {
  if (k >= MaxKeyLength) return;
  const int size = PackedItemSize(k);
  for (int i = PageItems; i >= 1; --i)
    std::memmove(image + PageItemsAt + ItemSize * (i - 1), image + PageItemsAt + size * (i - 1),
                 static_cast<std::size_t>(size));
}

// ---- the page cache ----

bool PageInFile(const IndexFile& index, std::int32_t page) {
  return page >= 1 && page < index.file.RecordCount && page <= MaxPageNumber;
}

// A page as read from disk must be usable by every algorithm below.
bool PageSound(const IndexFile& index, std::uint8_t* image) {
  const int used = Used(image);
  if (used < 1 || used > PageItems) return false;
  const bool leaf = LeftChild(image) == 0;
  if (!leaf && !PageInFile(index, LeftChild(image))) return false;
  std::string_view previous;
  for (int i = 1; i <= used; ++i) {
    const std::uint8_t* item = ItemAt(image, i);
    if (item[ItemKeyAt] > index.KeyLength) return false;
    const std::int32_t child = ChildOfItem(item);
    if ((child == 0) != leaf || (!leaf && !PageInFile(index, child))) return false;
    if (i > 1 && CompareKeys(previous, KeyOf(item)) >= 0) return false;
    previous = KeyOf(item);
  }
  return true;
}

void MakeMostRecent(int slot) {
  auto& order = Engine().CacheOrder;
  auto at = std::find(order.begin(), order.end(), slot);
  std::rotate(at, at + 1, order.end());
}

// Writes a dirty slot back to its owner's file.
void WriteBack(CacheEntry& entry) {
  if (!entry.dirty || entry.owner == nullptr) return;
  Pack(entry.image.data(), entry.owner->KeyLength);
  RecordWrite(entry.owner->file, entry.page, entry.image.data());
  entry.dirty = false;
}

CacheEntry& GetPage(IndexFile& index, std::int32_t page) {
  EngineState& e = Engine();
  for (int slot = 0; slot < CacheSlots; ++slot) {
    CacheEntry& entry = e.PageCache[static_cast<std::size_t>(slot)];
    if (entry.owner == &index && entry.page == page) {
      MakeMostRecent(slot);
      return entry;
    }
  }
  if (!PageInFile(index, page)) EngineFailIn(index.file, StatusDamagedPage);
  const int slot = e.CacheOrder[0];
  CacheEntry& entry = e.PageCache[static_cast<std::size_t>(slot)];
  WriteBack(entry);
  entry.owner = nullptr;
  entry.dirty = false;
  RecordRead(index.file, page, entry.image.data());
  Unpack(entry.image.data(), index.KeyLength);
  if (!PageSound(index, entry.image.data())) EngineFailIn(index.file, StatusDamagedPage);
  entry.owner = &index;
  entry.page = page;
  MakeMostRecent(slot);
  return entry;
}

// A fresh page; the caller fills the image (the rest keeps what the slot held). A page at the end
// of the file is written at once, so that growing the file (which a full disk refuses) never
// comes after pages that point to it were rewritten.
CacheEntry& NewPage(IndexFile& index) {
  EngineState& e = Engine();
  const int slot = e.CacheOrder[0];
  CacheEntry& entry = e.PageCache[static_cast<std::size_t>(slot)];
  WriteBack(entry);
  entry.owner = nullptr;
  entry.dirty = false;
  RecordFile& file = index.file;
  if (file.FreeHead == NoRecord && file.RecordCount > MaxPageNumber) EngineFailIn(file, StatusIndexFull);
  const std::int32_t page = RecordAllocate(file);
  if (page > MaxPageNumber) EngineFailIn(file, StatusDamagedTree);
  if (page == file.RecordCount - 1 && file.FreeHead == NoRecord) RecordFileGrow(file, page);
  entry.page = page;
  entry.owner = &index;
  MakeMostRecent(slot);
  return entry;
}

void FreePage(CacheEntry& entry) {
  RecordRelease(entry.owner->file, entry.page);
  entry.owner = nullptr;
  entry.dirty = false;
}

void CutKey(const IndexFile& index, std::string& key) {
  if (key.size() > index.KeyLength) key.resize(index.KeyLength);
}

PositionEntry& Push(IndexFile& index, std::int32_t page, std::int32_t item) {
  if (index.PositionDepth >= MaxDepth) EngineFailIn(index.file, StatusDamagedTree);
  PositionEntry& top = index.PositionStack[static_cast<std::size_t>(index.PositionDepth++)];
  top = {page, item};
  return top;
}

PositionEntry& Top(IndexFile& index) { return index.PositionStack[static_cast<std::size_t>(index.PositionDepth - 1)]; }

void Deliver(std::uint8_t* item, std::int32_t& ref, std::string& key) {
  key = std::string(KeyOf(item));
  ref = RefOf(item);
}

// The descent shared by IndexFind and IndexSearch. Not found: the position marks the greatest
// smaller key, or none.
void KeySearch(IndexFile& index, std::int32_t& ref, std::string& key) {
  CutKey(index, key);
  EngineState& e = Engine();
  e.EngineOk = false;
  index.PositionDepth = 0;
  std::int32_t r = index.root;
  while (r != 0 && !e.EngineOk) {
    PositionEntry& top = Push(index, r, 0);
    std::uint8_t* page = GetPage(index, r).image.data();
    Bisection b = Bisect(page, key);
    if (b.found()) {
      ref = RefOf(ItemAt(page, b.m));
      b.hi = b.m;
      e.EngineOk = true;
    }
    r = ChildAt(page, b.hi);
    top.index = b.hi;
  }
  if (!e.EngineOk && index.PositionDepth > 0) {
    while (index.PositionDepth > 1 && Top(index).index == 0) index.PositionDepth -= 1;
    if (Top(index).index == 0) index.PositionDepth = 0;
  }
}

// ---- insertion ----

struct Inserter {
  IndexFile& index;
  std::string_view key;
  std::int32_t ref;
  Item rising{};        // the item still to be placed one level up
  bool rises = false;

  void Place(std::int32_t r, int level) {
    if (r == 0) {
      rises = true;
      rising = MakeItem(ref, 0, key);
      return;
    }
    if (level > MaxDepth) EngineFailIn(index.file, StatusDamagedTree);
    std::uint8_t* page = GetPage(index, r).image.data();
    const Bisection b = Bisect(page, key);
    if (b.found()) {
      Engine().EngineOk = false;
      rises = false;
      return;
    }
    Place(ChildAt(page, b.hi), level + 1);
    if (rises) InsertIntoPage(r, b.hi);
  }

  // Places the rising item after item h of page r, splitting a full page.
  void InsertIntoPage(std::int32_t r, int h) {
    CacheEntry& p = GetPage(index, r);
    std::uint8_t* page = p.image.data();
    const int used = Used(page);
    if (used < PageItems) {
      SetUsed(page, used + 1);
      for (int i = used; i >= h + 1; --i) CopyItem(ItemAt(page, i + 1), ItemAt(page, i));
      CopyItem(ItemAt(page, h + 1), rising.data());
      rises = false;
    } else {
      Split(page, h);
    }
    p.dirty = true;
  }

  // The first 10 of the 21 items stay, the 11th rises, the last 10 go to a new page.
  void Split(std::uint8_t* page, int h) {
    CacheEntry& q = NewPage(index);
    std::uint8_t* right = q.image.data();
    Item middle{};
    if (h <= PageOrder) {
      if (h == PageOrder) {
        middle = rising;
      } else {
        std::memcpy(middle.data(), ItemAt(page, PageOrder), ItemSize);
        for (int i = PageOrder - 1; i >= h + 1; --i) CopyItem(ItemAt(page, i + 1), ItemAt(page, i));
        CopyItem(ItemAt(page, h + 1), rising.data());
      }
      for (int i = 1; i <= PageOrder; ++i) CopyItem(ItemAt(right, i), ItemAt(page, PageOrder + i));
    } else {
      h -= PageOrder;
      std::memcpy(middle.data(), ItemAt(page, PageOrder + 1), ItemSize);
      for (int i = 1; i <= h - 1; ++i) CopyItem(ItemAt(right, i), ItemAt(page, i + PageOrder + 1));
      CopyItem(ItemAt(right, h), rising.data());
      for (int i = h + 1; i <= PageOrder; ++i) CopyItem(ItemAt(right, i), ItemAt(page, i + PageOrder));
    }
    SetUsed(page, PageOrder);
    SetUsed(right, PageOrder);
    SetLeftChild(right, ChildOfItem(middle.data()));
    SetChild(middle.data(), q.page);
    rising = middle;
    q.dirty = true;
  }
};

// ---- removal ----

struct Remover {
  IndexFile& index;
  std::string_view key;
  std::int32_t& ref;
  bool tooSmall = false;   // the page just changed fell below 10 items

  void RequireFilled(std::uint8_t* page) {
    if (Used(page) < PageOrder) EngineFailIn(index.file, StatusDamagedPage);
  }

  void Remove(std::int32_t r, int level) {
    if (r == 0) {
      Engine().EngineOk = false;
      tooSmall = false;
      return;
    }
    if (level > MaxDepth) EngineFailIn(index.file, StatusDamagedTree);
    CacheEntry& p = GetPage(index, r);
    std::uint8_t* page = p.image.data();
    if (r != index.root) RequireFilled(page);
    const Bisection b = Bisect(page, key);
    const std::int32_t x = ChildAt(page, b.hi);
    if (b.found()) {
      ref = RefOf(ItemAt(page, b.m));
      if (x == 0) {
        const int used = Used(page) - 1;
        SetUsed(page, used);
        tooSmall = used < PageOrder;
        for (int i = b.m; i <= used; ++i) CopyItem(ItemAt(page, i), ItemAt(page, i + 1));
        p.dirty = true;
      } else {
        Replace(x, level + 1, r, b.m);
        if (tooSmall) Underflow(r, x, b.hi);
      }
    } else {
      Remove(x, level + 1);
      if (tooSmall) Underflow(r, x, b.hi);
    }
  }

  // Brings the greatest key of subtree s up into item m of page r.
  void Replace(std::int32_t s, int level, std::int32_t r, int m) {
    if (level > MaxDepth) EngineFailIn(index.file, StatusDamagedTree);
    CacheEntry& sEntry = GetPage(index, s);
    std::uint8_t* sPage = sEntry.image.data();
    RequireFilled(sPage);
    const int count = Used(sPage);
    const std::int32_t y = ChildOfItem(ItemAt(sPage, count));
    if (y != 0) {
      Replace(y, level + 1, r, m);
      if (tooSmall) Underflow(s, y, count);
    } else {
      CacheEntry& p = GetPage(index, r);
      std::uint8_t* last = ItemAt(sPage, count);
      SetChild(last, ChildOfItem(ItemAt(p.image.data(), m)));
      CopyItem(ItemAt(p.image.data(), m), last);
      SetUsed(sPage, count - 1);
      tooSmall = count - 1 < PageOrder;
      p.dirty = true;
      sEntry.dirty = true;
    }
  }

  // Page x, right of item c of page p (c = 0: its left child), holds 9 items: borrow from a
  // neighbour (the right one whenever there is one) or merge with it.
  void Underflow(std::int32_t p, std::int32_t x, int c) {
    CacheEntry& aEntry = GetPage(index, p);
    CacheEntry& bEntry = GetPage(index, x);
    std::uint8_t* a = aEntry.image.data();
    std::uint8_t* b = bEntry.image.data();
    const int aUsed = Used(a);
    if (c < aUsed) {
      c += 1;
      const std::int32_t n = ChildOfItem(ItemAt(a, c));
      CacheEntry& cEntry = GetPage(index, n);
      std::uint8_t* right = cEntry.image.data();
      RequireFilled(right);
      const int s = (Used(right) - (PageOrder - 1)) / 2;
      CopyItem(ItemAt(b, PageOrder), ItemAt(a, c));
      SetChild(ItemAt(b, PageOrder), LeftChild(right));
      if (s > 0) {
        for (int i = 1; i <= s - 1; ++i) CopyItem(ItemAt(b, PageOrder + i), ItemAt(right, i));
        CopyItem(ItemAt(a, c), ItemAt(right, s));
        SetChild(ItemAt(a, c), n);
        SetLeftChild(right, ChildOfItem(ItemAt(right, s)));
        const int rest = Used(right) - s;
        SetUsed(right, rest);
        for (int i = 1; i <= rest; ++i) CopyItem(ItemAt(right, i), ItemAt(right, i + s));
        SetUsed(b, PageOrder - 1 + s);
        tooSmall = false;
        cEntry.dirty = true;
      } else {
        for (int i = 1; i <= PageOrder; ++i) CopyItem(ItemAt(b, PageOrder + i), ItemAt(right, i));
        for (int i = c; i <= aUsed - 1; ++i) CopyItem(ItemAt(a, i), ItemAt(a, i + 1));
        SetUsed(b, PageItems);
        SetUsed(a, aUsed - 1);
        FreePage(cEntry);
        tooSmall = aUsed - 1 < PageOrder;
      }
      bEntry.dirty = true;
    } else {
      const std::int32_t n = ChildAt(a, c - 1);
      CacheEntry& cEntry = GetPage(index, n);
      std::uint8_t* left = cEntry.image.data();
      RequireFilled(left);
      int t = Used(left) + 1;
      const int s = (t - PageOrder) / 2;
      if (s > 0) {
        for (int i = PageOrder - 1; i >= 1; --i) CopyItem(ItemAt(b, i + s), ItemAt(b, i));
        CopyItem(ItemAt(b, s), ItemAt(a, c));
        SetChild(ItemAt(b, s), LeftChild(b));
        t -= s;
        for (int i = 1; i <= s - 1; ++i) CopyItem(ItemAt(b, i), ItemAt(left, t + i));
        SetLeftChild(b, ChildOfItem(ItemAt(left, t)));
        CopyItem(ItemAt(a, c), ItemAt(left, t));
        SetChild(ItemAt(a, c), x);
        SetUsed(left, t - 1);
        SetUsed(b, PageOrder - 1 + s);
        tooSmall = false;
        bEntry.dirty = true;
      } else {
        CopyItem(ItemAt(left, PageOrder + 1), ItemAt(a, c));
        SetChild(ItemAt(left, PageOrder + 1), LeftChild(b));
        for (int i = 1; i <= PageOrder - 1; ++i) CopyItem(ItemAt(left, PageOrder + 1 + i), ItemAt(b, i));
        SetUsed(left, PageItems);
        SetUsed(a, aUsed - 1);
        FreePage(bEntry);
        tooSmall = aUsed - 1 < PageOrder;
      }
      cEntry.dirty = true;
    }
    aEntry.dirty = true;
  }
};


// ---- the check at open ----

// Walks the tree and the free list once, straight from the file: every page of the tree is
// reached exactly once, all leaves lie on one level, keys ascend across pages too, and the free
// list neither loops nor holds a page of the tree. Damaged pages, loops and pages shared by
// several parents would otherwise lead the stepping astray (or on for minutes); the walk costs one
// read of each page, from the in-memory copy of the file.
struct Validator {
  IndexFile& index;
  std::vector<std::uint8_t> seen;   // per page: 1 in the tree, 2 on the free list
  int leafLevel = 0;

  [[noreturn]] void Damaged(std::uint16_t status) { EngineFailIn(index.file, status); }

  // low and high (either may be null: no bound) are the parent keys around this subtree.
  void Walk(std::int32_t r, int level, const std::string* low, const std::string* high) {
    if (level > MaxDepth) Damaged(StatusDamagedTree);
    if (!PageInFile(index, r)) Damaged(StatusDamagedPage);
    if (seen[static_cast<std::size_t>(r)] != 0) Damaged(StatusDamagedTree);
    seen[static_cast<std::size_t>(r)] = 1;
    std::array<std::uint8_t, PageImageSize> image{};
    RecordRead(index.file, r, image.data());
    Unpack(image.data(), index.KeyLength);
    std::uint8_t* page = image.data();
    if (!PageSound(index, page)) Damaged(StatusDamagedPage);
    const int used = Used(page);
    if (low != nullptr && CompareKeys(KeyOf(ItemAt(page, 1)), *low) <= 0) Damaged(StatusDamagedTree);
    if (high != nullptr && CompareKeys(KeyOf(ItemAt(page, used)), *high) >= 0) Damaged(StatusDamagedTree);
    if (LeftChild(page) == 0) {
      if (leafLevel == 0) leafLevel = level;
      if (leafLevel != level) Damaged(StatusDamagedTree);
      return;
    }
    // Keys and children are copied: the walk below reads other pages into other buffers.
    std::vector<std::string> keys;
    std::vector<std::int32_t> children{LeftChild(page)};
    for (int i = 1; i <= used; ++i) {
      keys.emplace_back(KeyOf(ItemAt(page, i)));
      children.push_back(ChildOfItem(ItemAt(page, i)));
    }
    for (std::size_t c = 0; c < children.size(); ++c)
      Walk(children[c], level + 1, c == 0 ? low : &keys[c - 1], c < keys.size() ? &keys[c] : high);
  }

  void WalkFreeList() {
    RecordFile& file = index.file;
    std::array<std::uint8_t, PageImageSize> image{};
    for (std::int32_t n = file.FreeHead; n != NoRecord;) {
      if (n < 1 || n >= file.RecordCount) EngineFailIn(file, StatusReadFailed);
      if (seen[static_cast<std::size_t>(n)] != 0) Damaged(StatusDamagedTree);
      seen[static_cast<std::size_t>(n)] = 2;
      RecordRead(file, n, image.data());
      n = GetInt32(image.data());
    }
  }
};

void ValidateIndex(IndexFile& index) {
  Validator v{index, std::vector<std::uint8_t>(static_cast<std::size_t>(index.file.RecordCount), 0)};
  if (index.root != 0) v.Walk(index.root, 1, nullptr, nullptr);
  v.WalkFreeList();
}

}  // namespace

IndexFile::~IndexFile() {
  for (CacheEntry& entry : Engine().PageCache) {
    if (entry.owner == this) {
      entry.owner = nullptr;
      entry.dirty = false;
    }
  }
}

void IndexFileOpen(IndexFile& index, const std::string& name, int keyLength) {
  for (CacheEntry& entry : Engine().PageCache)
    if (entry.owner == &index) {
      entry.owner = nullptr;
      entry.dirty = false;
    }
  index.duplicates = false;
  index.KeyLength = 0;
  index.root = 0;
  index.PositionDepth = 0;
  index.PositionStack = {};
  RecordFileOpenOnly(index.file, name);
  if (!Engine().EngineOk) return;
  if (keyLength > MaxKeyLength || keyLength < 0) EngineFailWith(StatusKeyTooLong);
  RecordFileReadHeader(index.file, PageRecordSize(keyLength), StatusIndexSizeDiffers);
  const std::int32_t root = index.file.RootPage;
  if (root != 0 && !(root >= 1 && root < index.file.RecordCount)) EngineFailIn(index.file, StatusReadFailed);
  if (root > MaxPageNumber) EngineFailIn(index.file, StatusDamagedPage);
  index.KeyLength = static_cast<std::uint8_t>(keyLength);
  index.root = root;
  RecordFileMirror(index.file);   // pages are read again and again as the small cache turns over
  ValidateIndex(index);
}

void IndexFlush(IndexFile& index) {
  for (CacheEntry& entry : Engine().PageCache)
    if (entry.owner == &index) WriteBack(entry);
  index.file.RootPage = index.root;
  RecordFileWriteHeader(index.file);
}

void IndexFileClose(IndexFile& index) {
  for (CacheEntry& entry : Engine().PageCache) {
    if (entry.owner != &index) continue;
    entry.owner = nullptr;
    if (entry.dirty) {
      Pack(entry.image.data(), index.KeyLength);
      RecordWrite(index.file, entry.page, entry.image.data());
      entry.dirty = false;
    }
  }
  index.file.RootPage = index.root;
  RecordFileClose(index.file);
}

void IndexFind(IndexFile& index, std::int32_t& ref, std::string& key) { KeySearch(index, ref, key); }

void IndexSearch(IndexFile& index, std::int32_t& ref, std::string& key) {
  KeySearch(index, ref, key);
  if (!Engine().EngineOk) IndexNext(index, ref, key);
}

void IndexNext(IndexFile& index, std::int32_t& ref, std::string& key) {
  std::uint8_t* page = nullptr;
  std::int32_t r = index.root;
  if (index.PositionDepth > 0) {
    page = GetPage(index, Top(index).page).image.data();
    r = ChildAt(page, Top(index).index);
  }
  while (r != 0) {
    Push(index, r, 0);
    page = GetPage(index, r).image.data();
    r = LeftChild(page);
  }
  if (index.PositionDepth > 0) {
    while (index.PositionDepth > 1 && Top(index).index == Used(page)) {
      index.PositionDepth -= 1;
      page = GetPage(index, Top(index).page).image.data();
    }
    if (Top(index).index < Used(page)) {
      Top(index).index += 1;
      Deliver(ItemAt(page, Top(index).index), ref, key);
    } else {
      index.PositionDepth = 0;
    }
  }
  Engine().EngineOk = index.PositionDepth > 0;
}

void IndexPrev(IndexFile& index, std::int32_t& ref, std::string& key) {
  std::uint8_t* page = nullptr;
  std::int32_t r = index.root;
  if (index.PositionDepth > 0) {
    page = GetPage(index, Top(index).page).image.data();
    Top(index).index -= 1;
    r = ChildAt(page, Top(index).index);
  }
  while (r != 0) {
    page = GetPage(index, r).image.data();
    Push(index, r, Used(page));
    r = ChildOfItem(ItemAt(page, Used(page)));
  }
  if (index.PositionDepth > 0) {
    while (index.PositionDepth > 1 && Top(index).index == 0) {
      index.PositionDepth -= 1;
      page = GetPage(index, Top(index).page).image.data();
    }
    if (Top(index).index > 0) {
      Deliver(ItemAt(page, Top(index).index), ref, key);
    } else {
      index.PositionDepth = 0;
    }
  }
  Engine().EngineOk = index.PositionDepth > 0;
}

void IndexRewind(IndexFile& index) { index.PositionDepth = 0; }

void IndexInsert(IndexFile& index, std::int32_t& ref, std::string& key) {
  CutKey(index, key);
  Engine().EngineOk = true;
  Inserter ins{index, key, ref};
  ins.Place(index.root, 1);
  if (ins.rises) {
    CacheEntry& q = NewPage(index);
    SetUsed(q.image.data(), 1);
    SetLeftChild(q.image.data(), index.root);
    CopyItem(ItemAt(q.image.data(), 1), ins.rising.data());
    index.root = q.page;
    q.dirty = true;
  }
  index.PositionDepth = 0;
}

void IndexRemove(IndexFile& index, std::int32_t& ref, std::string& key) {
  CutKey(index, key);
  Engine().EngineOk = true;
  Remover rem{index, key, ref};
  rem.Remove(index.root, 1);
  if (rem.tooSmall) {
    CacheEntry& rootEntry = GetPage(index, index.root);
    if (Used(rootEntry.image.data()) == 0) {
      index.root = LeftChild(rootEntry.image.data());
      FreePage(rootEntry);
    }
  }
  index.PositionDepth = 0;
}

}  // namespace letters

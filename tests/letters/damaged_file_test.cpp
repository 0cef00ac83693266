// Damaged card files end through the engine's failure reaction with a status of their own, never in
// a crash or a read outside memory (the suite runs under AddressSanitizer), and the checker names them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "card_test_support.hpp"
#include "letters/card_file.hpp"
#include "letters/kartei/card_check.hpp"

namespace {

using letters::Cards;
using letters::Engine;
using letters::PageRecordSize;

// The index header takes the slot of page 0, so page n starts at n times this size and the first
// tree page is page 1.
constexpr long PageSize = PageRecordSize(letters::CardKeyLength);
// A page holds at most 20 items, so 60 cards, 30 of them marked, give both the card index and the
// tag index an inner root above its leaves. The cases that patch the root's children depend on
// that.
constexpr int CardCount = 60;

long PageAt(std::int32_t page) { return page * PageSize; }
// Items count from 1 and follow the 5 bytes of item count and leftmost child. Within an item the
// record number is at +0, the child page at +4, the key's length at +8 and the key text from +9,
// so item 3 starts two strides of key length + 9 after item 1.
long ItemAt(std::int32_t page, int item) { return PageAt(page) + 5 + (item - 1) * (letters::CardKeyLength + 9); }

std::int32_t RootOf(const std::string& path) { return cardtest::ReadHeader(path).rootPage; }

// resize_file throws when it fails, so a case cannot go on with a file that was not cut.
void Truncate(const std::string& path, long length) { std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length)); }

// An index file whose leftmost path runs through 8 pages: 7 inner pages of one key, then a leaf.
void WriteDeepIndex(const std::string& path) {
  // Nine pages of zeros: the header's slot and pages 1 to 8. The free count at offset 4 stays 0,
  // which agrees with the empty free list (-1) set next.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(9 * PageSize), 0);
  letters::PutInt32(&bytes[0], -1);
  letters::PutInt32(&bytes[8], 1);
  letters::PutUint16(&bytes[12], static_cast<std::uint16_t>(PageSize));
  for (int p = 1; p <= 8; ++p) {
    std::uint8_t* page = &bytes[static_cast<std::size_t>(PageAt(p))];
    page[0] = 1;
    // Page 1 leads to page 2, that to page 3 and so on down to page 8, whose 0 marks a leaf.
    letters::PutInt32(page + 1, p < 8 ? p + 1 : 0);
    letters::PutInt32(page + 5, 1);                  // Ref
    // The right child of every inner page is the existing leaf 8, so no page number is out of
    // range and the walk to the smallest key can object only to the depth.
    letters::PutInt32(page + 9, p < 8 ? 8 : 0);      // Child
    page[13] = 1;
    page[14] = 'M';
  }
  cardtest::WriteBytes(path, bytes);
}

// A page appended to the index whose free-list link names itself, made the head of the free list.
void AppendSelfLinkedFreePage(const std::string& path) {
  std::vector<std::uint8_t> bytes = cardtest::ReadBytes(path);
  // The new page's number is the old page count: a file with pages 0 to 3 gets page 4. It has to
  // be taken before the resize, or the link below would land past the end of the buffer.
  const auto page = static_cast<std::int32_t>(bytes.size() / static_cast<std::size_t>(PageSize));
  bytes.resize(bytes.size() + static_cast<std::size_t>(PageSize), 0);
  // A free page keeps the number of the next free page in its first four bytes.
  letters::PutInt32(&bytes[static_cast<std::size_t>(PageAt(page))], page);
  letters::PutInt32(&bytes[0], page);
  // A count of 1 matches the single page on the list, which leaves the link as the contradiction
  // to find.
  letters::PutInt32(&bytes[4], 1);
  cardtest::WriteBytes(path, bytes);
}

// One row of the table: damage changes a complete, closed card file, and status is what the engine
// must then end with, 0 for a run without failure.
struct Damage {
  const char* name;
  std::function<void(const std::string& base)> damage;
  std::uint16_t status;
};

class DamagedFileTest : public cardtest::EngineTest {
 protected:
  // After an engine failure the three files can still be open in the shared card state. Dropping
  // them gives up unwritten pages instead of writing them, and it happens before the base fixture
  // is torn down.
  ~DamagedFileTest() override {
    letters::RecordFileDrop(Cards().CardData);
    letters::RecordFileDrop(Cards().CardIndex.file);
    letters::RecordFileDrop(Cards().TagIndex.file);
  }

  // Everything the word processor does with a card file: open, list both ways with the marks,
  // unmark every marked card, close.
  static void UseCardFile(const std::string& base) {
    letters::CardFileStartup();
    Cards().DataFileName = base;
    letters::CardFileOpen();
    if (!Engine().EngineOk) return;
    // Marked cards are copied here and unmarked after both walks, because unmarking changes the
    // files being walked. It also puts all the reading before the first removal.
    std::vector<letters::AddressRecord> marked;
    for (letters::CardFirst(); Engine().EngineOk; letters::CardNext(Cards().CurrentAddress))
      if (letters::IsMarked(Cards().CurrentAddress)) marked.push_back(Cards().CurrentAddress);
    // The body is empty because stepping back through the pages is itself the check.
    for (letters::CardLast(); Engine().EngineOk; letters::CardPrev(Cards().CurrentAddress)) {
    }
    // Taking out all 30 marks empties a tag index of several pages, so its leaves have to merge on
    // the way.
    for (letters::AddressRecord& card : marked) letters::UnmarkCard(card);
    letters::CardFileClose();
  }
};

// Each row makes a fresh card file, damages it, puts it through UseCardFile and hands it to the
// checker. A bad count or page number shows on the page itself, while a cycle or a shared page
// uses valid numbers and shows only in the structure of the tree or the free list.
TEST_F(DamagedFileTest, EveryKindOfDamageEndsInItsStatus) {
  const auto adr = [](const std::string& b) { return b + ".ADR"; };
  const auto tag = [](const std::string& b) { return b + ".TAG"; };
  const std::vector<Damage> cases = {
      {"undamaged", [](const std::string&) {}, 0},
      {"index shorter than its header", [&](const std::string& b) { Truncate(adr(b), 50); }, letters::StatusReadFailed},
      {"index cut inside its last page",
       [&](const std::string& b) { Truncate(adr(b), static_cast<long>(cardtest::ReadBytes(adr(b)).size()) - PageSize + 100); },
       letters::StatusDamagedPage},
      {"data file shorter than its header", [](const std::string& b) { Truncate(b + ".DAT", 10); }, letters::StatusReadFailed},
      {"data file cut before its last cards", [](const std::string& b) { Truncate(b + ".DAT", 807L * 40); },
       letters::StatusRecordOutside},
      {"root page outside the file", [&](const std::string& b) { cardtest::PatchInt32(adr(b), 8, 500); }, letters::StatusReadFailed},
      {"free list head outside the file", [&](const std::string& b) { cardtest::PatchInt32(adr(b), 0, 77); },
       letters::StatusReadFailed},
      {"negative free count", [&](const std::string& b) { cardtest::PatchInt32(adr(b), 4, -2); }, letters::StatusDamagedHeader},
      {"free list head on a page of the tree", [&](const std::string& b) { cardtest::PatchInt32(tag(b), 0, RootOf(tag(b))); },
       letters::StatusDamagedTree},
      {"a free page that points at itself", [&](const std::string& b) { AppendSelfLinkedFreePage(tag(b)); },
       letters::StatusDamagedTree},
      {"all children of the root on one page", [&](const std::string& b) {
         const std::int32_t root = RootOf(adr(b));
         const std::int32_t first = cardtest::ReadInt32(adr(b), PageAt(root) + 1);
         // Every item of the root gets the leftmost child as its own child. That page number is
         // valid each time, so the damage shows only when the same page turns up again.
         for (int i = 1; i <= cardtest::ReadBytes(adr(b))[static_cast<std::size_t>(PageAt(root))]; ++i)
           cardtest::PatchInt32(adr(b), ItemAt(root, i) + 4, first);
       },
       letters::StatusDamagedTree},
      {"a key pointing at another card", [&](const std::string& b) {
         // Item 4 takes over the record number of item 5. That record exists, so it takes a
         // comparison of the card's code with the key to notice the mix-up.
         const std::int32_t other = cardtest::ReadInt32(adr(b), ItemAt(1, 5));
         cardtest::PatchInt32(adr(b), ItemAt(1, 4), other);
       },
       letters::StatusWrongCard},
      {"item count above 20", [&](const std::string& b) { cardtest::PatchBytes(adr(b), PageAt(RootOf(adr(b))), {25}); },
       letters::StatusDamagedPage},
      {"item count 0", [&](const std::string& b) { cardtest::PatchBytes(adr(b), PageAt(RootOf(adr(b))), {0}); },
       letters::StatusDamagedPage},
      {"negative item count", [&](const std::string& b) { cardtest::PatchBytes(adr(b), PageAt(1), {0xF0}); },
       letters::StatusDamagedPage},
      {"child outside the file", [&](const std::string& b) { cardtest::PatchInt32(adr(b), PageAt(RootOf(adr(b))) + 1, 9999); },
       letters::StatusDamagedPage},
      {"negative child", [&](const std::string& b) { cardtest::PatchInt32(adr(b), ItemAt(RootOf(adr(b)), 1) + 4, -3); },
       letters::StatusDamagedPage},
      {"key longer than the key length", [&](const std::string& b) { cardtest::PatchBytes(adr(b), ItemAt(1, 3) + 8, {60}); },
       letters::StatusDamagedPage},
      {"keys out of order", [&](const std::string& b) { cardtest::PatchBytes(adr(b), ItemAt(1, 2) + 9, {'Z'}); },
       letters::StatusDamagedPage},
      {"record number outside the data file", [&](const std::string& b) { cardtest::PatchInt32(adr(b), ItemAt(1, 4), 5000); },
       letters::StatusRecordOutside},
      {"negative record number", [&](const std::string& b) { cardtest::PatchInt32(adr(b), ItemAt(1, 4), -1); },
       letters::StatusRecordOutside},
      {"a page that is its own child", [&](const std::string& b) {
         const std::int32_t root = RootOf(adr(b));
         cardtest::PatchInt32(adr(b), PageAt(root) + 1, root);
       },
       letters::StatusDamagedTree},
      {"tree deeper than 6 levels", [&](const std::string& b) { WriteDeepIndex(adr(b)); }, letters::StatusDamagedTree},
      {"tag leaf with too few items for a removal", [&](const std::string& b) { cardtest::PatchBytes(tag(b), PageAt(1), {3}); },
       letters::StatusDamagedPage},
      {"tag index shorter than its header", [&](const std::string& b) { Truncate(tag(b), 5); }, letters::StatusReadFailed},
  };
  std::vector<std::string> codes, marked;
  for (int n = 1; n <= CardCount; ++n) codes.push_back(cardtest::NumberKey(n));
  for (int n = 1; n <= CardCount; n += 2) marked.push_back(cardtest::NumberKey(n));
  int round = 0;
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = dir.Path("K" + std::to_string(++round));
    cardtest::MakeCardFile(base, codes, marked);
    c.damage(base);
    // Pages still cached from making the file would hide the damage, so the engine starts again
    // with an empty cache.
    letters::EngineInit();
    // Read after the damage, since some rows alter the tag file themselves.
    const std::vector<std::uint8_t> tagBefore = cardtest::ReadBytes(tag(base));
    EXPECT_EQ(cardtest::FailStatus([&] { UseCardFile(base); }), c.status);
    // Status 0 is left out because unmarking rewrites the tag file, and StatusDamagedPage because
    // a leaf with too few items comes to light during the removals, when pages may already have
    // been written.
    if (c.status != 0 && c.status != letters::StatusDamagedPage) {   // found before anything is written
      EXPECT_EQ(cardtest::ReadBytes(tag(base)), tagBefore);
    }
    const std::vector<std::string> problems = letters::kartei::CheckCardFile(base);
    if (c.status == 0) {
      EXPECT_EQ(problems, std::vector<std::string>{});
    } else {
      EXPECT_FALSE(problems.empty());
    }
  }
}

}  // namespace

/*
 * Checks the card file calls against real files in a temporary directory. A test builds its files
 * first, opens them and then works through the shared state of Cards(), which holds the current
 * address and the count of marks. Success is read from Engine().EngineOk after a call. The
 * consistency check goes by file name and runs after CardFileClose.
 */
#include "letters/card_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "card_test_support.hpp"
#include "letters/kartei/card_check.hpp"

namespace {

using letters::AddressField;
using letters::Cards;
using letters::Engine;

class CardFileTest : public cardtest::EngineTest {
 protected:
  CardFileTest() {
    letters::CardFileStartup();
    // base is initialised before this body runs, from the directory the base class has already
    // made.
    Cards().DataFileName = base;
  }
  ~CardFileTest() override {
    // Also reached when a failed ASSERT left the test before CardFileClose; it runs before the
    // base class removes the directory.
    letters::RecordFileDrop(Cards().CardData);
    letters::RecordFileDrop(Cards().CardIndex.file);
    letters::RecordFileDrop(Cards().TagIndex.file);
  }

  void Make(const std::vector<std::string>& codes, const std::vector<std::string>& marked = {}) {
    cardtest::MakeCardFile(base, codes, marked);
  }
  void Open() {
    letters::CardFileOpen();
    ASSERT_TRUE(Engine().EngineOk);
  }
  // The record serves as both search text and result; EngineOk tells afterwards whether a card was
  // found.
  letters::AddressRecord Find(const std::string& code, bool exact = true) {
    letters::AddressRecord card;
    card.Set(AddressField::MatchCode, code);
    letters::CardFind(card, exact);
    return card;
  }
  std::string Current() const { return Cards().CurrentAddress.MatchCode(); }
  std::vector<std::string> Problems() const { return letters::kartei::CheckCardFile(base); }

  std::string base = dir.Path("KUNDEN");
};

TEST_F(CardFileTest, OpeningCountsTheMarksAndForgetsTheCurrentAddress) {
  Make({"E", "D", "C", "B", "A"}, {"A", "C", "E"});
  // A leftover address, to show that opening clears it.
  Cards().CurrentAddress.Set(AddressField::MatchCode, "OLD");
  Open();
  EXPECT_EQ(Cards().MarkedCount, 3);
  EXPECT_EQ(Current(), "");
  letters::CardFileClose();
}

TEST_F(CardFileTest, AMissingFileFailsTheOpenAndLeavesTheOthersUntouched) {
  for (const char* missing : {".DAT", ".ADR", ".TAG"}) {
    SCOPED_TRACE(missing);
    // Each round starts from nothing; remove reports no error for a file that is already gone.
    std::filesystem::remove(base + ".DAT");
    std::filesystem::remove(base + ".ADR");
    std::filesystem::remove(base + ".TAG");
    Make({"A", "B"});
    std::filesystem::remove(base + missing);
    // In the .DAT round both reads give no bytes, as ReadBytes returns an empty vector for a
    // missing file.
    const auto before = cardtest::ReadBytes(base + ".DAT");
    // Status 0 means nothing was thrown: a missing file shows in EngineOk, not through the fail
    // handler.
    EXPECT_EQ(cardtest::FailStatus([] { letters::CardFileOpen(); }), 0);
    EXPECT_FALSE(Engine().EngineOk);
    EXPECT_EQ(cardtest::ReadBytes(base + ".DAT"), before);
    EXPECT_EQ(Cards().CardData.fd, -1);
  }
}

TEST_F(CardFileTest, SteppingReadsTheWholeCard) {
  Make({"MOLL", "ABEL", "MEIER"});
  Open();
  letters::CardFirst();
  EXPECT_EQ(Current(), "ABEL");
  EXPECT_EQ(Cards().CurrentAddress.Get(AddressField::Name), "Name ABEL");
  letters::CardNext(Cards().CurrentAddress);
  EXPECT_EQ(Cards().CurrentAddress.Get(AddressField::Name), "Name MEIER");
  letters::CardLast();
  EXPECT_EQ(Current(), "MOLL");
  letters::CardPrev(Cards().CurrentAddress);
  EXPECT_EQ(Current(), "MEIER");
  // The first step reaches MOLL, the second runs past the last card.
  letters::CardNext(Cards().CurrentAddress);
  letters::CardNext(Cards().CurrentAddress);
  EXPECT_FALSE(Engine().EngineOk);
  letters::CardFileClose();
}

TEST_F(CardFileTest, FindIsExactOrTheNextKeyHoldingTheText) {
  Make({"MOLL", "ABEL", "MEIER", "SCHMIDT"});
  Open();
  struct Case {
    const char* text;
    bool exact, found;
    const char* card;
  };
  // MEJ fails because the next key, MOLL, does not hold it; MEI succeeds because MEIER does.
  const Case cases[] = {
      {"MEIER", true, true, "MEIER"}, {"MEI", true, false, ""},   {"MEI", false, true, "MEIER"},
      {"MO", false, true, "MOLL"},    {"MEJ", false, false, ""},  {"ZZ", false, false, ""},
      {"", false, true, "ABEL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.exact ? " exact" : " not exact"));
    const letters::AddressRecord card = Find(c.text, c.exact);
    EXPECT_EQ(Engine().EngineOk, c.found);
    if (c.found) {
      EXPECT_EQ(card.Get(AddressField::Name), std::string("Name ") + c.card);
    }
  }
  letters::CardFileClose();
}

TEST_F(CardFileTest, MarkingWritesTheCardAndTheTagIndex) {
  Make({"MOLL", "ABEL", "MEIER"}, {"ABEL"});
  Open();
  letters::AddressRecord moll = Find("MOLL");
  ASSERT_FALSE(letters::IsMarked(moll));
  Engine().EngineOk = false;
  EXPECT_FALSE(letters::IsMarked(moll));
  EXPECT_FALSE(Engine().EngineOk);   // IsMarked leaves it as it was
  letters::MarkCard(moll);
  letters::MarkCard(moll);            // already marked: nothing
  EXPECT_EQ(Cards().MarkedCount, 2);
  letters::CardFileClose();
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  const auto tags = letters::kartei::CheckIndexFile(base + ".TAG", letters::CardKeyLength);
  ASSERT_EQ(tags.keys.size(), 2u);
  EXPECT_EQ(tags.keys[1].first, "MOLL");
  const auto data = cardtest::ReadBytes(base + ".DAT");
  // The tag index gives the record number; times 807 it is the start of the card in the .DAT file,
  // and the mark stands 789 bytes in. Record 2 would give 2 * 807 + 789 = 2403.
  const std::size_t markAt = static_cast<std::size_t>(tags.keys[1].second) * 807 + 789;
  EXPECT_EQ(data[markAt], 1);
  EXPECT_EQ(data[markAt + 1], '*');

  Open();
  EXPECT_EQ(Cards().MarkedCount, 2);
  moll = Find("MOLL");
  letters::UnmarkCard(moll);
  // The second call must not lower the count again: 2 goes to 1, not 0.
  letters::UnmarkCard(moll);
  EXPECT_EQ(Cards().MarkedCount, 1);
  letters::CardFileClose();
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  EXPECT_EQ(cardtest::ReadBytes(base + ".DAT")[markAt + 1], ' ');
}

TEST_F(CardFileTest, ACardMissingFromTheCardIndexIsNotMarked) {
  Make({"A", "B"});
  Open();
  letters::AddressRecord stranger;
  stranger.Set(AddressField::MatchCode, "NOPE");
  letters::MarkCard(stranger);
  EXPECT_EQ(Cards().MarkedCount, 0);
  EXPECT_FALSE(letters::IsMarked(stranger));
  letters::CardFileClose();
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(CardFileTest, SeekingMarkedCardsStaysOnTheCardWhenThereIsNone) {
  Make({"A", "B", "C", "D", "E", "F"}, {"B", "D"});
  Open();
  struct Step {
    const char* from;   // card to start on, "" to keep the current one
    bool forward;
    bool found;
    const char* at;     // current card afterwards
  };
  // A step without a card of its own goes on from where the one before ended. With B and D marked,
  // C finds D forward and B backward, while F has no mark ahead and stays F.
  const Step steps[] = {
      {"A", true, true, "B"},  {"", true, true, "D"},  {"", true, false, "D"}, {"", false, true, "B"},
      {"", false, false, "B"}, {"C", true, true, "D"}, {"C", false, true, "B"}, {"F", false, true, "D"},
      {"F", true, false, "F"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.from) + (s.forward ? " forward" : " back"));
    if (*s.from) Cards().CurrentAddress = Find(s.from);
    const bool found = s.forward ? letters::SeekNextMarked() : letters::SeekPrevMarked();
    EXPECT_EQ(found, s.found);
    EXPECT_EQ(Current(), s.at);
    // The Name shows that a failed seek keeps the whole card, not just its key.
    EXPECT_EQ(Cards().CurrentAddress.Get(AddressField::Name), std::string("Name ") + s.at);
  }
  letters::CardFileClose();
}

TEST_F(CardFileTest, MailMergeWalksTheMarkedCards) {
  Make({"A", "B", "C", "D"}, {"D", "B"});
  // MergeOpen opens the file itself, and the first NextMarkedCard already gives the first mark.
  // The walk follows the key order: B before D, although the marks were named D, B.
  ASSERT_TRUE(letters::MergeOpen());
  std::vector<std::string> walked;
  while (letters::NextMarkedCard()) walked.push_back(Cards().CurrentAddress.Get(AddressField::Name));
  EXPECT_EQ(walked, (std::vector<std::string>{"Name B", "Name D"}));
  letters::CardFileClose();
}

}  // namespace

// Failure drills for card files: a full disk while cards are added, changed and deleted, card
// files that cannot be written, card files deleted or replaced between two commands, and several
// running copies writing at once. Each drill ends in a message or the engine's failure report, and
// every card and mark reported as written is there afterwards.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "card_test_support.hpp"
#include "letters/card_edit.hpp"
#include "letters/card_file.hpp"
#include "letters/kartei/card_check.hpp"
#include "letters/kartei/kartei.hpp"

namespace {

using letters::AddressField;
using letters::AddressRecord;

// Files may not grow past their size now (as on a full disk); SIGXFSZ ignored, so that a write
// past the limit fails with EFBIG instead of ending the process.
class DiskFull {
 public:
  explicit DiskFull(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~DiskFull() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

class CardDrillTest : public cardtest::EngineTest {
 protected:
  struct Result {
    int code;
    std::string out, err;
  };
  static Result Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = letters::kartei::RunKartei(args, out, err);
    return {code, out.str(), err.str()};
  }
  std::string List() const { return Run({"list", base}).out; }
  std::vector<std::string> Check() const { return letters::kartei::CheckCardFile(base); }
  rlim_t Largest() const {
    rlim_t largest = 0;
    for (const char* ext : {".DAT", ".ADR", ".TAG"})
      largest = std::max<rlim_t>(largest, std::filesystem::file_size(base + ext));
    return largest;
  }
  void Open() {
    letters::Cards().DataFileName = base;
    letters::CardFileOpen();
    ASSERT_TRUE(letters::Engine().EngineOk);
  }
  // After an engine failure the program ends: its descriptors go, the engine starts afresh.
  static void EndAfterFailure() {
    letters::RecordFileDrop(letters::Cards().CardData);
    letters::RecordFileDrop(letters::Cards().CardIndex.file);
    letters::RecordFileDrop(letters::Cards().TagIndex.file);
    letters::EngineInit();
  }
  static AddressRecord Card(const std::string& code, const std::string& name) {
    AddressRecord card;
    card.Set(AddressField::MatchCode, code);
    card.Set(AddressField::Name, name);
    return card;
  }

  std::string base = dir.Path("KUNDEN");
};

// The card form's writes on a full disk (the card index may not grow). The cards are made so that
// the last index page is full (any key after the last one splits it), the first page is more than
// half full (a removal there frees no page) and the record of K0002 is free (a new card takes it,
// so its record write needs no room). A write that needs room stops with 101 and leaves every card
// and mark as it was; writes that need none are done.
TEST_F(CardDrillTest, AFullDiskDuringTheCardFormsWritesKeepsEveryCardAndMark) {
  struct Case {
    std::string name;
    std::function<letters::CardEditResult()> edit;
    std::uint16_t status;   // 0: the edit is done
  };
  const Case cases[] = {
      {"new card", [] {
         AddressRecord card = Card("K9999", "Neu");
         return letters::CardAdd(card);
       }, letters::StatusWriteFailed},
      {"changed MatchCode of a marked card", [] {
         AddressRecord card = Card("K9999", "Umbenannt");
         return letters::CardChange(cardtest::NumberKey(1), card);
       }, letters::StatusWriteFailed},
      {"changed fields", [] {
         AddressRecord card = Card(cardtest::NumberKey(3), "Neuer Name");
         return letters::CardChange(cardtest::NumberKey(3), card);
       }, 0},
      {"deleted card", [] { return letters::CardDelete(Card(cardtest::NumberKey(4), "")); }, 0},
  };
  std::vector<std::string> codes;
  for (int n = 1; n <= 31; ++n) codes.push_back(cardtest::NumberKey(n));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* ext : {".DAT", ".ADR", ".TAG"}) std::filesystem::remove(base + ext);
    cardtest::MakeCardFile(base, codes, {cardtest::NumberKey(1), cardtest::NumberKey(31)});
    Open();
    for (const char* code : {"K0001A", "K0001B", "K0001C", "K0001D", "K0001E"}) {
      AddressRecord card = Card(code, "Dazu");
      ASSERT_EQ(letters::CardAdd(card), letters::CardEditResult::Done);
    }
    ASSERT_EQ(letters::CardDelete(Card(cardtest::NumberKey(2), "")), letters::CardEditResult::Done);
    letters::CardFileClose();
    const std::string before = List();
    Open();
    std::uint16_t status = 0;
    {
      const DiskFull full(std::filesystem::file_size(base + ".ADR"));
      status = cardtest::FailStatus([&] { EXPECT_EQ(c.edit(), letters::CardEditResult::Done); });
    }
    EXPECT_EQ(status, c.status);
    if (status != 0) {
      EndAfterFailure();
      EXPECT_EQ(List(), before);
    } else {
      letters::CardFileClose();
    }
    EXPECT_EQ(Check(), std::vector<std::string>{});
  }
}

}  // namespace

// Failure drills for card files: a full disk while cards are added, changed and deleted, card
// files that cannot be written, card files deleted or replaced between two commands, and several
// running copies writing at once. Each drill ends in a message or the engine's failure report, and
// every card and mark reported as written is there afterwards.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// No file may grow past the given size (as on a full disk); SIGXFSZ is ignored, so that a write
// past it fails with EFBIG instead of ending the process.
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

// The tool run in a process of its own, as a second running copy would be. asOther: as the user
// "nobody" when the tests run as root (root may write any file). The child waits for a byte on
// start (when given) so that several copies can be let go at once.
struct ChildRun {
  pid_t pid = -1;
  int errPipe = -1;
};
ChildRun StartTool(const std::vector<std::string>& args, bool asOther, int start = -1) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    if (asOther && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    char go = 0;
    if (start >= 0 && ::read(start, &go, 1) < 0) ::_exit(98);
    std::ostringstream out, err;
    int code = 97;
    try {
      code = letters::kartei::RunKartei(args, out, err);
    } catch (const letters::EngineFailure& failure) {
      err << "Kartei-Fehler " << failure.status;
      code = 96;
    }
    const std::string text = err.str();
    if (::write(pipeFds[1], text.data(), text.size()) < 0) code = 95;
    ::_exit(code);
  }
  ::close(pipeFds[1]);
  return {pid, pipeFds[0]};
}
struct ChildResult {
  int code = -1;
  std::string err;
};
ChildResult Finish(const ChildRun& run) {
  ChildResult result;
  char buffer[512];
  for (ssize_t n; (n = ::read(run.errPipe, buffer, sizeof buffer)) > 0;) result.err.append(buffer, static_cast<std::size_t>(n));
  ::close(run.errPipe);
  int status = 0;
  ::waitpid(run.pid, &status, 0);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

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


// An import that runs out of room part-way through the cards ends in the engine's failure report
// and leaves no file behind; the same import goes through once there is room.
TEST_F(CardDrillTest, AFullDiskDuringImportLeavesNoFile) {
  const std::string csv = dir.Path("in.csv");
  {
    std::ofstream out(csv, std::ios::binary);
    out << "MatchCode,Name,Markierung\n";
    for (int n = 1; n <= 40; ++n) out << cardtest::NumberKey(n) << ",Name " << n << (n % 3 ? ",\n" : ",*\n");
  }
  for (const rlim_t limit : {rlim_t{2000}, rlim_t{20000}}) {
    SCOPED_TRACE(limit);
    std::uint16_t status = 0;
    {
      const DiskFull full(limit);
      status = cardtest::FailStatus([&] { Run({"import", base, csv}); });
    }
    EXPECT_EQ(status, letters::StatusWriteFailed);
    for (const char* ext : {".DAT", ".ADR", ".TAG"}) EXPECT_FALSE(std::filesystem::exists(base + ext)) << ext;
    letters::EngineInit();
  }
  ASSERT_EQ(Run({"import", base, csv}).code, 0);
  EXPECT_EQ(Check(), std::vector<std::string>{});
}

// A card file that may not be written: marking is refused with a message, and nothing changes.
TEST_F(CardDrillTest, AReadOnlyCardFileIsNotChanged) {
  cardtest::MakeCardFile(base, {"A", "B"}, {"A"});
  const std::string before = List();
  std::filesystem::permissions(dir.Path(""), std::filesystem::perms::all, std::filesystem::perm_options::add);
  for (const char* ext : {".DAT", ".ADR", ".TAG"})
    std::filesystem::permissions(base + ext, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  const std::vector<std::uint8_t> data = cardtest::ReadBytes(base + ".DAT");
  for (const char* command : {"mark", "unmark"}) {
    SCOPED_TRACE(command);
    const ChildResult r = Finish(StartTool({command, base, std::string(command) == "mark" ? "B" : "A"}, true));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("konnte nicht geöffnet werden"), std::string::npos) << r.err;
  }
  EXPECT_EQ(cardtest::ReadBytes(base + ".DAT"), data);
  EXPECT_EQ(List(), before);
}

// Between two commands the card file is deleted in part or replaced by files that do not belong
// together: the next command reports it and changes nothing; a whole other card file is used as
// it is.
TEST_F(CardDrillTest, ACardFileDeletedOrReplacedBetweenTwoCommands) {
  const std::string other = dir.Path("ANDERE");
  cardtest::MakeCardFile(other, {"X", "Y", "Z"}, {"Y"});
  struct Case {
    std::string name;
    std::function<void()> change;
    int code;                  // of the second command (through the engine failure: 96)
    std::string message;
  };
  const auto copy = [&](const char* ext) {
    std::filesystem::copy_file(other + ext, base + ext, std::filesystem::copy_options::overwrite_existing);
  };
  const Case cases[] = {
      {"tag index deleted", [&] { std::filesystem::remove(base + ".TAG"); }, 1, "konnte nicht geöffnet werden"},
      {"data file deleted", [&] { std::filesystem::remove(base + ".DAT"); }, 1, "konnte nicht geöffnet werden"},
      {"indexes of another card file", [&] { copy(".ADR"), copy(".TAG"); }, 96,
       "Kartei-Fehler " + std::to_string(letters::StatusWrongCard)},
      {"another whole card file", [&] { copy(".DAT"), copy(".ADR"), copy(".TAG"); }, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* ext : {".DAT", ".ADR", ".TAG"}) std::filesystem::remove(base + ext);
    cardtest::MakeCardFile(base, {"A", "B", "X"});
    ASSERT_EQ(Run({"mark", base, "A"}).code, 0);
    c.change();
    const bool hadData = std::filesystem::exists(base + ".DAT");
    const std::vector<std::uint8_t> data = hadData ? cardtest::ReadBytes(base + ".DAT") : std::vector<std::uint8_t>{};
    const ChildResult r = Finish(StartTool({"mark", base, "X"}, false));
    EXPECT_EQ(r.code, c.code) << r.err;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    if (c.code != 0 && hadData) {
      EXPECT_EQ(cardtest::ReadBytes(base + ".DAT"), data);
    }
    if (c.code == 0) {
      EXPECT_EQ(List(), "*\tX\n*\tY\n \tZ\n");
      EXPECT_EQ(Check(), std::vector<std::string>{});
    }
  }
}

// Several running copies mark at once: each either marks its card or is told that the card file
// is in use, and every mark reported as done is there afterwards. While the program has the card
// file open, a copy of the tool is turned away.
TEST_F(CardDrillTest, RunningCopiesWritingAtOnceLoseNoMark) {
  std::vector<std::string> codes;
  for (int n = 1; n <= 30; ++n) codes.push_back(cardtest::NumberKey(n));
  cardtest::MakeCardFile(base, codes);
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  constexpr int Copies = 8;
  std::vector<ChildRun> runs;
  for (int k = 0; k < Copies; ++k) runs.push_back(StartTool({"mark", base, cardtest::NumberKey(3 * k + 1)}, false, start[0]));
  ::close(start[0]);
  const std::string go(Copies, 'g');
  ASSERT_EQ(::write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
  ::close(start[1]);
  std::string expected;
  std::vector<bool> marked(31, false);
  int done = 0;
  for (int k = 0; k < Copies; ++k) {
    const ChildResult r = Finish(runs[static_cast<std::size_t>(k)]);
    SCOPED_TRACE(k);
    if (r.code == 0) marked[static_cast<std::size_t>(3 * k + 1)] = true, ++done;
    else EXPECT_NE(r.err.find("wird gerade von einem anderen Programm benutzt"), std::string::npos) << r.code << r.err;
  }
  EXPECT_GE(done, 1);
  for (int n = 1; n <= 30; ++n) expected += std::string(marked[static_cast<std::size_t>(n)] ? "*" : " ") + "\t" + cardtest::NumberKey(n) + "\n";
  EXPECT_EQ(List(), expected);
  EXPECT_EQ(Check(), std::vector<std::string>{});

  Open();
  const ChildResult turnedAway = Finish(StartTool({"mark", base, cardtest::NumberKey(2)}, false));
  letters::CardFileClose();
  EXPECT_EQ(turnedAway.code, 1);
  EXPECT_NE(turnedAway.err.find("wird gerade von einem anderen Programm benutzt"), std::string::npos) << turnedAway.err;
  EXPECT_EQ(List(), expected);
}

}  // namespace

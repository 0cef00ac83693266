/*
 * Drives the card file commands the way a user does and checks what they show and which card file
 * is chosen afterwards. Each dialogue test queues its keys first, because CardFileCommand takes
 * them while it runs; then it searches the screens with Shown and looks at the state in Cards(),
 * which the commands share. The failure tests damage, lock or remove files between making the
 * cards and running the command.
 */
#include "letters/card_commands.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "letters/kartei/card_check.hpp"
#include "letters_fixture.hpp"

namespace letters_test {
namespace {

using platform::Key;
using platform::Typed;

class CardCommandsTest : public LettersTest {};

TEST_F(CardCommandsTest, PickingAnAddressNeedsACardFile) {
  Keys({Note(), Key(platform::KeyEnter)});
  letters::CardFileCommand(letters::PickAddressCommand);
  EXPECT_TRUE(Shown("Es ist keine Adressendatei angewählt!"));
  // The whole script must be used up, so the command really waited for the Enter.
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(CardCommandsTest, ChoosingACardFileTakesItsBaseName) {
  cardtest::MakeCardFile("KUNDEN", {"A"});
  Keys({Note(), Key(platform::KeyEnter)});
  letters::CardFileCommand(letters::ChooseCardFileCommand);
  // The name is kept without directory and extension; the three files are found by adding .DAT,
  // .ADR and .TAG.
  EXPECT_EQ(letters::Cards().DataFileName, "KUNDEN");
  EXPECT_TRUE(Shown("Bitte wählen Sie eine Kartei aus."));
  EXPECT_TRUE(files::Picker().PickerDirs);
}

TEST_F(CardCommandsTest, EscInThePickerKeepsTheCardFileUnlessANewOneIsMade) {
  cardtest::MakeCardFile("KUNDEN", {"A"});
  letters::Cards().DataFileName = "KUNDEN";
  // Esc leaves the picker, and N declines the offer to make a new card file.
  Keys({Key(platform::KeyEsc), Typed('N')});
  letters::CardFileCommand(letters::ChooseCardFileCommand);
  EXPECT_EQ(letters::Cards().DataFileName, "KUNDEN");

  Keys({Key(platform::KeyEsc), Typed('J')});
  Keys(platform::TypedText("neu"));
  Keys({Key(platform::KeyEnter)});
  letters::CardFileCommand(letters::ChooseCardFileCommand);
  // The name was typed in small letters and is stored in capitals.
  EXPECT_EQ(letters::Cards().DataFileName, "NEU");
  EXPECT_TRUE(letters::kartei::CheckCardFile("NEU").empty());

  // The new, empty card file opens into an empty list.
  Keys({Note(), Key(platform::KeyEsc)});
  // No card file is chosen again here: the command works on NEU, which the step before left in
  // DataFileName.
  letters::CardFileCommand(letters::PickAddressCommand);
  EXPECT_TRUE(Shown("Aufsteigend sortierte Karteikarten-Liste"));
  EXPECT_EQ(letters::Cards().CurrentAddress.MatchCode(), "");
}

TEST_F(CardCommandsTest, ANewCardFileNeedsAFreeValidName) {
  cardtest::MakeCardFile("KUNDEN", {"A"});
  letters::Cards().DataFileName = "KUNDEN";
  struct Case {
    const char* name;
    const char* message;
  };
  // "kunden" collides with KUNDEN because case does not count, and "a.b" fails on its dot.
  for (const Case& c : {Case{"kunden", "Diese Kartei gibt es schon!"},
                        Case{"a.b", "Erlaubt sind 1 bis 8 Buchstaben, Ziffern"}}) {
    SCOPED_TRACE(c.name);
    // Without this, a message from the round before could satisfy Shown.
    screens.clear();
    Keys({Key(platform::KeyEsc), Typed('J')});
    Keys(platform::TypedText(c.name));
    Keys({Key(platform::KeyEnter), Note(), Key(platform::KeyEnter)});
    letters::CardFileCommand(letters::ChooseCardFileCommand);
    EXPECT_TRUE(Shown(c.message));
    EXPECT_EQ(letters::Cards().DataFileName, "KUNDEN");
  }
  // The refused name must not be cut at its dot and used as A.
  EXPECT_FALSE(std::filesystem::exists(Path("A.DAT")));
}

TEST_F(CardCommandsTest, ACardFileThatCannotBeOpenedIsReported) {
  for (const char* missing : {"KUNDEN.DAT", "KUNDEN.ADR", "KUNDEN.TAG"}) {
    SCOPED_TRACE(missing);
    // The round before left two of the three files behind, so the set is cleared and made anew.
    std::filesystem::remove(Path("KUNDEN.DAT"));
    std::filesystem::remove(Path("KUNDEN.ADR"));
    std::filesystem::remove(Path("KUNDEN.TAG"));
    MakeCards({"A"});
    std::filesystem::remove(Path(missing));
    screens.clear();
    Keys({Note(), Key(platform::KeyEnter)});
    letters::CardFileCommand(letters::PickAddressCommand);
    EXPECT_TRUE(Shown("Datenbank konnte nicht geöffnet werden!"));
    // The data file must be closed again even when it is an index that is missing.
    EXPECT_EQ(letters::Cards().CardData.fd, -1);
  }
}

TEST_F(CardCommandsTest, ACardFileInUseByAnotherProgramIsReported) {
  MakeCards({"A"});
  // flock belongs to the open file description, so a second open within this process conflicts
  // just as another program would. The descriptor has to stay open until the command has returned,
  // since closing it gives up the lock.
  const int other = ::open(Path("KUNDEN.DAT").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  Keys({Note(), Key(platform::KeyEnter)});
  letters::CardFileCommand(letters::PickAddressCommand);
  ::close(other);
  EXPECT_TRUE(Shown("Die Kartei wird gerade von einem anderen Programm benutzt!"));
  EXPECT_EQ(letters::Cards().CardData.fd, -1);
}

TEST_F(CardCommandsTest, AReadOnlyCardFileIsNotOpenedAndNotChanged) {
  if (::geteuid() == 0) GTEST_SKIP() << "root opens read-only files for writing";
  MakeCards({"A"});
  // One file of the three without write permission is enough for the whole card file to be
  // refused, even though picking an address is all that was asked for.
  std::filesystem::permissions(Path("KUNDEN.TAG"), std::filesystem::perms::owner_read);
  Keys({Note(), Key(platform::KeyEnter)});
  letters::CardFileCommand(letters::PickAddressCommand);
  EXPECT_TRUE(Shown("Datenbank konnte nicht geöffnet werden!"));
}

TEST_F(CardCommandsTest, ADamagedCardFileEndsThroughTheEngineFailure) {
  MakeCards({"A"});
  // The two bytes are stored low byte first, so 0x10, 0x00 reads as 16. The mismatch ends in an
  // engine failure, whose status FailStatus returns, and not in a message that a key could close.
  cardtest::PatchBytes(Path("KUNDEN.DAT").string(), 12, {0x10, 0x00});   // stored record size 16
  const std::uint16_t status =
      cardtest::FailStatus([] { letters::CardFileCommand(letters::PickAddressCommand); });
  EXPECT_EQ(status, letters::StatusDataSizeDiffers);
}

TEST_F(CardCommandsTest, ChoosingAnUnopenableCardFileForgetsIt) {
  MakeCards({"A"});
  cardtest::MakeCardFile("ANDERE", {"B"});
  std::filesystem::remove(Path("ANDERE.TAG"));
  // The first Enter picks ANDERE in the list, the second closes the error message.
  Keys({Note(), Key(platform::KeyEnter), Note(), Key(platform::KeyEnter)});   // ANDERE comes first
  letters::CardFileCommand(letters::ChooseCardFileCommand);
  EXPECT_TRUE(Shown("Datenbank konnte nicht geöffnet werden!"));
  // The choice is emptied, so the name of the card file that failed to open does not stay behind.
  EXPECT_EQ(letters::Cards().DataFileName, "");
}

TEST(CardFileNameTest, ValidNames) {
  // Eight characters is the limit: ABCDEFGH passes and ABCDEFGHI below fails. Dots, slashes,
  // blanks and the byte 0x81 are refused, which also rules out ".." as a way to another directory.
  for (const char* good : {"A", "KUNDEN", "K_2-3", "ABCDEFGH"}) EXPECT_TRUE(letters::ValidCardFileName(good)) << good;
  for (const char* bad : {"", "ABCDEFGHI", "A.B", "A/B", "A B", "..", "\x81"})
    EXPECT_FALSE(letters::ValidCardFileName(bad)) << bad;
}

}  // namespace
}  // namespace letters_test

// Choosing the card file and the address.
#include "letters/card_commands.hpp"

#include <optional>
#include <string>

#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "letters/card_file.hpp"
#include "letters/card_list.hpp"
#include "letters/kartei/kartei.hpp"
#include "letters/letter_settings.hpp"
#include "letters/record_file.hpp"
#include "platform/codepage.hpp"
#include "platform/text_util.hpp"
#include "ui/dialogs.hpp"
#include "ui/line_input.hpp"
#include "ui/windows.hpp"

namespace letters {

namespace {

// The literals are UTF-8, while the dialogs are given code page 437 text.
std::string Cp(const char* utf8) { return platform::Cp437FromUtf8(utf8); }

constexpr const char* CardFileMask = "*.ADR";
// The order matters: CardFileOpens takes the data file, the card index and the tag index by
// position.
constexpr const char* Extensions[] = {".DAT", ".ADR", ".TAG"};
constexpr int NewNameWidth = 8;

// Asks for the name of a new card file and creates its three files; the name, or nothing when
// none was made.
std::optional<std::string> CreateCardFile() {
  if (!ui::AskYesNo(Cp("Neue Kartei anlegen?"))) return std::nullopt;
  std::string name;
  ui::InputBox().Ask(Cp("Name der neuen Kartei:"), std::string(NewNameWidth, ui::PicAny), name);
  if (ui::LastExit() == ui::ExitEsc) return std::nullopt;
  // Done before the check, as ValidCardFileName accepts no blanks, and the same upper-case name
  // then serves for the search and for the new files.
  name = platform::UpperCase(platform::TrimRight(name));
  if (!ValidCardFileName(name)) {
    ui::ShowMessage(Cp("Erlaubt sind 1 bis 8 Buchstaben, Ziffern, \"_\" und \"-\"!"));
    return std::nullopt;
  }
  // One existing file of the three is enough to refuse, so a leftover index is not overwritten
  // either.
  for (const char* extension : Extensions) {
    if (files::FindExisting(name + extension)) {
      ui::ShowMessage(Cp("Diese Kartei gibt es schon!"));
      return std::nullopt;
    }
  }
  std::string message;
  if (!kartei::WriteCardFile(name, {}, message)) {
    ui::ShowMessage(Cp("Die Kartei konnte nicht angelegt werden!"));
    return std::nullopt;
  }
  return name;
}

// Whether the three files of the chosen name can be opened; nothing is written to them.
bool CardFileOpens() {
  CardFileState& c = Cards();
  RecordFileOpen(c.CardData, c.DataFileName + Extensions[0], AddressRecordSize);
  // EngineOk carries the result from one open to the next. A further open is tried only while it
  // is true, so a later success cannot cover an earlier failure.
  if (Engine().EngineOk) IndexFileOpen(c.CardIndex, c.DataFileName + Extensions[1], CardKeyLength);
  if (Engine().EngineOk) IndexFileOpen(c.TagIndex, c.DataFileName + Extensions[2], CardKeyLength);
  // Read before the files are dropped, so that the result is that of the opens alone.
  const bool ok = Engine().EngineOk;
  RecordFileDrop(c.CardData);
  RecordFileDrop(c.CardIndex.file);
  RecordFileDrop(c.TagIndex.file);
  return ok;
}

}  // namespace

void ReportOpenFailure() {
  if (Cards().LockedElsewhere) ui::ShowMessage(Cp("Die Kartei wird gerade von einem anderen Programm benutzt!"));
  else ui::ShowMessage(Cp("Datenbank konnte nicht geöffnet werden!"));
}

bool ValidCardFileName(const std::string& name) {
  if (name.empty() || name.size() > MaxDataFileNameLen) return false;
  for (char ch : name) {
    const bool letter = platform::IsAsciiLetter(static_cast<std::uint8_t>(ch));
    const bool digit = ch >= '0' && ch <= '9';
    if (!letter && !digit && ch != '_' && ch != '-') return false;
  }
  return true;
}

void ChooseCardFile() {
  CardFileState& c = Cards();
  const std::string kept = c.DataFileName;
  ui::HintShow(Cp("Bitte wählen Sie eine Kartei aus."));
  std::optional<std::string> chosen = files::ChooseFile(CardFileMask);
  // If nothing is picked and no new card file is made, the former name is used again, which may be
  // empty.
  if (!chosen) chosen = CreateCardFile().value_or(kept);
  ui::HintShow(Cp("Öffnen der Kartei"));
  std::string base = files::StripExtension(*chosen);
  if (base.size() > MaxDataFileNameLen) base.resize(MaxDataFileNameLen);
  c.DataFileName = base;
}

void CardFileCommand(int kind) {
  CardFileState& c = Cards();
  // Choosing a card file is the one command that works without a name, since it is what sets it.
  if (c.DataFileName.empty() && kind != ChooseCardFileCommand) {
    ui::ShowMessage(Cp("Es ist keine Adressendatei angewählt!"));
    return;
  }
  if (kind == ChooseCardFileCommand) {
    // The picker's state is shared. It is changed only for this choice, and no return may come
    // between here and the line that sets it back.
    files::Picker().PickerDirs = false;
    files::BackToStartDir();
    const std::string kept = c.DataFileName;
    ChooseCardFile();
    files::Picker().PickerDirs = true;
    // The name is tried at once, so that a card file that cannot be opened is said now.
    if (c.DataFileName != kept && !c.DataFileName.empty() && !CardFileOpens()) {
      ReportOpenFailure();
      // The former name is not restored. With the name empty, the next command asks for a choice
      // instead of failing on the same files again.
      c.DataFileName.clear();
    }
    // The key belongs to the list of the former card file. Choosing the same file again keeps the
    // position.
    if (c.DataFileName != kept) c.ListTopKey.clear();
    return;
  }
  files::BackToStartDir();
  CardFileOpen();
  if (!Engine().EngineOk) {
    ReportOpenFailure();
    return;
  }
  // Reached only with the files open; CardFileClose has to follow on this path, while a failed
  // open returns above without it.
  CardList();
  CardFileClose();
}

}  // namespace letters

// The file operations' dialogs with the user, over the toolkit's instances.
#include "files/file_dialogs.hpp"

#include "files/file_routines.hpp"
#include "platform/codepage.hpp"
#include "ui/dialogs.hpp"
#include "ui/keyboard.hpp"
#include "ui/line_input.hpp"
#include "ui/toolkit.hpp"

namespace files {

namespace {

constexpr int RecognitionTextWidth = 30;
constexpr std::string_view ShortenedMark = "...";

// Arrows, " bewegt Balken, ", the Enter sign, " anwählen, Ctrl+Lw wechseln, [ESC] abbrechen".
std::string PickerHintText() {
  return std::string("\x12\x1D") + platform::Cp437FromUtf8(" bewegt Balken, ") + "\x11\xD9" +
         platform::Cp437FromUtf8(" anwählen, Ctrl+Lw wechseln, [ESC] abbrechen");
}

}  // namespace

void ShowFileMessage(std::string_view text) { ui::ShowMessage(text); }

void ReportFileError(std::string_view name, std::string_view utf8Text) {
  std::string shown = FileNameOnly(name);
  if (shown.empty()) shown = std::string(name);   // a directory: its whole path
  std::string text = platform::Cp437FromUtf8(utf8Text);
  // A long name gives way, so that the box still shows what happened.
  std::size_t room = ui::MaxBoxWidth - 2 - text.size();   // inside width less the margins
  if (shown.size() > room) shown = shown.substr(0, room - ShortenedMark.size()) + std::string(ShortenedMark);
  ShowFileMessage(shown + text);
}

bool AskYes(std::string_view question) { return ui::AskYesNo(question); }

Answer AskYesNoCancel(std::string_view question) {
  ui::SetLastExit(ui::ExitNormal);   // a hot letter leaves LastExit as it was
  const int button = ui::QuestionBox().Ask(question);
  if (ui::LastExit() == ui::ExitEsc) return Answer::Cancel;
  return button == 1 ? Answer::Yes : Answer::No;
}

bool AskText(std::string_view prompt, int width, std::string& value) {
  std::string edited = value;
  ui::InputBox().Ask(prompt, std::string(static_cast<std::size_t>(width), ui::PicAny), edited);
  if (ui::LastExit() == ui::ExitEsc || ui::LastExit() == ui::ExitUp) return false;
  value = edited;
  return true;
}

void AskRecognitionText(std::string& text) {
  AskText(platform::Cp437FromUtf8("Erkennungstext"), RecognitionTextWidth, text);
}


platform::KeyCode NextKey() { return ui::ReadKeyCode(); }

PickerHint::PickerHint() : ui::ScopedHint(PickerHintText()) {}

}  // namespace files

// The print engine: the page loop, block printing, "/P" files and the driver-aware line writer.
#include "print/print_engine.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "files/text_file.hpp"
#include "platform/backend.hpp"
#include "platform/codepage.hpp"
#include "print/pdf_destination.hpp"
#include "print/header_footer.hpp"
#include "print/printer_driver.hpp"
#include "print/printer_status.hpp"
#include "ui/console_notes.hpp"
#include "ui/dialogs.hpp"
#include "ui/keyboard.hpp"
#include "ui/line_input.hpp"
#include "ui/windows.hpp"

namespace print {

namespace {

PrintEngineState state;

constexpr char FormFeed = '\x0C';
constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t CommandLength = 3;
// Bytes of one entry that DriverCodes returns at most.
constexpr std::size_t MaxCodesLength = 10;
// Centres a one-digit number on 80 columns: "- 3 -" takes columns 38 to 42.
constexpr int PageNumberIndent = 37;
constexpr int Answered = 1;

std::string Cp(std::string_view utf8) { return platform::Cp437FromUtf8(utf8); }

void Send(std::string_view bytes) { Driver().PrinterOutput.Write(bytes); }

std::string Trimmed(std::string text) {
  text.resize(static_cast<std::size_t>(editor::TextLength(text)));
  return text;
}

// Without a backend no key is ever waiting, so a job then runs without being interrupted by Esc.
bool KeyWaiting() { return platform::HasBackend() && platform::TheBackend().KeyWaiting(); }

// The wait box shows while the job runs, though no key is read meanwhile.
void ShowScreen() {
  if (platform::HasBackend()) platform::TheBackend().Present(platform::TheScreen());
}

// The driver's dot commands of exactly three characters, looked up by their last character.
struct CommandTable {
  std::array<bool, 256> endsCommand{};          // a command ends with this character
  // The views borrow the driver's text, so a table is valid only as long as the driver's entries
  // stay unchanged.
  std::array<std::string_view, CodeEntryCount + 1> command;   // by entry; empty: never matches

  explicit CommandTable(const PrinterDriver& d) {
    for (int k = 1; k <= CodeEntryCount; ++k) {
      std::string_view text = d.Entry(k).Command;
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      // The slot of a skipped entry stays empty and can't equal a three-character tail.
      if (text.size() != CommandLength) continue;
      command[static_cast<std::size_t>(k)] = text;
      endsCommand[static_cast<std::uint8_t>(text.back())] = true;
    }
  }

  // The entry whose command was just completed at the end of p; among equal commands the
  // highest entry. 0 when none.
  int Completed(const std::string& p) const {
    // The size test keeps the start of the tail from going below zero. The table lookup spares the
    // search for characters that end no command.
    if (p.size() < CommandLength || !endsCommand[static_cast<std::uint8_t>(p.back())]) return 0;
    const std::string_view tail = std::string_view(p).substr(p.size() - CommandLength);
    for (int k = CodeEntryCount; k >= 1; --k)
      if (command[static_cast<std::size_t>(k)] == tail) return k;
    return 0;
  }
};

// --- The page loop, in its phases -----------------------------------------------------------------

struct PageRun {
  // Zero or less means no page division: PageFull is then never true.
  int perPage = 0;   // document lines per page (L)
  // Filling lines count as well, so the remainder by perPage gives the position on the page.
  int printed = 0;   // document lines printed, with the filling lines (i)
  int page = 0;      // pages numbered so far
};

void PrintFurniture(const KpfBuffer& buffer, int lines) {
  for (int k = 0; k < lines; ++k) PrintThrough(Trimmed(buffer[static_cast<std::size_t>(k)]));
}

void PrintHeader() {
  const auto& layout = editor::Layout();
  if (layout.HeaderOn) PrintFurniture(HeaderFooter().HeaderBuffer, layout.HeaderLines);
}

std::string PageNumberLine(int page) { return std::string(PageNumberIndent, ' ') + "- " + std::to_string(page) + " -"; }

// Footer, page number and (between pages) the perforation.
void ClosePage(PageRun& run, bool perforation) {
  const auto& layout = editor::Layout();
  if (layout.FooterOn) PrintFurniture(HeaderFooter().FooterBuffer, layout.FooterLines);
  // The counter moves only while page numbers are switched on.
  if (layout.PageNumOn) PrintThrough(PageNumberLine(++run.page));
  if (perforation)
    for (int k = 0; k < TheDriver().Perforation; ++k) PrintThrough("");
}

bool PageFull(const PageRun& run) { return run.perPage > 0 && run.printed % run.perPage == 0; }

// The document lines; returns the key that ended the loop (Esc) or 0.
platform::KeyCode PrintBody(PageRun& run) {
  const int last = editor::Doc().LastLine;
  platform::KeyCode key = 0;
  while (run.printed < last && key != platform::KeyEsc) {
    // The key is read before the line is printed and tested after it, so the line following Esc
    // still goes out.
    if (KeyWaiting()) key = ui::ReadKeyCode();
    ++run.printed;
    PrintThrough(Trimmed(editor::GetLine(run.printed)));
    if (!PageFull(run)) continue;
    ClosePage(run, true);
    // No header after the last line, as it would start a page with nothing on it.
    if (run.printed != last) PrintHeader();
  }
  return key;
}

// The last page, unless the body closed it: filled with empty lines, closed without perforation.
void FinishLastPage(PageRun& run) {
  // The body has already printed the footer and number of a full page; going on would print them
  // twice.
  if (PageFull(run)) return;
  // With 50 lines per page, 120 document lines are followed by 30 empty ones, which puts the
  // footer at its usual height. After Esc the page is filled in the same way.
  if (run.perPage > 0)
    while (run.printed % run.perPage != 0) PrintThrough(""), ++run.printed;
  ClosePage(run, false);
}

}  // namespace

PrintEngineState& Engine() { return state; }

// Has to run before the first print; until a routine is set, PrintThrough drops its lines.
void InitPrintEngine() { state.PrintLineRoutine = PrintLine; }

void PrintThrough(std::string_view text) {
  if (state.PrintLineRoutine) state.PrintLineRoutine(text);
}

void BeginPrintJob() {
  // Jobs may be nested: only the step from 0 to 1 opens a PDF job, and only the matching last end
  // closes it.
  if (state.JobDepth++ == 0) BeginPdfJob();
}

void EndPrintJob() {
  // An end without a begin is ignored; testing for 0 first keeps the depth from going negative.
  if (state.JobDepth == 0 || --state.JobDepth > 0) return;
  // The lines went to the page collector and not to the port, and EndPdfJob reports its own
  // failures.
  if (PdfJobActive()) {
    EndPdfJob();
    return;
  }
  platform::PrinterPort& port = Driver().PrinterOutput;
  // EndJob stands first so that it runs in every case that gets here. The message below is for a
  // failed command only, and not after the user has aborted.
  if (port.EndJob() || PrintAborted() || port.Kind() != platform::DestinationKind::Command) return;
  std::string why = Cp(port.LastErrorText());
  std::replace_if(why.begin(), why.end(), [](char c) { return static_cast<std::uint8_t>(c) < 32; }, ' ');
  if (why.empty()) why = Cp("Rückgabewert ") + std::to_string(port.LastExitCode());
  ui::ShowMessage(Cp("Druckbefehl meldet einen Fehler: ") + why.substr(0, 40));
}

std::string DriverCodes(int k) {
  const PrinterDriver& d = TheDriver();
  if (d.Port == PortTextFile || d.Name.empty()) return {};
  const CodeEntry& entry = d.Entry(k);
  // The count is limited to the size of the byte array before copying, and the result is then cut
  // to ten bytes.
  std::string codes(entry.CodeBytes.begin(), entry.CodeBytes.begin() + std::min<int>(entry.CodeCount, MaxCodeBytes));
  return codes.substr(0, MaxCodesLength);
}

// Collects text in p and sends it when a command or control character turns up. If ".F+" has
// codes, "ab.F+cd" goes out as "ab" with the codes, then "cd".
void SendTranslated(std::string_view text) {
  const PrinterDriver& d = TheDriver();
  const CommandTable commands(d);
  std::string p;
  p.reserve(text.size());
  for (const char plain : text) {
    // Translated before the comparison, so a command is recognised by its characters after
    // translation.
    const char c = static_cast<char>(d.Translation[static_cast<std::uint8_t>(plain)]);
    if (static_cast<std::uint8_t>(c) < 32) {
      // A control character goes out between the codes of the two ASCII entries, after the text
      // before it. Clearing p means that no command can reach across it.
      Send(p + DriverCodes(EntryAsciiOn) + c + DriverCodes(EntryAsciiOff));
      p.clear();
      continue;
    }
    p += c;
    const int k = commands.Completed(p);
    if (k == 0) continue;
    const std::string codes = DriverCodes(k);
    if (codes.empty()) continue;   // a command without codes is printed as text
    // Takes the command's own characters back out of the pending text, so they don't appear on
    // paper.
    p.resize(p.size() - CommandLength);
    Send(p + codes);
    p.clear();
  }
  // Whatever followed the last command, or the whole text when there was none.
  Send(p);
}

void PrintLine(std::string_view text) {
  std::string line(text);
  line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
  // When the check fails the line is dropped and the caller isn't told; PrintText learns of an
  // abort through PrintAborted.
  if (!CheckPrinter()) return;
  // A form feed in first place is sent alone: the rest of the line, the indent and the line end
  // are left out.
  if (!line.empty() && line.front() == FormFeed) {
    Send(std::string(1, FormFeed));
    return;
  }
  // Sent directly, so the indent passes through neither the translation table nor the command
  // search.
  Send(std::string(TheDriver().PrintStart, ' '));
  SendTranslated(line);
  Send(LineEnd);
}

int LinesPerPage() { return editor::LinesPerPage(); }

bool PaperCheck() {
  if (LinesPerPage() > 0) return true;
  ui::ShowMessage(Cp("Nicht genügend Platz auf dem Papier"));
  return false;
}

bool PrintText(bool ask) {
  // Clears an abort left by an earlier job, which would otherwise make this one return false.
  ClearAbort();
  if (ask && ui::QuestionBox().Ask(Cp("Text auf Drucker ausgeben?")) != Answered) return false;
  platform::KeyCode key = 0;
  {
    // Lives in its own block so that the box is gone before the Esc message below appears.
    ui::ScopedWaitBox wait(Cp("Ausgabe auf Drucker"));
    ShowScreen();
    BeginPrintJob();
    PageRun run;
    run.perPage = LinesPerPage();
    PrintHeader();
    key = PrintBody(run);
    // Runs after Esc too, so a cancelled print still ends with a closed page.
    FinishLastPage(run);
    EndPrintJob();
  }
  if (key == platform::KeyEsc) {
    ui::ShowMessage(Cp("Ausdruck vom Benutzer abgebrochen!"));
    return false;
  }
  // Esc in the printer error box cancelled the rest of the job: not a print that ran to its end.
  return !PrintAborted();
}

void PrintBlock() {
  if (!editor::BlockMarked()) return;
  const auto& doc = editor::Doc();
  const int count = doc.BlockEndLine - doc.BlockBeginLine + 1;
  const int answer = ui::QuestionBox().Ask("Block mit " + std::to_string(count) + " Zeilen drucken?");
  // Both are needed: the answer must be yes and the box must have been left in the normal way.
  if (answer != Answered || ui::LastExit() != ui::ExitNormal) return;
  ClearAbort();
  BeginPrintJob();
  // Block columns count from 1 and include the last one: columns 5 to 10 become offset 4 and width
  // 6.
  const auto first = static_cast<std::size_t>(doc.BlockBeginCol - 1);
  const auto width = static_cast<std::size_t>(doc.BlockEndCol - doc.BlockBeginCol + 1);
  for (int n = doc.BlockBeginLine; n <= doc.BlockEndLine; ++n) {
    // substr throws when the offset lies beyond the end, so the line must be at least that long.
    PrintThrough(Trimmed(editor::GetLine(n).substr(first, width)));
    // Asked after the line, so the first line of the block is printed in any case.
    if (KeyWaiting() && ui::ReadKeyCode() == platform::KeyEsc) break;
  }
  EndPrintJob();
}

namespace {

// The matching ordinary files of a pattern's directory, by name.
std::vector<std::string> MatchingFiles(std::string_view pattern) {
  const std::string dir = files::DirectoryPart(pattern);
  const std::string mask = files::FileNameOnly(pattern);
  std::vector<std::string> names;
  // With an error code a directory that can't be opened yields no names and throws no exception.
  std::error_code error;
  const std::string osDir = dir.empty() ? std::string(".") : files::OsPath(dir);
  for (const auto& entry : std::filesystem::directory_iterator(osDir, error)) {
    if (!entry.is_regular_file(error)) continue;
    const auto name = files::ProgramName(entry.path().filename().string());
    // The directory part is put back in front, so the name can be opened as the pattern was given.
    if (name && files::MaskMatches(mask, *name)) names.push_back(dir + *name);
  }
  // The directory iterator promises no order; sorting makes the print order predictable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int PrintFiles(std::string_view pattern) {
  ui::HintShow(state.Banner);
  const std::vector<std::string> names = MatchingFiles(pattern);
  for (const std::string& name : names) {
    // LoadText is passed no name, so the name is set first. The loaded file takes the place of the
    // document in the editor.
    editor::Ed().DocName = name;
    files::LoadText(false);
    PrintText(false);
  }
  if (names.empty()) ui::NoteForConsole(platform::Utf8FromCp437(std::string(pattern)) + ": keine passende Datei");
  // Counts the files that matched, including those whose print was cancelled.
  return static_cast<int>(names.size());
}

}  // namespace print

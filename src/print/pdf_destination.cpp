/*
 * Turns a print job into one PDF. While the job runs, the engine's print-line routine is replaced
 * by one that feeds a PageCollector; at the end the pages are rendered and handed to a file or a
 * command. BeginPdfJob and EndPdfJob bracket the job and share one file-wide state, so a single
 * job can run at a time. CollectPages makes the same swap around a callback, returns the pages and
 * renders nothing.
 */
#include "print/pdf_destination.hpp"

#include <cstdlib>
#include <filesystem>

#include "files/file_routines.hpp"
#include "platform/codepage.hpp"
#include "platform/printer_port.hpp"
#include "platform/text_util.hpp"
#include "print/pdf_writer.hpp"
#include "print/print_engine.hpp"
#include "ui/line_input.hpp"
#include "ui/windows.hpp"

namespace print {

namespace {

constexpr std::string_view CommandMark = "|";
constexpr std::size_t CommandLength = 3;
constexpr std::size_t MaxReasonLength = 40;

struct PdfJobState {
  int JobNumber = 0;                    // PDF jobs begun in this run
  bool Collecting = false;              // the preview gathers pages: no PDF job begins
  // Holding a value is what marks a job as running; the job functions test this and no separate
  // flag.
  std::optional<PageCollector> Pages;   // the running job's pages
  PdfTarget Target;                     // where the running job goes
  std::string FileName;                 // its file (a file target)
  // Meaningful only while Pages holds a value.
  PrintLineProc SavedRoutine;           // the print-line routine the job replaced
};

PdfJobState state;

std::string Cp(std::string_view utf8) { return platform::Cp437FromUtf8(utf8); }

// The print-line routine goes back on every way out.
class RoutineSwap {
 public:
  // The initializer moves the old routine out before the body installs the new one; the reverse
  // order would save the wrong routine.
  explicit RoutineSwap(PrintLineProc routine) : saved_(std::move(Engine().PrintLineRoutine)) {
    Engine().PrintLineRoutine = std::move(routine);
  }
  ~RoutineSwap() { Engine().PrintLineRoutine = std::move(saved_); }
  RoutineSwap(const RoutineSwap&) = delete;
  RoutineSwap& operator=(const RoutineSwap&) = delete;

 private:
  PrintLineProc saved_;
};

// Hands the PDF to its file or command; false (with the reason) when it did not arrive whole.
bool Deliver(const std::string& pdf, std::string& reason) {
  platform::Destination d;
  // An empty Argv marks a file target, as ParsePdfTarget fills it only for the command form.
  if (state.Target.Argv.empty()) {
    d.Kind = platform::DestinationKind::File;
    d.Path = state.FileName;
  } else {
    d.Kind = platform::DestinationKind::Command;
    d.Argv = state.Target.Argv;
  }
  platform::PrinterPort port;
  port.Open(d);
  port.Write(pdf);
  const bool ok = port.EndJob();
  if (!ok) {
    // A command that fails without an error text is reported by its exit code, such as
    // "Rückgabewert 2". A file target needs no such substitute, since its message names the file.
    reason = port.LastErrorText();
    if (reason.empty() && d.Kind == platform::DestinationKind::Command)
      reason = "Rückgabewert " + std::to_string(port.LastExitCode());
  }
  port.Close();
  return ok;
}

void ReportFailure(const std::string& reason) {
  if (state.Target.Argv.empty()) {
    files::ReportFileError(Cp(state.FileName), ": Druckdatei kann nicht geschrieben werden!");
    return;
  }
  std::string why = Cp(reason);
  // Line breaks and other control characters in the error text become blanks, as the message is a
  // single line.
  for (char& c : why)
    if (static_cast<std::uint8_t>(c) < 32) c = ' ';
  // The cut comes after the conversion: in code page 437 a character is one byte, so none is
  // split.
  ui::ShowMessage(Cp("Druckbefehl meldet einen Fehler: ") + why.substr(0, MaxReasonLength));
}

}  // namespace

// Nothing means "not a PDF setting", while Refused means a PDF setting that can't be used.
// "pdf:|lp -s" leaves "|lp -s" after the mark, and "lp -s" is split into Argv.
std::optional<PdfTarget> ParsePdfTarget(std::string_view setting) {
  if (setting.rfind(PdfMark, 0) != 0) return std::nullopt;
  const std::string_view rest = setting.substr(PdfMark.size());
  PdfTarget target;
  if (rest.rfind(CommandMark, 0) == 0) {
    auto words = platform::SplitCommandWords(rest.substr(CommandMark.size()));
    if (words) target.Argv = std::move(*words);
    else target.Refused = true;
    return target;
  }
  target.FilePattern = std::string(rest);
  // Checks the pattern with its "#" still in it; PdfFileName checks the finished name again.
  target.Refused = !PlainFileName(rest);
  return target;
}

std::optional<PdfTarget> LptPdfTarget(int lpt) {
  const char* setting = std::getenv(lpt == 1 ? platform::Lpt1Variable : platform::Lpt2Variable);
  if (setting == nullptr) return std::nullopt;
  return ParsePdfTarget(setting);
}

// With job 3, "BRIEF#.pdf" gives "BRIEF3.pdf".
std::string PdfFileName(std::string_view pattern, int job) {
  std::string name;
  for (char c : pattern) {
    if (c == JobNumberMark) name += std::to_string(job);
    else name += c;
  }
  std::error_code error;
  // The error_code overload keeps is_directory from throwing; a name that doesn't exist yet simply
  // isn't a directory.
  if (!PlainFileName(name) || std::filesystem::is_directory(name, error)) return {};
  return name;
}

DotCommands DotCommandsOf(const PrinterDriver& driver) {
  DotCommands c;
  // The same condition under which DriverCodes in the engine returns nothing, so PDF and printer
  // agree on which commands have an effect.
  const bool codesSent = driver.Port != PortTextFile && !driver.Name.empty();
  for (int k = 1; k <= CodeEntryCount; ++k) {
    const CodeEntry& entry = driver.Entry(k);
    const std::string command(platform::TrimRight(entry.Command));
    // Driver entries count from 1, the arrays from 0. A command of another length is stored empty.
    c.Command[k - 1] = command.size() == CommandLength ? command : std::string();
    c.HasCodes[k - 1] = codesSent && entry.CodeCount > 0;
  }
  c.Translation = driver.Translation;
  return c;
}

std::vector<PrintedPage> CollectPages(const std::function<void()>& run) {
  const PrinterDriver& d = TheDriver();
  PageCollector pages(d.PageLength, d.PrintStart, DotCommandsOf(d));
  // Put back at the end rather than set to false, so a nested collection doesn't end the outer
  // one.
  const bool wasCollecting = state.Collecting;
  // Set before run, because a job started inside it calls BeginPdfJob, which must leave the
  // collecting routine in place.
  state.Collecting = true;
  {
    RoutineSwap swap([&pages](std::string_view text) { pages.Line(text); });
    try {
      run();
    } catch (...) {
      state.Collecting = wasCollecting;
      throw;
    }
  }
  state.Collecting = wasCollecting;
  return pages.Pages();
}

void BeginPdfJob() {
  if (state.Collecting || state.Pages) return;
  const int port = Driver().PortIndex;
  if (port > 1) return;
  // Port index 0 reads the setting of LPT1, index 1 that of LPT2.
  std::optional<PdfTarget> target = LptPdfTarget(port + 1);
  if (!target || target->Refused) return;
  // Stored only once the target is accepted, so a refused name uses up no number.
  const int job = state.JobNumber + 1;
  std::string file;
  if (target->Argv.empty()) {
    file = PdfFileName(target->FilePattern, job);
    if (file.empty()) return;   // left to the port: the destination reports off-line
  }
  state.JobNumber = job;
  state.Target = std::move(*target);
  state.FileName = std::move(file);
  const PrinterDriver& d = TheDriver();
  state.Pages.emplace(d.PageLength, d.PrintStart, DotCommandsOf(d));
  state.SavedRoutine = std::move(Engine().PrintLineRoutine);
  // Reaches the collector through the shared state, so it must be uninstalled before Pages is
  // emptied.
  Engine().PrintLineRoutine = [](std::string_view text) { state.Pages->Line(text); };
}

void EndPdfJob() {
  if (!state.Pages) return;
  // Comes before the reset of Pages, which the installed routine dereferences.
  Engine().PrintLineRoutine = std::move(state.SavedRoutine);
  // Taken out of the state so that the job counts as over before rendering, delivery or a message
  // begins.
  const PageCollector pages = std::move(*state.Pages);
  state.Pages.reset();
  std::string pdf;
  if (!RenderPdf(pages.Pages(), pages.PageLength(), pdf)) {
    ui::ShowMessage("PDF konnte nicht erzeugt werden!");
    return;
  }
  std::string reason;
  if (!Deliver(pdf, reason)) ReportFailure(reason);
}

bool PdfJobActive() { return state.Pages.has_value(); }
int PdfJobNumber() { return state.JobNumber; }

void ResetPdfDestination() {
  // Must precede the assignment below, which discards the saved routine.
  if (state.Pages) Engine().PrintLineRoutine = std::move(state.SavedRoutine);
  state = PdfJobState{};
}

}  // namespace print

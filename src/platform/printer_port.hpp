// Printer destinations: where the bytes of a printer port go. LPT1 and LPT2 are set by the
// environment (a device or file path, or "|" and a command that reads the bytes); the file ports
// write a file in the current directory. A destination that cannot take bytes reports off-line.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Printer status bytes: bit 3 off-line / I/O error, bit 4 selected, bit 5 out of paper,
// bit 7 not busy. Ready is selected and not busy.
constexpr std::uint8_t StatusOffLine = 8;
constexpr std::uint8_t StatusSelected = 16;
constexpr std::uint8_t StatusNoPaper = 32;
constexpr std::uint8_t StatusNotBusy = 128;
constexpr std::uint8_t StatusReady = StatusSelected | StatusNotBusy;   // 144

// The environment variables of the two ports and what they mean when unset.
constexpr const char* Lpt1Variable = "WORTMAL_LPT1";
constexpr const char* Lpt2Variable = "WORTMAL_LPT2";
constexpr std::string_view DefaultLpt1 = "|lp -o raw";   // the default print queue, raw bytes

enum class DestinationKind : std::uint8_t {
  None,      // not connected: always off-line
  Path,      // a device or a file that output is appended to
  Command,   // a program started without a shell; the bytes go to its standard input
  File,      // a file port: the file is created empty when the port is opened
};

struct Destination {
  DestinationKind Kind = DestinationKind::None;
  std::string Path;                // Path and File: the operating system's name
  std::vector<std::string> Argv;   // Command: the program and its arguments
  std::string Setting;             // the setting as the user wrote it (for messages)
};

// Splits a command line into words as a shell would, but expands and interprets nothing:
// blanks and tabs separate words, '…' is taken literally, "…" keeps blanks and takes \" \\ \$ \`
// as the escaped character, a backslash outside quotes takes the next character literally.
// Nothing for an unclosed quote or a line without words.
std::optional<std::vector<std::string>> SplitCommandWords(std::string_view line);

// A port setting: "" not connected; "|command" a command; a setting that starts with "pdf:" is
// a rendered destination this build does not handle (not connected); anything else a path.
Destination ParseDestination(std::string_view setting);
// The destination of LPT1 (lpt 1) or LPT2 (lpt 2) from the environment, with the defaults.
Destination LptDestination(int lpt);

// One printer output. Bytes are buffered and written in order; a failure of the destination
// (cannot open, cannot start, write error, the command ended) turns the status off-line until a
// status read finds it working again.
class PrinterPort {
 public:
  PrinterPort() = default;
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // Closes what was open and takes the new destination. A file port is created empty now and a
  // path opened for appending now; a command starts with the first status read or write.
  void Open(const Destination& destination);
  // Flushes and closes everything (a command is waited for). Afterwards the port is unconnected.
  void Close();
  bool IsOpen() const { return open_; }
  DestinationKind Kind() const { return destination_.Kind; }
  const Destination& Target() const { return destination_; }

  // Appends bytes to the output (started or reopened on demand). Errors are kept, not thrown.
  void Write(std::string_view bytes);
  // Hands the buffered bytes to the destination.
  void Flush();
  // StatusReady when the destination takes bytes now, else StatusOffLine. Starts a command that
  // is not running and reopens a path that failed.
  std::uint8_t Status();
  // The end of a print job: flushes; a command's input is closed and the command waited for.
  // False when the job did not reach the destination whole (a write failed, the command could not
  // start or ended with a non-zero exit code).
  bool EndJob();

  // What went wrong last (for messages): the command's exit code (or -1), its first error line.
  int LastExitCode() const { return lastExitCode_; }
  // How long a command may run on after its input was closed before it counts as hung.
  void SetCommandWait(std::chrono::milliseconds wait) { commandWait_ = wait; }
  const std::string& LastErrorText() const { return lastErrorText_; }

 private:
  bool OpenPath(bool truncate);
  bool StartCommand();
  // Waits for the command after its input was closed; false when it failed.
  bool FinishCommand();
  static constexpr int TimedOut = -2;
  int AwaitCommand();
  bool CommandEnded();
  void CloseFd();

  Destination destination_;
  bool open_ = false;        // Open was called and Close not yet
  int fd_ = -1;              // the file, device or the command's input pipe
  pid_t child_ = -1;         // the running command
  int errFd_ = -1;           // the command's standard error, kept in a temporary file
  bool failed_ = false;      // a write or start failed since the last good status
  bool jobFailed_ = false;   // something of the current job was lost
  std::string buffer_;       // bytes not yet written
  int lastExitCode_ = 0;
  std::string lastErrorText_;
  std::chrono::milliseconds commandWait_{30000};
};

// Ignores SIGPIPE for the whole program, so that a command that stops reading never ends it
// (its writes fail instead). Commands started later get the default action back.
void IgnoreBrokenPipes();

}  // namespace platform

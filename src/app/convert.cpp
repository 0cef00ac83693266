// Converting documents between DOS form and Linux text from the command line.
#include "app/convert.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/file_routines.hpp"
#include "files/safe_write.hpp"
#include "files/text_file.hpp"
#include "files/utf8_text.hpp"
#include "platform/codepage.hpp"

namespace app {

namespace {

// ExitUsage is returned only when Parse refuses the arguments; failures in reading, converting or
// writing go through Fail and give 1.
constexpr int ExitFailure = 1, ExitUsage = 2;
constexpr std::string_view ExportSwitch = "--export-utf8";
constexpr std::string_view ImportSwitch = "--import-utf8";
constexpr std::string_view StandInSwitch = "--ersatz=";
constexpr std::string_view Standard = "-";
// One occurrence is enough for Import to refuse the input. The byte 0xFF cannot occur in valid
// UTF-8, so clean Linux text never matches.
constexpr std::string_view DosParagraphEnd = "\xFF\r\n";

struct Conversion {
  bool toLinux = true;
  std::string source, target;          // empty: standard input or output
  std::optional<char> standIn;         // import: stands for characters code page 437 lacks
};

// Returns the exit code so that callers can report and leave in one expression. The message goes
// to standard error because standard output may be carrying the converted text.
int Fail(const std::string& what) {
  std::fprintf(stderr, "wortmal: %s\n", what.c_str());
  return ExitFailure;
}

// The arguments as a conversion; an error text when they do not make one.
std::optional<Conversion> Parse(const std::vector<std::string>& args, std::string& error) {
  // Needs a non-empty list whose first entry is one of the two switches; RunConversion checks
  // both, so anything but export means import here.
  Conversion c;
  c.toLinux = args.front() == ExportSwitch;
  std::vector<std::string> names;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind(StandInSwitch, 0) == 0 && !c.toLinux) {
      const std::u32string given = platform::CodePointsFromUtf8(arg.substr(StandInSwitch.size()));
      std::optional<std::uint8_t> byte = given.size() == 1 ? files::DocumentByte(given[0]) : std::nullopt;
      if (!byte || *byte < ' ') return error = "--ersatz= braucht genau ein Zeichen aus Codepage 437", std::nullopt;
      c.standIn = static_cast<char>(*byte);
    } else {
      // "-" becomes the empty name, the same as a name left out, and Read and Write take that as
      // the standard stream.
      names.push_back(arg == Standard ? std::string() : arg);
    }
  }
  if (names.size() > 2) return error = "zu viele Namen für " + args.front(), std::nullopt;
  // A single name is the source. To read standard input into a named file, "-" has to come first,
  // as in "--import-utf8 - BRIEF.TXT".
  if (!names.empty()) c.source = names[0];
  if (names.size() == 2) c.target = names[1];
  return c;
}

bool ReadStandardInput(std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    // The size is tested before appending, so bytes never grows past the limit. Input that is too
    // long and a read error both give false.
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > files::MaxDocumentBytes) return false;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

bool WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure; otherwise the loop could repeat without getting any
    // further.
    if (n <= 0) return false;
    // A pipe may accept only part of the data, so the next round goes on with what is left.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string ProgramName(const std::string& osName) { return files::ProgramName(osName).value_or(osName); }

int Read(const Conversion& c, std::string& bytes) {
  if (c.source.empty()) return ReadStandardInput(bytes) ? 0 : Fail("Standardeingabe konnte nicht gelesen werden");
  bool truncated = false;
  // Looked up first so that a missing file gets its own message instead of a general read error.
  if (!files::FindExisting(ProgramName(c.source))) return Fail(c.source + ": Datei nicht gefunden");
  if (!files::ReadWholeFile(ProgramName(c.source), bytes, truncated))
    return Fail(c.source + ": konnte nicht gelesen werden (" + std::strerror(errno) + ")");
  // A truncated read still succeeds, so it needs its own test; otherwise the start of a file would
  // be converted as if it were whole.
  if (truncated) return Fail(c.source + ": zu groß für ein Dokument");
  return 0;
}

int Write(const Conversion& c, const std::string& bytes) {
  if (c.target.empty()) return WriteStandardOutput(bytes) ? 0 : Fail("Standardausgabe: Schreibfehler");
  // The document routines take a file that differs only in case for the one named; here that
  // would replace another file (even the source) without a back-up, so it is refused.
  const std::optional<std::string> existing = files::FindExisting(ProgramName(c.target));
  // With BRIEF.TXT on disk, the target "brief.txt" stops here, while "BRIEF.TXT" goes on and is
  // replaced.
  if (existing && files::FileNameOnly(*existing) != files::FileNameOnly(ProgramName(c.target)))
    return Fail(c.target + ": es gibt schon " + files::OsPath(files::FileNameOnly(*existing)) +
                ", nur anders geschrieben; bitte einen anderen Namen wählen");
  // Both names are compared as found on disk, so a source typed in different case is still
  // recognised. Standard input has no name to compare.
  if (existing && !c.source.empty() && existing == files::FindExisting(ProgramName(c.source)))
    return Fail(c.target + ": Ziel und Quelle sind dieselbe Datei");
  const files::WriteOutcome written = files::WriteFileSafely(ProgramName(c.target), bytes, false);
  if (!written.Ok())
    return Fail(c.target + ": konnte nicht gespeichert werden (" + std::strerror(written.error) + ")");
  return 0;
}

int Import(const Conversion& c, const std::string& bytes, std::string& out) {
  const std::string source = c.source.empty() ? "Standardeingabe" : c.source;
  if (bytes.find(DosParagraphEnd) != std::string::npos) return Fail(source + ": ist schon ein Dokument im DOS-Format");
  // ImportUtf8 gives only the result; the characters and counts for the messages below come from
  // this scan.
  const files::Utf8Scan scan = files::ScanUtf8(bytes);
  switch (files::ImportUtf8(bytes, c.standIn, out)) {
    case files::ImportResult::Done: break;
    case files::ImportResult::TooLong: return Fail(source + ": mehr als 9999 Zeilen, zu lang für ein Dokument");
    case files::ImportResult::NeedsStandIn: {
      std::string list;
      for (const files::Lacking& l : scan.lacking) {
        char entry[64];
        // Gives one row per character, such as "U+20AC 3-mal, zuerst in Zeile 12".
        std::snprintf(entry, sizeof entry, "\n  U+%04X %d-mal, zuerst in Zeile %d", static_cast<unsigned>(l.codePoint),
                      l.count, l.firstLine);
        list += entry;
      }
      return Fail(source + ": Zeichen ohne Code in Codepage 437 (mit --ersatz=? ersetzen):" + list);
    }
  }
  // Only a warning: the conversion is complete at this point and still returns 0.
  if (scan.invalidBytes > 0)
    std::fprintf(stderr, "wortmal: %s: %d Bytes sind kein UTF-8 und wurden als Codepage 437 gelesen\n",
                 source.c_str(), scan.invalidBytes);
  return 0;
}

}  // namespace

// An empty result means the arguments ask for no conversion, which differs from 0, a finished one.
// The whole text is read and converted in memory before Write runs, so a failure before that
// leaves the target untouched.
std::optional<int> RunConversion(const std::vector<std::string>& args) {
  if (args.empty() || (args.front() != ExportSwitch && args.front() != ImportSwitch)) return std::nullopt;
  std::string error;
  std::optional<Conversion> c = Parse(args, error);
  if (!c) {
    std::fprintf(stderr, "wortmal: %s\n", error.c_str());
    return ExitUsage;
  }
  std::string bytes, out;
  if (int code = Read(*c, bytes)) return code;
  if (c->toLinux) {
    // Exporting Linux text again would garble it: the two UTF-8 bytes of "ä" would each be taken
    // for a code page 437 character.
    if (files::RecogniseForm(bytes).form == editor::TextForm::Linux)
      return Fail((c->source.empty() ? std::string("Standardeingabe") : c->source) + ": ist schon Linux-Text");
    out = files::ExportUtf8(bytes);
  } else if (int code = Import(*c, bytes, out)) {
    return code;
  }
  return Write(*c, out);
}

}  // namespace app

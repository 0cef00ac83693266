// The card-file tool's commands.
#include "letters/kartei/kartei.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>

#include "letters/card_file.hpp"
#include "letters/engine_fail.hpp"
#include "letters/index_file.hpp"
#include "letters/kartei/card_check.hpp"
#include "letters/kartei/csv.hpp"
#include "letters/record_file.hpp"
#include "platform/codepage.hpp"

namespace letters::kartei {

namespace {

constexpr const char* Program = "wortmal-kartei";
constexpr std::string_view MarkedValue = "*";
constexpr int ExitOk = 0, ExitFailure = 1, ExitUsage = 2;

constexpr const char* HelpText =
    "Aufruf: wortmal-kartei BEFEHL KARTEI [...]\n"
    "\n"
    "Bearbeitet Adressenkarteien (KARTEI.DAT, KARTEI.ADR, KARTEI.TAG), wie WORTMAL sie liest.\n"
    "\n"
    "Befehle:\n"
    "  import KARTEI DATEI.csv   legt KARTEI.DAT, KARTEI.ADR und KARTEI.TAG aus einer CSV-Datei an.\n"
    "                            Die erste Zeile nennt die Felder: MatchCode, Name, Vorname, Firma,\n"
    "                            Zusatz, Strasse, Ort, TelefonPrivat, TelefonGeschaeft, Telefax,\n"
    "                            KontoNr, Bankleitzahl, Bank, Zusatz1 bis Zusatz4, EtkBem, Betrag,\n"
    "                            Summe, Markierung, Kundennummer. Fehlende Spalten bleiben leer,\n"
    "                            unbekannte sind ein Fehler. Markierung \"*\" markiert die Karte.\n"
    "                            Texte werden nach Codepage 437 gewandelt. Zu lange Werte, Zeichen\n"
    "                            ohne Entsprechung in Codepage 437, leere oder doppelte MatchCodes\n"
    "                            und schon vorhandene Dateien werden mit der Zeilennummer gemeldet;\n"
    "                            dann wird nichts geschrieben.\n"
    "  export KARTEI             schreibt alle Karten nach MatchCode sortiert als CSV (UTF-8) auf\n"
    "                            die Standardausgabe.\n"
    "  list KARTEI               eine Zeile je Karte nach MatchCode: \"*\" oder Leerzeichen für die\n"
    "                            Markierung, ein Tabulator, der MatchCode.\n"
    "  mark KARTEI MATCHCODE     markiert die Karte (für den Serienbrief).\n"
    "  unmark KARTEI MATCHCODE   nimmt die Markierung zurück.\n"
    "  check KARTEI              prüft die drei Dateien (Kopfsätze, Seiten, Sortierfolge, Baumtiefe,\n"
    "                            Freilisten, Verweise, Markierungen) und nennt jedes Problem in\n"
    "                            einer Zeile.\n"
    "\n"
    "CSV: Komma als Trenner; Felder mit Komma, Anführungszeichen oder Zeilenumbruch stehen in\n"
    "Anführungszeichen, Anführungszeichen darin werden verdoppelt. Beträge mit Punkt oder Komma.\n"
    "\n"
    "Ende-Code: 0 bei Erfolg, 1 bei einem Fehler oder gefundenen Problemen, 2 bei falschem Aufruf;\n"
    "Fehlermeldungen stehen auf der Standardfehlerausgabe.\n";

std::string Quoted(std::string_view utf8) { return "\u201E" + std::string(utf8) + "\u201C"; }

std::string LineText(int line) { return "Zeile " + std::to_string(line) + ": "; }

// UTF-8 to code page 437; the first character the code page lacks when it cannot.
std::optional<std::string> ToCp437(std::string_view utf8, std::string& lacking) {
  std::string out;
  for (const char32_t cp : platform::CodePointsFromUtf8(utf8)) {
    const auto byte = platform::Cp437FromUnicode(cp);
    if (!byte) {
      lacking.clear();
      // A control character would be invisible or disturb the terminal inside a message, so it is
      // named by its code: a tab without an equivalent is reported as U+0009.
      if (cp < 0x20 || cp == 0x7F) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
        lacking = name;
      } else {
        platform::AppendUtf8(lacking, cp);
      }
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

// Reads an amount typed with a decimal point or comma, blanks around it ignored; an empty value
// counts as 0. " 12,50 " gives 12.5. Thousands separators are refused: "1.234,50" becomes
// "1.234.50", of which only "1.234" is a number.
std::optional<double> ParseAmount(std::string value) {
  while (!value.empty() && value.back() == ' ') value.pop_back();
  while (!value.empty() && value.front() == ' ') value.erase(value.begin());
  if (value.empty()) return 0.0;
  for (char& c : value)
    if (c == ',') c = '.';
  double result = 0;
  // from_chars does not depend on the locale, so the point is the decimal sign everywhere. It
  // stops quietly at the first character that does not fit; comparing end with the end of the
  // value is what refuses "12 DM".
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return result;
}

// A 6-byte real holds about 11 significant decimal digits; more would show the binary rounding
// (12.339999999996508 for a typed 12.34).
std::string AmountText(double value) {
  char buffer[64];
  // Twelve or more digits before the point switch to an exponent: 123456789012 is written as
  // 1.2345678901e+11, a form that ParseAmount reads back, though rounded to eleven digits.
  std::snprintf(buffer, sizeof buffer, "%.11g", value);
  return buffer;
}

// One field of a CSV row into the card; a problem line when the value does not fit.
std::optional<std::string> StoreField(ImportCard& card, const FieldLayout& layout, const std::string& value, int line) {
  // Shared start of the messages below, for example "Zeile 4: Feld Ort".
  const std::string where = LineText(line) + "Feld " + layout.name;
  if (layout.type == FieldType::Real) {
    const auto amount = ParseAmount(value);
    if (!amount) return where + ": " + Quoted(value) + " ist kein Betrag";
    if (!card.record.SetReal(layout.field, *amount)) return where + ": " + Quoted(value) + " ist zu groß";
    return std::nullopt;
  }
  // Only the flag is set here; PrepareImport writes the record's own Markierung field once the
  // whole row is read. A single blank is accepted like an empty value.
  if (layout.field == AddressField::Markierung) {
    if (value == MarkedValue) card.marked = true;
    else if (!value.empty() && value != " ") return where + ": " + Quoted(value) + " (erlaubt: \"*\" oder leer)";
    return std::nullopt;
  }
  std::string lacking;
  const auto text = ToCp437(value, lacking);
  if (!text) return where + ": das Zeichen " + Quoted(lacking) + " gibt es in Codepage 437 nicht";
  // The length is measured after the conversion, because the limit applies to code page 437 bytes:
  // "ü" takes two bytes in UTF-8 but counts as one here. A value that is too long is refused, not
  // cut.
  if (static_cast<int>(text->size()) > layout.maxLength)
    return where + " ist " + std::to_string(text->size()) + " Zeichen lang (höchstens " + std::to_string(layout.maxLength) + ")";
  card.record.Set(layout.field, *text);
  return std::nullopt;
}

// Opens the card file of base for a command; a message when it cannot.
bool OpenCards(const std::string& base, std::ostream& err) {
  // The engine takes the file name from the shared Cards() state and reports through
  // Engine().EngineOk, so the name must be set before the call and the status read right after it.
  // A command that gets true here has to end with CardFileClose.
  Cards().DataFileName = base;
  CardFileOpen();
  if (Engine().EngineOk) return true;
  if (Cards().LockedElsewhere)
    err << Program << ": die Kartei " << base << " wird gerade von einem anderen Programm benutzt; bitte später noch einmal\n";
  else
    err << Program << ": Kartei " << base << " konnte nicht geöffnet werden: " << std::strerror(Engine().EngineStatus) << "\n";
  return false;
}

// A readable plain file; a message naming it when it is not.
bool ReadableFile(const std::string& name, std::ostream& err) {
  // Only a directory is refused here, because on Linux a stream can open one and fails only when
  // it reads. With the error code passed in, is_directory does not throw; for a missing name it
  // returns false, and the open in Import then reports the reason.
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) {
    err << Program << ": " << name << " ist ein Verzeichnis, keine CSV-Datei\n";
    return false;
  }
  return true;
}

// Runs from the cheap checks to the writing: no card file of that name may exist, the CSV is read
// whole, PrepareImport turns it into cards, and WriteCardFile is reached only when no problem was
// found. One bad row therefore keeps all the others from being written.
int Import(const std::string& base, const std::string& csvName, std::ostream& err) {
  std::string existing;
  if (AnyFileOf(base, existing)) {
    err << Program << ": die Kartei " << base << " gibt es schon (" << existing << "); nichts geschrieben\n";
    return ExitFailure;
  }
  if (!ReadableFile(csvName, err)) return ExitFailure;
  std::ifstream in(csvName, std::ios::binary);
  if (!in) {
    err << Program << ": " << csvName << " kann nicht gelesen werden: " << std::strerror(errno) << "\n";
    return ExitFailure;
  }
  // The extra parentheses around the first iterator are needed; without them the line would
  // declare a function instead of reading the file.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<ImportCard> cards;
  const std::vector<std::string> problems = PrepareImport(text, cards);
  if (!problems.empty()) {
    for (const std::string& p : problems) err << Program << ": " << csvName << ": " << p << "\n";
    err << Program << ": nichts geschrieben\n";
    return ExitFailure;
  }
  std::string message;
  if (!WriteCardFile(base, cards, message)) {
    err << Program << ": " << message << "\n";
    return ExitFailure;
  }
  return ExitOk;
}

// Calls visit(card, marked) for every card in MatchCode order.
template <typename Visit>
int ForEachCard(const std::string& base, std::ostream& err, Visit visit) {
  // Export and List share this walk. When the opening fails, the message is already written and
  // visit is never called.
  if (!OpenCards(base, err)) return ExitFailure;
  AddressRecord card;
  // Sets the walk to the start; each CardNext then moves on by one card. The status must be tested
  // before visit, since a CardNext that fails, as it does past the last card, has no card to show.
  CardRewind();
  for (;;) {
    CardNext(card);
    if (!Engine().EngineOk) break;
    visit(card, IsMarked(card));
  }
  CardFileClose();
  return ExitOk;
}

int Export(const std::string& base, std::ostream& out, std::ostream& err) {
  std::vector<std::string> header;
  // Header and rows both run through AddressLayout in its order, so each value stands under its
  // own name and the output has the form that PrepareImport expects.
  for (const FieldLayout& f : AddressLayout) header.emplace_back(f.name);
  out << CsvLine(header);
  return ForEachCard(base, err, [&](const AddressRecord& card, bool marked) {
    std::vector<std::string> row;
    for (const FieldLayout& f : AddressLayout) {
      // Amounts go through AmountText to hide the rounding of the stored real. The mark comes from
      // the flag passed in by ForEachCard, not from the text in the record, and all other fields
      // are converted back to UTF-8.
      if (f.type == FieldType::Real) row.push_back(AmountText(card.GetReal(f.field)));
      else if (f.field == AddressField::Markierung) row.emplace_back(marked ? MarkedValue : "");
      else row.push_back(platform::Utf8FromCp437(card.Get(f.field)));
    }
    out << CsvLine(row);
  });
}

int List(const std::string& base, std::ostream& out, std::ostream& err) {
  return ForEachCard(base, err, [&](const AddressRecord& card, bool marked) {
    // The mark column always holds one character, a blank when unmarked, so the tab and the
    // MatchCode stand at the same place in every line.
    out << (marked ? "*" : " ") << '\t' << platform::Utf8FromCp437(card.MatchCode()) << '\n';
  });
}

// Serves both mark and unmark. The MatchCode is converted and checked before the file is opened,
// so an impossible key never touches the card file.
int Mark(const std::string& base, const std::string& matchCode, bool mark, std::ostream& err) {
  std::string lacking;
  const auto key = ToCp437(matchCode, lacking);
  // The length is that of the converted key, in code page 437 bytes, as the index holds it.
  if (!key || key->empty() || static_cast<int>(key->size()) > CardKeyLength) {
    err << Program << ": " << Quoted(matchCode) << " ist kein gültiger MatchCode\n";
    return ExitFailure;
  }
  if (!OpenCards(base, err)) return ExitFailure;
  AddressRecord card;
  // CardFind takes its search key from the record, so the MatchCode has to be set first.
  card.Set(AddressField::MatchCode, *key);
  CardFind(card, true);
  // The status is copied at once, because the engine calls below share the same EngineOk and the
  // message is chosen only after the file is closed.
  const bool found = Engine().EngineOk;
  if (found) {
    if (mark) MarkCard(card);
    else UnmarkCard(card);
  }
  CardFileClose();
  if (!found) {
    err << Program << ": keine Karte mit dem MatchCode " << Quoted(matchCode) << " in " << base << "\n";
    return ExitFailure;
  }
  return ExitOk;
}

int Check(const std::string& base, std::ostream& out, std::ostream& err) {
  // The problems themselves go to the standard output and only their count to the error output, so
  // the list can be redirected on its own.
  const std::vector<std::string> problems = CheckCardFile(base);
  for (const std::string& p : problems) out << p << "\n";
  if (problems.empty()) return ExitOk;
  err << Program << ": " << problems.size() << (problems.size() == 1 ? " Problem" : " Probleme") << " in der Kartei " << base << "\n";
  return ExitFailure;
}

// Returns the exit code along with writing the message, so RunKartei can leave with a single
// return statement.
int Usage(std::ostream& err, const std::string& why) {
  err << Program << ": " << why << "\n" << "Hilfe: " << Program << " --help\n";
  return ExitUsage;
}

}  // namespace

// Parses the text, maps the header names to field layouts, then stores each row through
// StoreField. A CSV error, an empty file or a bad header ends it at once; problems in the rows are
// collected, so one run shows them all.
std::vector<std::string> PrepareImport(std::string_view csvText, std::vector<ImportCard>& cards) {
  std::vector<std::string> problems;
  cards.clear();
  const CsvResult csv = ParseCsv(csvText);
  if (!csv.error.empty()) return {LineText(csv.errorLine) + csv.error};
  if (csv.rows.empty()) return {"die Datei ist leer (die erste Zeile muss die Feldnamen nennen)"};

  const CsvRow& header = csv.rows.front();
  std::vector<const FieldLayout*> columns;
  for (const std::string& name : header.fields) {
    const auto field = FieldByName(name);
    if (!field) {
      problems.push_back(LineText(header.line) + "unbekannte Spalte " + Quoted(name));
      // The empty entry keeps the place of the unknown column while the rest of the header is
      // still checked, so several bad names are reported together.
      columns.push_back(nullptr);
      continue;
    }
    for (const FieldLayout* c : columns)
      if (c != nullptr && c->field == *field) problems.push_back(LineText(header.line) + "Spalte " + Quoted(name) + " doppelt");
    columns.push_back(&LayoutOf(*field));
  }
  // The rows must not be reached with a null column, as StoreField gets the layout by
  // dereferencing it.
  if (!problems.empty()) return problems;

  std::map<std::string, int> lineOfKey;
  for (std::size_t r = 1; r < csv.rows.size(); ++r) {
    const CsvRow& row = csv.rows[r];
    // Without the right number of fields the values cannot be matched to columns, so the row is
    // skipped whole. Its MatchCode is not recorded either, and a duplicate of it shows up only
    // once the row is corrected.
    if (row.fields.size() != columns.size()) {
      problems.push_back(LineText(row.line) + std::to_string(row.fields.size()) + " Felder statt " + std::to_string(columns.size()));
      continue;
    }
    ImportCard card;
    // An unmarked card carries a blank in this field, also when the CSV has no Markierung column;
    // a marked one gets "*" after the loop below.
    card.record.Set(AddressField::Markierung, " ");
    // The loop goes on after a problem, so a row with two bad values gives two messages.
    for (std::size_t f = 0; f < columns.size(); ++f)
      if (auto problem = StoreField(card, *columns[f], row.fields[f], row.line)) problems.push_back(*problem);
    if (card.marked) card.record.Set(AddressField::Markierung, MarkedValue);
    // The key is read back from the record, so duplicates are compared as the code page 437 text
    // that will be stored.
    const std::string key = card.record.MatchCode();
    if (key.empty()) {
      problems.push_back(LineText(row.line) + "MatchCode fehlt");
    } else if (const auto [at, fresh] = lineOfKey.emplace(key, row.line); !fresh) {
      problems.push_back(LineText(row.line) + "MatchCode " + Quoted(platform::Utf8FromCp437(key)) + " steht schon in Zeile " +
                         std::to_string(at->second));
    }
    cards.push_back(std::move(card));
  }
  return problems;
}

// Checks the arguments completely before any engine call; the order is help, command name, number
// of arguments, card file name. Usage errors end with code 2, and otherwise the command's own exit
// code is passed on.
int RunKartei(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "Befehl fehlt");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "hilfe") {
    out << HelpText;
    return ExitOk;
  }
  struct CommandShape {
    const char* name;
    std::size_t arguments;   // after the command
  };
  static constexpr CommandShape Shapes[] = {{"import", 2}, {"export", 1}, {"list", 1}, {"mark", 2}, {"unmark", 2}, {"check", 1}};
  const CommandShape* shape = nullptr;
  for (const CommandShape& s : Shapes)
    if (command == s.name) shape = &s;
  if (shape == nullptr) return Usage(err, "unbekannter Befehl " + Quoted(command));
  // The command itself is counted too: import has two arguments, so args must hold exactly three
  // entries. This also makes args[1], and args[2] where it is used, valid below.
  if (args.size() != shape->arguments + 1) return Usage(err, "falsche Zahl von Argumenten für " + command);
  const std::string& base = args[1];
  if (base.empty()) return Usage(err, "Name der Kartei fehlt");

  // Stands before the dispatch because the commands rely on the engine's shared state.
  EngineInit();
  if (command == "import") return Import(base, args[2], err);
  if (command == "export") return Export(base, out, err);
  if (command == "list") return List(base, out, err);
  if (command == "mark") return Mark(base, args[2], true, err);
  if (command == "unmark") return Mark(base, args[2], false, err);
  // Only check is left here, as every name outside Shapes was turned away above. A command added
  // to Shapes needs its own line before this one.
  return Check(base, out, err);
}

}  // namespace letters::kartei

// The replaceable failure reaction of the card-file engine and its default.
#include "letters/engine_fail.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "letters/record_file.hpp"

namespace letters {

namespace {

// Ends the program when the card-file engine fails, through a reaction that can be exchanged at
// run time. The reaction and the name of the failing file share one static state. The status comes
// from Engine().EngineStatus, so it must be set before EngineFail is called, as must the file name
// if it is to appear in the message.
struct FailState {
  EngineFailHandler handler;   // installed reaction; empty: StderrEngineFail
  std::string file;            // file of the last failure, empty when not known
};

// Built on first use, so a handler can be installed even during static initialisation.
FailState& Fail() {
  static FailState state;
  return state;
}

struct StatusName {
  std::uint16_t status;
  const char* text;   // UTF-8; shown only outside the program's screen
};

constexpr StatusName StatusNames[] = {
    {StatusReadFailed, "Datensatz konnte nicht gelesen werden"},
    {StatusWriteFailed, "Datensatz konnte nicht geschrieben werden (Datenträger voll?)"},
    {StatusRecordTooLong, "Datensatzlänge über 807"},
    {StatusRecordTooShort, "Datensatzlänge unter 14"},
    {StatusKeyTooLong, "Schlüssellänge über 45"},
    {StatusDataSizeDiffers, "Datensatzlänge der Datei passt nicht"},
    {StatusIndexSizeDiffers, "Seitenlänge der Indexdatei passt nicht"},
    {StatusNoMemory, "Zu wenig freier Speicher"},
    {StatusDamagedHeader, "Datei beschädigt (Kopfsatz)"},
    {StatusDamagedPage, "Indexdatei beschädigt (Seite)"},
    {StatusDamagedTree, "Indexdatei beschädigt (Baum oder Freiliste)"},
    {StatusRecordOutside, "Index verweist auf einen Datensatz außerhalb der Datei"},
    {StatusWrongCard, "Index verweist auf eine Karte mit anderem MatchCode"},
    {StatusIndexFull, "Indexdatei voll (höchste Seitennummer erreicht)"},
};

}  // namespace

void SetEngineFailHandler(EngineFailHandler handler) { Fail().handler = std::move(handler); }

EngineFailHandler GetEngineFailHandler() { return Fail().handler; }

std::string EngineStatusText(std::uint16_t status) {
  // The table goes first, so 100 and 101 keep the engine's meaning even where the system has
  // errors with these numbers.
  for (const StatusName& name : StatusNames)
    if (name.status == status) return name.text;
  return std::string("Ein-/Ausgabefehler: ") + std::strerror(status);
}

// Handed out by reference for setting; EngineFail does not clear it, so an old name stays until it
// is overwritten.
std::string& EngineFailFile() { return Fail().file; }

void StderrEngineFail(std::uint16_t status) {
  const std::string& file = Fail().file;
  // Without a file name the " in " goes too: "Kartei-Fehler 1003: ...".
  std::fprintf(stderr, "Kartei-Fehler %u%s%s: %s\n", static_cast<unsigned>(status), file.empty() ? "" : " in ",
               file.c_str(), EngineStatusText(status).c_str());
  std::exit(1);
}

void EngineFail() {
  // Copied first, so the fallback below reports the original status even if the handler changes
  // the engine's state.
  const std::uint16_t status = Engine().EngineStatus;
  if (Fail().handler) Fail().handler(status);
  StderrEngineFail(status);   // a handler that returned, or none installed
}

}  // namespace letters

// The replaceable failure reaction of the card-file engine and its default.
#include "letters/engine_fail.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "letters/record_file.hpp"

namespace letters {

namespace {

struct FailState {
  EngineFailHandler handler;   // installed reaction; empty: StderrEngineFail
};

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
    {StatusDamagedHeader, "Datei beschädigt (Kopfsatz oder Freiliste)"},
    {StatusDamagedPage, "Indexdatei beschädigt (Seite)"},
    {StatusDamagedTree, "Indexdatei beschädigt (Baum zu tief oder Schleife)"},
    {StatusRecordOutside, "Index verweist auf einen Datensatz außerhalb der Datei"},
};

}  // namespace

void SetEngineFailHandler(EngineFailHandler handler) { Fail().handler = std::move(handler); }

EngineFailHandler GetEngineFailHandler() { return Fail().handler; }

std::string EngineStatusText(std::uint16_t status) {
  for (const StatusName& name : StatusNames)
    if (name.status == status) return name.text;
  return std::string("Ein-/Ausgabefehler: ") + std::strerror(status);
}

void StderrEngineFail(std::uint16_t status) {
  std::fprintf(stderr, "Kartei-Fehler %u: %s\n", static_cast<unsigned>(status),
               EngineStatusText(status).c_str());
  std::exit(1);
}

void EngineFail() {
  const std::uint16_t status = Engine().EngineStatus;
  if (Fail().handler) Fail().handler(status);
  StderrEngineFail(status);   // a handler that returned, or none installed
}

}  // namespace letters

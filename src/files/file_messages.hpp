// The fixed texts that file operations show behind a file's name (UTF-8 here, code page 437
// on the screen).
#pragma once
#include <string_view>

namespace files {

constexpr std::string_view TextNotFound = " nicht gefunden!";
constexpr std::string_view TextNotFullyLoaded = " konnte nicht ganz geladen werden";
constexpr std::string_view TextNotSaved = " konnte nicht gespeichert werden";
constexpr std::string_view TextNotRead = " konnte nicht gelesen werden";
constexpr std::string_view TextBeingLoaded = " wird geladen";
constexpr std::string_view TextBeingSaved = " wird gespeichert";
constexpr std::string_view TextBackupFailed = ": Sicherungskopie (.BAK) konnte nicht angelegt werden";
constexpr std::string_view TextDirectoryFailed = ": Verzeichniswechsel nicht möglich!";
constexpr std::string_view TextNotRegular = " ist keine normale Datei!";
constexpr std::string_view TextWriteProtected = " ist schreibgeschützt. Trotzdem überschreiben?";
constexpr std::string_view TextDeleteFailed = " konnte nicht gelöscht werden!";

}  // namespace files

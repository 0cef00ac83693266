// How the card-file engine ends the program on an input/output error or a damaged file.
// The reaction is a replaceable procedure: the tool prints a message, the word processor shows
// its error window, tests throw EngineFailure so that a damaged file can be examined.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace letters {

// Engine status values. Operating-system error numbers (seek, close) are shown as they are.
constexpr std::uint16_t StatusReadFailed = 100;         // a record read returned nothing
constexpr std::uint16_t StatusWriteFailed = 101;        // a record write wrote nothing
constexpr std::uint16_t StatusRecordTooLong = 1000;     // data record size above 807
constexpr std::uint16_t StatusRecordTooShort = 1001;    // data record size below 14
constexpr std::uint16_t StatusKeyTooLong = 1002;        // key length above 45
constexpr std::uint16_t StatusDataSizeDiffers = 1003;   // stored record size of a data file differs
constexpr std::uint16_t StatusIndexSizeDiffers = 1004;  // stored record size of an index file differs
constexpr std::uint16_t StatusNoMemory = 1005;          // too little free memory at EngineInit
// Damaged files (files come from elsewhere; the engine checks everything it reads):
constexpr std::uint16_t StatusDamagedHeader = 1006;     // header values that cannot be (a negative
                                                        // free count); numbers outside the file fail
                                                        // with 100 as the read of them would
constexpr std::uint16_t StatusDamagedPage = 1007;       // index page: item count out of range, key
                                                        // longer than the key length, child outside the
                                                        // file, leaf and inner page mixed
constexpr std::uint16_t StatusDamagedTree = 1008;       // index tree deeper than 6 levels, a page reached
                                                        // twice, leaves on different levels, keys out of
                                                        // order across pages, a loop in the free list or
                                                        // a free page that is in the tree
constexpr std::uint16_t StatusRecordOutside = 1009;     // a key points at a record outside the data file
constexpr std::uint16_t StatusWrongCard = 1010;         // a key points at a card with another MatchCode
constexpr std::uint16_t StatusIndexFull = 1011;         // the index has reached its highest page number

// Called with the status; must not return (it ends the program or throws).
using EngineFailHandler = std::function<void(std::uint16_t status)>;

// Installs the reaction; an empty handler restores the default (message on standard error, exit 1).
void SetEngineFailHandler(EngineFailHandler handler);
EngineFailHandler GetEngineFailHandler();

// Ends the program through the installed reaction with the engine's current status.
[[noreturn]] void EngineFail();

// The German description of a status, for messages outside the program's screen.
std::string EngineStatusText(std::uint16_t status);

// The file the last failure was found in (without its directory); empty when not known.
std::string& EngineFailFile();

// The default reaction: "Kartei-Fehler <status> in <file>: <text>" on standard error, exit code 1.
[[noreturn]] void StderrEngineFail(std::uint16_t status);

// The reaction of the word processor: the engine's error window, one key, then the end of the
// program with exit code 0 (the platform's exit path restores the terminal).
void InstallScreenEngineFail();

// Thrown by handlers that tests install.
struct EngineFailure : std::runtime_error {
  explicit EngineFailure(std::uint16_t s) : std::runtime_error("engine failure " + std::to_string(s)), status(s) {}
  std::uint16_t status;
};

}  // namespace letters

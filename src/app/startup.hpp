// Start-up and shutdown: prepares screen, settings and document in a fixed order, runs the main
// menu, and afterwards writes the profile back and leaves the terminal as it found it.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen.hpp"

namespace app {

struct StartupState {
  std::string StartDir;          // current directory when the program started
  std::string HelpName = "WORTMAL.HLP";   // help file of the help viewer
  int StartRows = platform::StandardScreenRows;                    // rows of the screen when the program started
  bool BrightBackgrounds = false;         // bright backgrounds were switched on
  std::string ProgramPath;       // the running program, for the profile and help beside it
};
StartupState& Startup();

// What the command line asks for.
struct CommandLine {
  bool help = false, version = false;
  bool printOnly = false;                 // "/P": print the files named after it and end
  std::vector<std::string> documents;     // the arguments that are not switches
  int switches = 0;                       // "/NOSTAT" arguments
  // Exactly one argument, and it names a document: it is loaded and the editor opens at once.
  bool OneDocument() const { return !printOnly && switches == 0 && documents.size() == 1; }
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Less memory than the program needs to run: start-up ends with "Zu wenig freier Speicher!".
class NotEnoughMemoryAtStart : public std::runtime_error {
 public:
  NotEnoughMemoryAtStart() : std::runtime_error("not enough memory") {}
};

// Runs the whole program (start-up, main loop, shutdown); returns the exit code.
int RunProgram(const std::vector<std::string>& args, const std::string& programPath);

// The pieces of RunProgram, for tests on the headless backend.
void InitModules();
void StartSession(const CommandLine& commandLine);
void EndSession();
// "/P": prints every file the arguments name and leaves the program's screen (no main loop).
void PrintOnly(const CommandLine& commandLine);

}  // namespace app

// The conversion commands of the command line, run without opening the screen:
//   wortmal --export-utf8 DOKUMENT.TXT [ZIEL]   DOS form -> Linux text (UTF-8, LF)
//   wortmal --import-utf8 DATEI [ZIEL]          Linux text -> DOS form
// "-" or a missing name means standard input or output. Exit code 0 on success; a message on
// standard error and 1 on failure, 2 for a wrong call.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The exit code of a conversion, or nothing when the arguments ask for none.
std::optional<int> RunConversion(const std::vector<std::string>& args);

}  // namespace app

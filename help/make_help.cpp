// Builds WORTMAL.HLP from its readable source: UTF-8 becomes code page 437, every line ends with
// CR LF, "#" comment lines are dropped, an empty line becomes a row holding one blank, and a
// topic line "*M/P name" becomes the five-character topic key followed by the name.
//
//   make_help SOURCE OUTPUT
//
// A character code page 437 lacks, or a topic line that does not read "*M/P", stops the build
// with the source line named; OUTPUT is then left as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "platform/codepage.hpp"
#include "ui/help_viewer.hpp"

namespace {

struct Failure {
  int line;
  std::string what;
};

std::string ToCp437(const std::string& utf8, int lineNo) {
  std::string out;
  for (char32_t cp : platform::CodePointsFromUtf8(utf8)) {
    const std::optional<std::uint8_t> byte = platform::Cp437GlyphFromUnicode(cp);
    if (!byte) throw Failure{lineNo, "Zeichen fehlt in Codepage 437"};
    out += static_cast<char>(*byte);
  }
  return out;
}

// "*M/P name" as the help file's topic key ("* 1 2 name").
std::string TopicLine(const std::string& line, int lineNo) {
  int menu = 0, item = 0, used = 0;
  if (std::sscanf(line.c_str(), "*%d/%d%n", &menu, &item, &used) != 2 || menu < 0 || menu > 99 || item < 0 ||
      item > 99) {
    throw Failure{lineNo, "Themenzeile nicht in der Form *M/P"};
  }
  return ui::HelpTopicKey(menu, item) + ToCp437(line.substr(static_cast<std::size_t>(used)), lineNo);
}

std::string Compile(std::istream& source) {
  std::string out, line;
  int lineNo = 0;
  while (std::getline(source, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) out += " ";
    else if (line[0] == '*') out += TopicLine(line, lineNo);
    else out += ToCp437(line, lineNo);
    out += "\r\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: make_help QUELLE AUSGABE\n");
    return 2;
  }
  std::ifstream source(argv[1], std::ios::binary);
  if (!source) {
    std::fprintf(stderr, "%s: kann nicht gelesen werden\n", argv[1]);
    return 1;
  }
  std::string bytes;
  try {
    bytes = Compile(source);
  } catch (const Failure& f) {
    std::fprintf(stderr, "%s:%d: %s\n", argv[1], f.line, f.what.c_str());
    return 1;
  }
  const std::filesystem::path target(argv[2]);
  const std::filesystem::path temporary = target.string() + ".neu";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
      std::fprintf(stderr, "%s: kann nicht geschrieben werden\n", temporary.c_str());
      return 1;
    }
  }
  std::filesystem::rename(temporary, target);
  return 0;
}

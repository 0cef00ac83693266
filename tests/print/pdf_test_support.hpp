// Reading PDFs back in tests with the poppler tools (pdftotext, pdfinfo, pdffonts).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace pdftest {

// Standard output of a shell command line (tests only; the program never uses a shell).
inline std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

// The PDF's bytes in a temporary file for the life of the object.
class TempPdf {
 public:
  explicit TempPdf(const std::string& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "wortmal-pdf-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    ::close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempPdf() { std::filesystem::remove(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline int PageCount(const std::string& path) {
  const std::string info = Run("pdfinfo " + path);
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// One page as pdftotext -layout gives it, without the form feed and the trailing empty lines.
inline std::string PageText(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  std::string text = Run("pdftotext -layout -f " + p + " -l " + p + " " + path + " -");
  while (!text.empty() && (text.back() == '\f' || text.back() == '\n')) text.pop_back();
  return text.empty() ? text : text + "\n";
}

}  // namespace pdftest

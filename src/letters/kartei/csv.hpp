// Comma-separated values: fields holding a comma, a quote or a line break are quoted, quotes inside
// doubled. Text is UTF-8; a leading byte-order mark is skipped when reading.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace letters::kartei {

struct CsvRow {
  int line = 0;                       // line of the file where the row starts (1-based)
  std::vector<std::string> fields;
};

struct CsvResult {
  std::vector<CsvRow> rows;           // empty lines are left out
  std::string error;                  // empty on success
  int errorLine = 0;
};

CsvResult ParseCsv(std::string_view text);

// One row, ended by a line feed.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace letters::kartei

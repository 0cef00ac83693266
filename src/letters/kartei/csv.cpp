// Reading and writing comma-separated values.
#include "letters/kartei/csv.hpp"

namespace letters::kartei {

namespace {
constexpr std::string_view Bom = "\xEF\xBB\xBF";
}

// Scans the text once, field by field, and stops at the first error, leaving that message and its
// line in the result. LF, CRLF or a lone CR ends a row outside quotes, and so does the end of the
// text. A comma always opens another field, so "a," at the end of the text gives two fields, the
// second empty.
CsvResult ParseCsv(std::string_view text) {
  CsvResult result;
  if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    CsvRow row;
    row.line = line;
    std::string field;
    bool rowDone = false;
    while (!rowDone) {
      field.clear();
      if (i < text.size() && text[i] == '"') {
        // Line breaks inside the quotes advance line, so the opening line is kept here; an
        // unclosed quote is reported where it began, not at the end of the text.
        const int quoteLine = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            result.error = "Anführungszeichen wird nicht geschlossen";
            result.errorLine = quoteLine;
            return result;
          }
          const char c = text[i++];
          if (c == '"') {
            // A doubled quote stands for one and the field goes on; a single one closes it. The
            // text "a""b" in quotes thus gives a"b.
            if (i < text.size() && text[i] == '"') {
              field += '"';
              ++i;
            } else {
              break;
            }
          } else {
            if (c == '\n') ++line;
            field += c;
          }
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          result.error = "Zeichen nach schließendem Anführungszeichen";
          result.errorLine = line;
          return result;
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          if (text[i] == '"') {
            result.error = "Anführungszeichen mitten im Feld";
            result.errorLine = line;
            return result;
          }
          field += text[i++];
        }
      }
      row.fields.push_back(field);
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') ++i;
      ++line;
      rowDone = true;
    }
    // Dropped rows still count in line, so the line numbers of later rows match the file.
    const bool empty = row.fields.size() == 1 && row.fields[0].empty();
    if (!empty) result.rows.push_back(std::move(row));
  }
  return result;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f > 0) out += ',';
    const std::string& v = fields[f];
    if (v.find_first_of(",\"\r\n") == std::string::npos) {
      out += v;
      continue;
    }
    out += '"';
    for (const char c : v) {
      // The value a"b becomes "a""b", which ParseCsv turns back into a"b.
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += '\n';
  return out;
}

}  // namespace letters::kartei

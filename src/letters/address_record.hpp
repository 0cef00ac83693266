// One address card as the address-management program stores it: 807 bytes, strings
// length-prefixed in code page 437 (the bytes after a text are kept as they are), two 6-byte reals.
//
// offset  type          field              offset  type          field
//      0  string <= 45  MatchCode             424  string <= 15  KontoNr
//     46  string <= 45  Name                  440  string <= 10  Bankleitzahl
//     92  string <= 45  Vorname               451  string <= 51  Bank
//    138  string <= 45  Firma                 503  string <= 63  Zusatz1
//    184  string <= 45  Zusatz                567  string <= 63  Zusatz2
//    230  string <= 45  Strasse               631  string <= 63  Zusatz3
//    276  string <= 45  Ort                   695  string <= 63  Zusatz4
//    322  string <= 33  TelefonPrivat         759  string <= 17  EtkBem
//    356  string <= 33  TelefonGeschaeft      777  6-byte real   Betrag
//    390  string <= 33  Telefax               783  6-byte real   Summe
//                                             789  string <= 1   Markierung ("*" marked, " " not)
//                                             791  string <= 15  Kundennummer
// 6-byte real: byte 0 the exponent biased by 129 (0: the value 0), bytes 1-5 the 39 mantissa bits
// below an implicit leading 1, least significant byte first, the top bit of byte 5 the sign.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace letters {

constexpr int AddressRecordSize = 807;

enum class AddressField : std::uint8_t {
  MatchCode, Name, Vorname, Firma, Zusatz, Strasse, Ort, TelefonPrivat, TelefonGeschaeft, Telefax,
  KontoNr, Bankleitzahl, Bank, Zusatz1, Zusatz2, Zusatz3, Zusatz4, EtkBem, Betrag, Summe, Markierung,
  Kundennummer
};
constexpr int AddressFieldCount = 22;

enum class FieldType : std::uint8_t { Text, Real };

struct FieldLayout {
  AddressField field;
  const char* name;     // the field's name, also the column name of the card-file tool
  int offset;
  FieldType type;
  int maxLength;        // characters of a text; 6 bytes for a real
};

// In record order.
extern const std::array<FieldLayout, AddressFieldCount> AddressLayout;
const FieldLayout& LayoutOf(AddressField field);
std::optional<AddressField> FieldByName(std::string_view name);

struct AddressRecord {
  std::array<std::uint8_t, AddressRecordSize> bytes{};

  // A text field (code page 437); a length byte above the field's size reads as the size.
  std::string Get(AddressField field) const;
  // Stores text cut to the field's size; the bytes after it stay as they are.
  void Set(AddressField field, std::string_view text);
  double GetReal(AddressField field) const;
  // False (nothing changes) when the value is beyond the 6-byte real's range.
  bool SetReal(AddressField field, double value);

  std::string MatchCode() const { return Get(AddressField::MatchCode); }
};

// Empties every text field and sets Betrag, Summe and the Markierung length to zero.
void ClearAddress(AddressRecord& record);

// 6-byte real conversion. Every 6-byte real is exact as a double; a double is rounded to the
// nearest 6-byte real (ties to even), and nothing is delivered when it is too large or not finite.
double DoubleFromReal48(const std::uint8_t* bytes);
std::optional<std::array<std::uint8_t, 6>> Real48FromDouble(double value);

}  // namespace letters

// Address cards: the field layout and the 6-byte real conversion.
#include "letters/address_record.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace letters {

namespace {
constexpr int Real48Bias = 129;
constexpr int Real48MantissaBits = 39;
constexpr int DoubleBias = 1023;
constexpr int DoubleMantissaBits = 52;
// ClearTo is the last byte to clear, not the one behind it: the reals take 777 to 782 and 783 to
// 788, the length byte is 789.
constexpr int ClearFrom = 777, ClearTo = 789;   // Betrag, Summe and Markierung's length byte
}  // namespace

// LayoutOf uses the enumerator as an index, so the rows must keep the order of AddressField. A
// text takes one length byte plus maxLength: MatchCode fills 0 to 45 and Name starts at 46.
// Kundennummer ends at 791 + 16 = 807, the record size.
const std::array<FieldLayout, AddressFieldCount> AddressLayout = {{
    {AddressField::MatchCode, "MatchCode", 0, FieldType::Text, 45},
    {AddressField::Name, "Name", 46, FieldType::Text, 45},
    {AddressField::Vorname, "Vorname", 92, FieldType::Text, 45},
    {AddressField::Firma, "Firma", 138, FieldType::Text, 45},
    {AddressField::Zusatz, "Zusatz", 184, FieldType::Text, 45},
    {AddressField::Strasse, "Strasse", 230, FieldType::Text, 45},
    {AddressField::Ort, "Ort", 276, FieldType::Text, 45},
    {AddressField::TelefonPrivat, "TelefonPrivat", 322, FieldType::Text, 33},
    {AddressField::TelefonGeschaeft, "TelefonGeschaeft", 356, FieldType::Text, 33},
    {AddressField::Telefax, "Telefax", 390, FieldType::Text, 33},
    {AddressField::KontoNr, "KontoNr", 424, FieldType::Text, 15},
    {AddressField::Bankleitzahl, "Bankleitzahl", 440, FieldType::Text, 10},
    {AddressField::Bank, "Bank", 451, FieldType::Text, 51},
    {AddressField::Zusatz1, "Zusatz1", 503, FieldType::Text, 63},
    {AddressField::Zusatz2, "Zusatz2", 567, FieldType::Text, 63},
    {AddressField::Zusatz3, "Zusatz3", 631, FieldType::Text, 63},
    {AddressField::Zusatz4, "Zusatz4", 695, FieldType::Text, 63},
    {AddressField::EtkBem, "EtkBem", 759, FieldType::Text, 17},
    {AddressField::Betrag, "Betrag", 777, FieldType::Real, 6},
    {AddressField::Summe, "Summe", 783, FieldType::Real, 6},
    {AddressField::Markierung, "Markierung", 789, FieldType::Text, 1},
    {AddressField::Kundennummer, "Kundennummer", 791, FieldType::Text, 15},
}};

const FieldLayout& LayoutOf(AddressField field) { return AddressLayout[static_cast<std::size_t>(field)]; }

// The comparison is exact, including upper and lower case.
std::optional<AddressField> FieldByName(std::string_view name) {
  for (const FieldLayout& layout : AddressLayout)
    if (name == layout.name) return layout.field;
  return std::nullopt;
}

std::string AddressRecord::Get(AddressField field) const {
  const FieldLayout& f = LayoutOf(field);
  // Keeps the read inside the field: a length byte of 200 in Name gives 45 characters.
  const int len = std::min<int>(bytes[static_cast<std::size_t>(f.offset)], f.maxLength);
  return {reinterpret_cast<const char*>(bytes.data() + f.offset + 1), static_cast<std::size_t>(len)};
}

void AddressRecord::Set(AddressField field, std::string_view text) {
  const FieldLayout& f = LayoutOf(field);
  const std::size_t len = std::min<std::size_t>(text.size(), static_cast<std::size_t>(f.maxLength));
  // Only the length marks where the text ends. Older characters behind it remain, so two records
  // with equal texts can differ in their bytes.
  bytes[static_cast<std::size_t>(f.offset)] = static_cast<std::uint8_t>(len);
  if (len > 0) std::memcpy(bytes.data() + f.offset + 1, text.data(), len);
}

// A real has no length byte, so its six bytes start at the offset itself. Only Betrag and Summe
// are stored this way.
double AddressRecord::GetReal(AddressField field) const { return DoubleFromReal48(bytes.data() + LayoutOf(field).offset); }

bool AddressRecord::SetReal(AddressField field, double value) {
  const auto real = Real48FromDouble(value);
  if (!real) return false;
  std::memcpy(bytes.data() + LayoutOf(field).offset, real->data(), real->size());
  return true;
}

void ClearAddress(AddressRecord& record) {
  for (const FieldLayout& f : AddressLayout)
    if (f.type == FieldType::Text) record.bytes[static_cast<std::size_t>(f.offset)] = 0;
  // The loop above sets length bytes only and leaves the old characters in place; the two reals
  // need all their bytes zeroed. The + 1 is there because fill stops before its end position.
  std::fill(record.bytes.begin() + ClearFrom, record.bytes.begin() + ClearTo + 1, std::uint8_t{0});
}

// Both conversions work on the bits of the IEEE double (every 6-byte real is a normal double), so
// the program needs no libm for them.
double DoubleFromReal48(const std::uint8_t* b) {
  // Exponent byte 0 means the value 0, whatever the other five bytes hold.
  if (b[0] == 0) return 0.0;
  std::uint64_t mantissa = b[5] & 0x7F;
  for (int i = 4; i >= 1; --i) mantissa = mantissa << 8 | b[i];
  // The exponent moves from one bias to the other. For 10.0, stored as 84 00 00 00 00 20, it is
  // 132 − 129 + 1023 = 1026, thus 2 to the power 3; the mantissa bits add a quarter, and 1.25 × 8
  // = 10.
  const auto exponent = static_cast<std::uint64_t>(b[0] - Real48Bias + DoubleBias);
  const std::uint64_t sign = (b[5] & 0x80) ? std::uint64_t{1} << 63 : 0;
  return std::bit_cast<double>(sign | exponent << DoubleMantissaBits |
                               mantissa << (DoubleMantissaBits - Real48MantissaBits));
}

std::optional<std::array<std::uint8_t, 6>> Real48FromDouble(double value) {
  std::array<std::uint8_t, 6> out{};
  if (!std::isfinite(value)) return std::nullopt;
  // True for negative zero too, which therefore loses its sign and becomes six zero bytes.
  if (value == 0.0) return out;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = bits >> 63;
  const int field = static_cast<int>(bits >> DoubleMantissaBits & 0x7FF);
  if (field == 0) return out;   // a subnormal double is far below the smallest 6-byte real
  int exponent = field - DoubleBias;
  // 40 significant bits including the implicit one, rounded to nearest, ties to even.
  constexpr int Drop = DoubleMantissaBits - Real48MantissaBits;
  // The implicit leading 1 is written out, so that a carry from rounding can run through all the
  // bits.
  const std::uint64_t full = (bits & ((std::uint64_t{1} << DoubleMantissaBits) - 1)) | std::uint64_t{1} << DoubleMantissaBits;
  std::uint64_t mantissa = full >> Drop;
  const std::uint64_t rest = full & ((std::uint64_t{1} << Drop) - 1), half = std::uint64_t{1} << (Drop - 1);
  // The 13 dropped bits decide: above 4096 goes up, below goes down, and exactly 4096 goes up only
  // if the kept value is odd.
  if (rest > half || (rest == half && (mantissa & 1))) ++mantissa;
  // Happens when all 40 kept bits were 1. The mantissa is then exactly 2 to the power 40, so
  // halving it loses nothing.
  if (mantissa >> (Real48MantissaBits + 1)) {   // rounded up to the next power of two
    mantissa >>= 1;
    exponent += 1;
  }
  const int biased = exponent + Real48Bias;
  // Tested after rounding, which can still raise the exponent. Exponent 126 gives 255 and fits,
  // 127 gives 256 and does not.
  if (biased > 255) return std::nullopt;
  if (biased < 1) return out;   // below the smallest 6-byte real: 0
  out[0] = static_cast<std::uint8_t>(biased);
  for (int i = 1; i <= 5; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * (i - 1)));
  // The top bit of byte 5 holds the implicit 1 at this point; it is not stored, and the sign takes
  // its place.
  out[5] = static_cast<std::uint8_t>((out[5] & 0x7F) | (negative ? 0x80 : 0));
  return out;
}

}  // namespace letters

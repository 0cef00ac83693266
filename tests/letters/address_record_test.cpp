/*
 * Checks the byte layout of an address record and the conversion between doubles and the six-byte
 * reals its amounts are stored in. The layout tests walk AddressLayout, write through Set and then
 * look at the raw bytes, so that a moved or overlong field shows up. The real tests go from double
 * to bytes and back, first with known values and then with random ones.
 */
#include "letters/address_record.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using letters::AddressField;

TEST(AddressRecord, FieldsSitAtTheirOffsets) {
  struct Expected {
    const char* name;
    int offset, maxLength;
  };
  // A text takes one length byte plus its maximum length: MatchCode at 0 with 45 characters ends
  // at 45, so Name starts at 46. An amount takes six bytes and has no length byte.
  const Expected table[] = {
      {"MatchCode", 0, 45},      {"Name", 46, 45},          {"Vorname", 92, 45},          {"Firma", 138, 45},
      {"Zusatz", 184, 45},       {"Strasse", 230, 45},      {"Ort", 276, 45},             {"TelefonPrivat", 322, 33},
      {"TelefonGeschaeft", 356, 33}, {"Telefax", 390, 33},  {"KontoNr", 424, 15},         {"Bankleitzahl", 440, 10},
      {"Bank", 451, 51},         {"Zusatz1", 503, 63},      {"Zusatz2", 567, 63},         {"Zusatz3", 631, 63},
      {"Zusatz4", 695, 63},      {"EtkBem", 759, 17},       {"Betrag", 777, 6},           {"Summe", 783, 6},
      {"Markierung", 789, 1},    {"Kundennummer", 791, 15},
  };
  ASSERT_EQ(std::size(table), letters::AddressLayout.size());
  for (std::size_t i = 0; i < std::size(table); ++i) {
    SCOPED_TRACE(table[i].name);
    const letters::FieldLayout& f = letters::AddressLayout[i];
    EXPECT_STREQ(f.name, table[i].name);
    EXPECT_EQ(f.offset, table[i].offset);
    EXPECT_EQ(f.maxLength, table[i].maxLength);
    if (f.type == letters::FieldType::Text) {
      letters::AddressRecord r;
      // The filler makes a write past the end of the field visible in the byte behind it.
      r.bytes.fill(0xEE);
      r.Set(f.field, std::string(100, 'x'));   // cut to the field
      // The first byte holds the length and the characters follow, so the last one sits at offset
      // plus maxLength. For Bankleitzahl that is 440 + 10 = 450, and 451 must still hold the
      // filler.
      EXPECT_EQ(r.bytes[static_cast<std::size_t>(f.offset)], f.maxLength);
      EXPECT_EQ(r.bytes[static_cast<std::size_t>(f.offset + f.maxLength)], 'x');
      const std::size_t after = static_cast<std::size_t>(f.offset + f.maxLength + 1);
      // The last field ends with the record, so there is no byte behind it to look at.
      if (after < r.bytes.size()) {
        EXPECT_EQ(r.bytes[after], 0xEE);
      }
      EXPECT_EQ(r.Get(f.field), std::string(static_cast<std::size_t>(f.maxLength), 'x'));
    }
  }
  EXPECT_EQ(letters::AddressLayout.back().offset + 16, letters::AddressRecordSize);
}

TEST(AddressRecord, ClearEmptiesTextsAndZeroesAmountsAndMark) {
  letters::AddressRecord r;
  r.bytes.fill('q');
  letters::ClearAddress(r);
  for (const letters::FieldLayout& f : letters::AddressLayout)
    if (f.type == letters::FieldType::Text) {
      EXPECT_EQ(r.Get(f.field), "") << f.name;
    }
  // These are the two six-byte amounts, 777 to 788, and the first byte of Markierung.
  for (int i = 777; i <= 789; ++i) EXPECT_EQ(r.bytes[static_cast<std::size_t>(i)], 0) << i;
  EXPECT_EQ(r.bytes[1], 'q');   // the bytes after a text stay
  EXPECT_EQ(r.GetReal(AddressField::Betrag), 0.0);
}

TEST(Real48, KnownBytesConvertBothWays) {
  struct Case {
    double value;
    std::array<std::uint8_t, 6> bytes;
  };
  // The first byte is the exponent, 0x81 for 1.0; the fraction follows with its low byte first,
  // and the top bit of the last byte is the sign. 12.5 is 1.5625 times 2 to the 3rd, which gives
  // 0x81 + 3 = 0x84 and 0.5625 * 128 = 0x48.
  const Case cases[] = {
      {0.0, {0, 0, 0, 0, 0, 0}},
      {1.0, {0x81, 0, 0, 0, 0, 0}},
      {0.5, {0x80, 0, 0, 0, 0, 0}},
      {-2.0, {0x82, 0, 0, 0, 0, 0x80}},
      {10.0, {0x84, 0, 0, 0, 0, 0x20}},
      {12.5, {0x84, 0, 0, 0, 0, 0x48}},
      {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},   // rounded to nearest
      {-1234.56, {0x8B, 0x1F, 0x85, 0xEB, 0x51, 0x9A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto bytes = letters::Real48FromDouble(c.value);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, c.bytes);
    // These two values have no exact six-byte form, so decoding gives only a close double; the
    // bytes must still survive the round trip below.
    if (c.value != 0.1 && c.value != -1234.56) {
      EXPECT_EQ(letters::DoubleFromReal48(c.bytes.data()), c.value);
    }
    EXPECT_EQ(letters::Real48FromDouble(letters::DoubleFromReal48(c.bytes.data())), c.bytes);
  }
  // Half of the last bit goes to the even neighbour, below and above.
  EXPECT_EQ(letters::Real48FromDouble(1.0 + 0x1p-40), (std::array<std::uint8_t, 6>{0x81, 0, 0, 0, 0, 0}));
  // The last fraction bit of 1.0 is worth 2 to the -39, so this value lies at one and a half units
  // and goes up to 2, the even neighbour.
  EXPECT_EQ(letters::Real48FromDouble(1.0 + 0x3p-40), (std::array<std::uint8_t, 6>{0x81, 2, 0, 0, 0, 0}));
  EXPECT_FALSE(letters::Real48FromDouble(1e300).has_value());
  EXPECT_FALSE(letters::Real48FromDouble(std::nan("")).has_value());
  const std::array<std::uint8_t, 6> zeroWithJunk = {0, 1, 2, 3, 4, 5};   // exponent 0 is 0 whatever follows
  EXPECT_EQ(letters::DoubleFromReal48(zeroWithJunk.data()), 0.0);
}

// A double has 53 significant bits and the real only 40, so no bit may get lost on the way.
TEST(Real48, EveryRealSurvivesTheTripThroughADouble) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::array<std::uint8_t, 6> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    // With exponent 0 the other bytes carry no value and could not come back.
    if (bytes[0] == 0) bytes[0] = 1;
    const auto back = letters::Real48FromDouble(letters::DoubleFromReal48(bytes.data()));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(*back, bytes);
  }
}

}  // namespace

// Helpers of the card-file tests.
#include "card_test_support.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace cardtest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cards-XXXXXX").string();
  // mkdtemp writes the final name over the XXXXXX in place, so it needs a buffer of its own that
  // it may change.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

EngineTest::EngineTest() {
  letters::EngineInit();
  // The exception leaves the engine call at the point of failure; FailStatus turns it back into a
  // number.
  letters::SetEngineFailHandler([](std::uint16_t status) { throw letters::EngineFailure(status); });
}

// The handler is set engine-wide, so it is taken out again after each test.
EngineTest::~EngineTest() { letters::SetEngineFailHandler({}); }

std::uint16_t FailStatus(const std::function<void()>& run) {
  try {
    run();
  } catch (const letters::EngineFailure& failure) {
    return failure.status;
  }
  return 0;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PatchBytes(const std::string& path, long offset, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> all = ReadBytes(path);
  // A patch past the end lengthens the file, with zeros in the gap: 4 bytes at offset 12 of a
  // 10-byte file make 16 bytes.
  if (all.size() < offset + bytes.size()) all.resize(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), all.begin() + offset);
  WriteBytes(path, all);
}

void PatchInt32(const std::string& path, long offset, std::int32_t value) {
  std::vector<std::uint8_t> b(4);
  letters::PutInt32(b.data(), value);
  PatchBytes(path, offset, b);
}

std::int32_t ReadInt32(const std::string& path, long offset) {
  const std::vector<std::uint8_t> all = ReadBytes(path);
  // The file must hold at least offset + 4 bytes.
  return letters::GetInt32(all.data() + offset);
}

Header ReadHeader(const std::string& path) {
  const std::vector<std::uint8_t> b = ReadBytes(path);
  // Three 32-bit values at 0, 4 and 8 and a 16-bit one at 12, so the file needs 14 bytes or more.
  return {letters::GetInt32(&b[0]), letters::GetInt32(&b[4]), letters::GetInt32(&b[8]), letters::GetUint16(&b[12])};
}

void CreateIndex(const std::string& path, int keyLength) {
  ASSERT_TRUE(letters::RecordFileCreate(path, letters::PageRecordSize(keyLength)));
}

void MakeCardFile(const std::string& base, const std::vector<std::string>& matchCodes, const std::vector<std::string>& marked) {
  std::vector<letters::kartei::ImportCard> cards;
  for (const std::string& code : matchCodes) {
    letters::kartei::ImportCard card;
    card.record.Set(letters::AddressField::MatchCode, code);
    card.record.Set(letters::AddressField::Name, "Name " + code);
    card.marked = std::find(marked.begin(), marked.end(), code) != marked.end();
    // The flag and the field in the card are set from the same value, so they agree.
    card.record.Set(letters::AddressField::Markierung, card.marked ? "*" : " ");
    cards.push_back(card);
  }
  std::string message;
  ASSERT_TRUE(letters::kartei::WriteCardFile(base, cards, message)) << message;
}

std::string NumberKey(int n) {
  char buffer[16];
  // 7 gives K0007. The sorted order is numeric only up to 9999, as K10000 would sort before K9999.
  std::snprintf(buffer, sizeof buffer, "K%04d", n);
  return buffer;
}

}  // namespace cardtest

// Helpers of the card-file tests: a fresh engine whose failures throw, a temporary directory,
// card files built through the import path, and raw byte access to the files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "letters/engine_fail.hpp"
#include "letters/index_file.hpp"
#include "letters/kartei/kartei.hpp"
#include "letters/record_file.hpp"

namespace cardtest {

// A directory of its own, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A fresh engine (cache empty, status 0) whose failures throw letters::EngineFailure.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;
  TempDir dir;
};

// The status an engine failure inside run ended with, 0 when run finished normally.
std::uint16_t FailStatus(const std::function<void()>& run);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void PatchBytes(const std::string& path, long offset, const std::vector<std::uint8_t>& bytes);
void PatchInt32(const std::string& path, long offset, std::int32_t value);
std::int32_t ReadInt32(const std::string& path, long offset);

// Header fields of a record file as stored.
struct Header {
  std::int32_t freeHead, freeCount, rootPage;
  int recordSize;
};
Header ReadHeader(const std::string& path);

// Creates an empty index file of key length k.
void CreateIndex(const std::string& path, int keyLength = letters::MaxKeyLength);

// Builds a card file with one card per MatchCode (in the given order) through the import path;
// the cards named in marked are marked.
void MakeCardFile(const std::string& base, const std::vector<std::string>& matchCodes,
                  const std::vector<std::string>& marked = {});

// A key of the given number, so that the sorted order is the numeric one: "K0001" …
std::string NumberKey(int n);

}  // namespace cardtest

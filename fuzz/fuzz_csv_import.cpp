// The card-file tool's CSV import: any text is parsed and checked without writing a file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "letters/kartei/kartei.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<letters::kartei::ImportCard> cards;
  letters::kartei::PrepareImport(std::string_view(reinterpret_cast<const char*>(data), size), cards);
  return 0;
}

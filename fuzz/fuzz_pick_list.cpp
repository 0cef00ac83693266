// The pick list file: any bytes parse or are refused; a parsed list is written back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/pick_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto table = files::ParsePickFile(bytes);
  if (!table) return 0;
  const std::string written = files::SerialisePickFile(*table);
  const auto again = files::ParsePickFile(written);
  if (!again || files::SerialisePickFile(*again) != written) std::abort();
  return 0;
}

// The profile: any bytes are applied over the defaults, and what is written again reads back to
// the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/profile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto entries = app::ProfileEntries();
  app::SetProfileDefaults();
  app::ApplyProfileText(std::string_view(reinterpret_cast<const char*>(data), size), entries);
  const std::string written = app::FormatProfileText(entries);
  app::SetProfileDefaults();
  app::ApplyProfileText(written, entries);
  if (app::FormatProfileText(entries) != written) std::abort();
  return 0;
}

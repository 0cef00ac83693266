// The terminal's byte stream: pairs of (byte, milliseconds since the last byte) are fed to the
// key decoder, which must end every sequence it starts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::KeyDecoderOptions options;
  options.linuxConsole = size > 0 && (data[0] & 0x80) != 0;
  platform::KeyDecoder decoder(options);
  std::int64_t now = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    now += data[i + 1] & 0x3F;
    decoder.Tick(now);
    decoder.Feed(static_cast<char32_t>(data[i]), now);
    while (decoder.HasEvent()) decoder.Pop();
  }
  decoder.Settle();
  while (decoder.HasEvent()) decoder.Pop();
  if (decoder.Pending()) std::abort();
  return 0;
}

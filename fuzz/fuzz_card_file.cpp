// Card files from elsewhere: the input is cut into base.DAT, base.ADR and base.TAG; the card file
// is opened, walked both ways, and every marked card unmarked and marked again. A damaged file
// must end in the engine's failure report (thrown here), never in a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "letters/card_file.hpp"
#include "letters/engine_fail.hpp"
#include "platform/heap_budget.hpp"

namespace {

const std::string& Base() {
  static const std::string base = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "wortmal-fuzz-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    return dir + "/K";
  }();
  return base;
}

void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void UseCardFile() {
  using namespace letters;
  CardFileStartup();
  Cards().DataFileName = Base();
  CardFileOpen();
  if (!Engine().EngineOk) return;
  std::vector<AddressRecord> marked;
  int steps = 0;
  for (CardFirst(); Engine().EngineOk && ++steps < 100000; CardNext(Cards().CurrentAddress))
    if (IsMarked(Cards().CurrentAddress)) marked.push_back(Cards().CurrentAddress);
  for (CardLast(); Engine().EngineOk && ++steps < 200000; CardPrev(Cards().CurrentAddress)) {
  }
  if (steps >= 100000) std::abort();   // more steps than the files can hold keys: a loop
  for (AddressRecord& card : marked) UnmarkCard(card);
  for (AddressRecord& card : marked) MarkCard(card);
  CardFileClose();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    letters::SetEngineFailHandler([](std::uint16_t status) { throw letters::EngineFailure(status); });
    return true;
  }();
  (void)ready;
  if (size < 4) return 0;
  // Two 16-bit lengths in front cut the rest into the three files.
  const std::size_t dat = data[0] | data[1] << 8, adr = data[2] | data[3] << 8;
  const std::uint8_t* rest = data + 4;
  std::size_t left = size - 4;
  const std::size_t datSize = dat < left ? dat : left;
  left -= datSize;
  const std::size_t adrSize = adr < left ? adr : left;
  left -= adrSize;
  WriteFile(Base() + ".DAT", rest, datSize);
  WriteFile(Base() + ".ADR", rest + datSize, adrSize);
  WriteFile(Base() + ".TAG", rest + datSize + adrSize, left);
  letters::EngineInit();
  try {
    UseCardFile();
  } catch (const letters::EngineFailure&) {
    letters::RecordFileDrop(letters::Cards().CardData);
    letters::RecordFileDrop(letters::Cards().CardIndex.file);
    letters::RecordFileDrop(letters::Cards().TagIndex.file);
  }
  return 0;
}

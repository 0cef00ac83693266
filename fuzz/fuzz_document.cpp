// Documents from disk: any bytes are read into the line store and written back in both forms.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/line_store.hpp"
#include "files/text_file.hpp"
#include "files/text_format.hpp"
#include "platform/heap_budget.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    return true;
  }();
  (void)ready;
  editor::InitLineStore();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool insert = size > 0 && (data[0] & 1) != 0;
  files::ReadIntoDocument(bytes, 1, insert);
  const int last = editor::Doc().LastLine;
  files::EncodeDocument(1, last, false, false);
  files::EncodeDocument(1, last, true, true);
  return 0;
}

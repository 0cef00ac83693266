// Lock files beside documents (".NAME.wml", written by another running copy or left behind): any
// bytes are read for the holder, and the document is locked and unlocked again. A holder is a
// process number above 0, or 0 when the lock says nothing usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/document_guard.hpp"
#include "files/file_routines.hpp"
#include "fuzz_support.hpp"
#include "ui/colours.hpp"
#include "ui/toolkit.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_support::Headless screen;
  static const std::string document = (fuzz_support::Scratch() / "BRIEF.TXT").string();
  screen.Fresh();
  ui::ResetColours();
  ui::BuildDialogs();
  files::ResetDocumentGuard();
  fuzz_support::WriteFile(".BRIEF.TXT.wml", std::string_view(reinterpret_cast<const char*>(data), size));
  if (files::LockHolder(document) < 0) std::abort();
  try {
    files::LockDocument(document);
  } catch (const platform::ScriptEnded&) {
    std::abort();   // the message answers Esc
  }
  files::ResetDocumentGuard();
  ui::DropDialogs();
  return 0;
}

// The state the tests of the subsystems above the toolkit start from: one call that puts every
// module back to how a fresh start leaves it, and a fixture around it with a scratch directory.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_backend.hpp"
#include "support/test_support.hpp"

namespace support {

// The heap budget at its default, the dialog set built, an empty document, and every module's
// settings, hooks and caches at their start values.
void ResetAllModules();

// A headless screen, every module reset, and a fresh scratch directory that is the current and the
// start directory; afterwards the directory is removed and the old current directory is back.
// In document texts '|' stands for the paragraph-end marker.
class ProgramTest : public HeadlessTest {
 protected:
  explicit ProgramTest(std::string_view name);   // part of the scratch directory's name
  ~ProgramTest() override;

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
  std::string Dir() const { return dir_.string() + "/"; }
  void Write(const std::string& name, const std::string& bytes) const;   // directories made as needed
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  // The document as stored texts: lines 1, 2, … from the texts, and back.
  static void SetDocument(const std::vector<std::string>& lines);
  static std::vector<std::string> Document();

  // A step of the key script that notes the screen (while a box waits); Shown looks for a text
  // among the notes.
  platform::ScriptEntry Note();
  bool Shown(const std::string& utf8) const;

  std::vector<std::string> screens;   // screens noted by Note()

 private:
  std::filesystem::path home_;
  std::filesystem::path dir_;
};

}  // namespace support

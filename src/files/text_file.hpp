// Moving documents between the line store and files: loading and saving the document, reading a
// file in as a block (^KR), writing the block (^KW), and the warning about unsaved changes.
// A save never loses data: when it fails, the old file, the document and TextSaved stay.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_util.hpp"

namespace files {

constexpr std::string_view NewDocName = "NONAME.TXT";
constexpr std::string_view DefaultLoadMask = "*.TXT";
constexpr int NamePromptWidth = 60;

struct TextFileState {
  std::string LoadMask = std::string(DefaultLoadMask);        // last entry of "Text laden"
  std::string BlockLoadName = std::string(DefaultLoadMask);   // last entry of "Block laden"
  std::string NameOfDocument;   // the name the text in memory was last loaded or saved under,
  int NameGeneration = -1;      //   while Doc().DocumentsBegun has this value
};
TextFileState& TextFiles();
void ResetTextFiles();

enum class SaveForm : bool { Text = false, Flowing = true };

// Loads the document. ask: prompt for a name (a mask goes through the file picker); otherwise
// DocName as the caller set it (a file that cannot be opened leaves an empty document of that name).
void LoadText(bool ask);
// ^KR: reads a file in before the cursor line and marks it as a whole-line block.
void LoadBlock();
// Saves lines first … last. A range other than the whole document is a block save, which asks
// for a name of its own and leaves DocName alone. Returns true when the file was written.
bool SaveText(bool ask, int first, int last, SaveForm form);
// F2, auto-save, the warning and the letters: the whole document under DocName.
bool QuickSave();
// ^KW: the marked block's lines in text form under a name asked for ("Es ist kein Block
// markiert!" without a block).
void SaveBlock();
// With unsaved changes asks whether to save them first. True: go on (nothing unsaved, saved, or
// "Nein"); false: what asked is cancelled, the text stays (Esc, or the save failed or was
// cancelled).
bool WarnUnsaved();

// Loading by typing: the picker chooses any file; its operating-system path (absolute) for the
// editor's key-file playback; nothing when none was chosen or the file does not exist.
// The current directory returns to the start directory.
std::optional<std::string> ChooseKeyFile();

// The outcome of reading a file's bytes into the line store from line `at` on.
struct ReadOutcome {
  int lines = 0;           // file lines stored
  int longest = 0;         // length of the longest of them (as read, at most 140)
  bool complete = true;    // false when lines were left over (9999 lines, or memory full)
  int cut = 0;             // lines longer than 140 characters that lost their rest

  // Everything of the file is in the document.
  bool Whole() const { return complete && cut == 0; }
};
// Stores the lines of bytes as document lines at, at + 1, … (insert: a blank line is opened for
// each one first). source: bytes lie in it, and the pages the reading has passed go back.
ReadOutcome ReadIntoDocument(std::string_view bytes, int at, bool insert, platform::FileBytes* source = nullptr);

// Reads a file, at most limit bytes (a document is far smaller; this bounds the memory a wrongly
// chosen huge file takes); truncated tells that more was there. False when it cannot be opened
// or read.
constexpr std::size_t MaxDocumentBytes = std::size_t{64} << 20;
bool ReadWholeFile(std::string_view name, std::string& bytes, bool& truncated,
                   std::size_t limit = MaxDocumentBytes);
// The same into memory that a reader can give back as it goes (documents and blocks).
bool ReadWholeFile(std::string_view name, platform::FileBytes& bytes, bool& truncated,
                   std::size_t limit = MaxDocumentBytes);

}  // namespace files

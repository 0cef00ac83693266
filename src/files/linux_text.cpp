// Documents in Linux text form.
#include "files/linux_text.hpp"

#include <algorithm>
#include <cstdio>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/screen_view.hpp"
#include "platform/codepage.hpp"
#include "ui/dialogs.hpp"
#include "ui/line_input.hpp"

namespace files {

namespace {

// The one memory that reading and writing share. ReadLinuxText fills it with each paragraph's file
// bytes under the lines it became, and EncodeLinuxText looks the lines up again, so a changed
// paragraph simply finds no entry. It is valid only while Generation equals the number of the
// current document.
LinuxTextState state;

constexpr int ListedCharacters = 8;   // characters named in the question; the rest are counted
constexpr int AnswerGoOn = 2;

// The stored lines of a paragraph as the key of the bytes it was loaded from.
std::string ParagraphKey(const std::vector<std::string>& lines) {
  // The separator keeps different cuts apart: "ab", "c" and "a", "bc" give different keys. An
  // empty first line would lose its separator, but callers only pass paragraphs that start with
  // text.
  std::string key;
  for (const std::string& line : lines) {
    if (!key.empty()) key.push_back('\n');
    key += line;
  }
  return key;
}

// Both the keys made on reading and those made on writing come from lines cut here to their text
// length, so an untouched paragraph compares equal.
std::string StoredText(int n) {
  std::string line = editor::GetLine(n);
  line.resize(static_cast<std::size_t>(editor::TextLength(line)));
  return line;
}

bool MemoryBelongsToDocument() { return state.Generation == editor::Doc().DocumentsBegun; }

// Drops everything kept for an earlier document, whose paragraphs must not be matched in this one.
// Calling it again for the same document changes nothing.
void AdoptDocument() {
  if (MemoryBelongsToDocument()) return;
  state = LinuxTextState{};
  state.Generation = editor::Doc().DocumentsBegun;
}

std::string CodePointName(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

std::vector<std::string> QuestionLines(std::string_view name, const Utf8Scan& scan) {
  using platform::Cp437FromUtf8;
  std::vector<std::string> lines{std::string(name) + ":"};
  if (!scan.lacking.empty()) {
    lines.push_back(Cp437FromUtf8("Zeichen, die es in Codepage 437 nicht gibt:"));
    // With 11 characters lacking, 8 are named and the line after them says 3 more.
    const int shown = std::min<int>(ListedCharacters, static_cast<int>(scan.lacking.size()));
    for (int i = 0; i < shown; ++i) {
      const Lacking& l = scan.lacking[static_cast<std::size_t>(i)];
      lines.push_back(CodePointName(l.codePoint) + "  " + std::to_string(l.count) + "-mal, zuerst in Zeile " +
                      std::to_string(l.firstLine));
    }
    if (static_cast<int>(scan.lacking.size()) > shown)
      lines.push_back(Cp437FromUtf8("... und " + std::to_string(scan.lacking.size() - shown) + " weitere"));
  }
  if (scan.invalidBytes > 0)
    lines.push_back(std::to_string(scan.invalidBytes) +
                    Cp437FromUtf8(" Bytes sind kein UTF-8 und werden als Codepage 437 gelesen."));
  lines.emplace_back();
  lines.push_back(scan.lacking.empty()
                      ? Cp437FromUtf8("Trotzdem laden?")
                      : Cp437FromUtf8(std::string("Mit Ersatzzeichen \"") + DefaultStandIn + "\" laden?"));
  return lines;
}

// Paragraphs of lines first … last: the lines up to one with the marker, up to the line before a
// blank one, or up to last; a blank line is a paragraph of no lines.
std::vector<std::vector<std::string>> Paragraphs(int first, int last) {
  // Lines "a", "b" with the marker, "" and "c" give three paragraphs: two lines, none, and one
  // line.
  std::vector<std::vector<std::string>> paragraphs;
  bool open = false;
  for (int n = first; n <= last; ++n) {
    std::string line = StoredText(n);
    if (line.empty()) {
      paragraphs.emplace_back();
      open = false;
      continue;
    }
    if (!open) paragraphs.emplace_back();
    // Must be looked at before the line is moved away.
    const bool ends = line.back() == editor::HardReturn;
    paragraphs.back().push_back(std::move(line));
    open = !ends;
  }
  return paragraphs;
}

void Remember(const std::vector<std::string>& stored, const FileLine& line) {
  // A last line without a line end gets one once other paragraphs follow it.
  std::string end = line.end.empty() ? state.LineEnd : std::string(line.end);
  // Equal paragraphs share a key; their bytes queue up in file order, and EncodeLinuxText hands
  // them out in that order.
  state.Loaded[ParagraphKey(stored)].push_back({std::string(line.text), std::move(end)});
}

}  // namespace

LinuxTextState& LinuxText() { return state; }
void ResetLinuxText() { state = LinuxTextState{}; }

bool ConfirmLinuxText(std::string_view name, const Utf8Scan& scan) {
  if (scan.Clean()) return true;
  const ui::QuestionDialog& shared = ui::QuestionBox();
  ui::QuestionDialog box(shared.Fore, shared.Back, shared.FrameStyle, shared.Margin, false, true,
                         scan.lacking.empty() ? "Abbrechen/Weiter" : "Abbrechen/Ersatzzeichen");
  box.SetShadow(shared.Shadow);
  const std::vector<std::string> lines = QuestionLines(name, scan);
  for (std::size_t i = 0; i < lines.size(); ++i) box.SetLine(static_cast<int>(i), lines[i].empty() ? " " : lines[i]);
  // Clears an Esc left from an earlier dialog, which would otherwise count as a refusal below.
  ui::SetLastExit(ui::ExitNormal);
  const int answer = box.Ask("");
  return answer == AnswerGoOn && ui::LastExit() != ui::ExitEsc;
}

ReadOutcome ReadLinuxText(std::string_view bytes, int at, bool insert, bool whole, const std::string& lineEnd) {
  const editor::EditorState& ed = editor::Ed();
  // Has to come before the fields are set, since adopting a new document resets them.
  AdoptDocument();
  if (whole) {
    state.LineEnd = lineEnd;
    state.LoadLeft = ed.LeftMargin;
  }
  const std::vector<FileLine> lines = SplitLinuxLines(bytes);
  // Empty lines at the end do not become document lines; for a whole file they go into Tail. A
  // text "a" followed by three "\n" stores one line and keeps all three in Tail.
  std::size_t used = lines.size();
  while (used > 0 && lines[used - 1].text.empty()) --used;
  if (whole) {
    state.Tail.clear();
    if (used > 0) state.Tail = std::string(lines[used - 1].end);
    for (std::size_t k = used; k < lines.size(); ++k) state.Tail += lines[k].end;
  }

  ReadOutcome out;
  int n = at;
  for (std::size_t k = 0; k < used; ++k) {
    // Lines still free from n on, n included: at n = MaxLines it is 1.
    const int room = editor::MaxLines - n + 1;
    if (room <= 0) return out.complete = false, out;
    const auto limit = static_cast<std::size_t>(room) * editor::MaxLineLen + 1;
    const std::string text = Cp437FromLinuxLine(lines[k].text, DefaultStandIn, limit);
    LineSplit split = WrapParagraph(text, ed.LeftMargin, ed.RightMargin, ed.Justify, room);
    if (split.lines.empty()) split.lines.emplace_back();   // an empty line stays a blank line
    std::vector<std::string> stored;
    for (const std::string& line : split.lines) {
      if (insert && !editor::InsertLines(n, 1)) return out.complete = false, out;
      if (!editor::StoreLine(n, line)) {   // memory is short: the read stops here
        // Takes back the blank line just opened, so only lines counted in out.lines remain.
        if (insert) editor::DeleteLines(n, 1);
        return out.complete = false, out;
      }
      // Read back from the store rather than taken from the split, because the key must match what
      // EncodeLinuxText will read.
      stored.push_back(StoredText(n));
      ++out.lines;
      ++n;
    }
    // Leaves before Remember: a paragraph stored only in part must not stand for its full bytes.
    if (!split.complete) return out.complete = false, out;
    if (!stored.front().empty()) Remember(stored, lines[k]);
  }
  return out;
}

std::string EncodeLinuxText(int first, int last, bool wholeDocument) {
  const bool memory = MemoryBelongsToDocument();
  const bool compress = editor::Ed().Justify;
  // How many remembered copies of each key are used up. If a paragraph was loaded twice and now
  // stands three times, the first two get their own bytes and the third is joined anew with
  // LineEnd.
  std::unordered_map<std::string, std::size_t> taken;
  const auto paragraphs = Paragraphs(first, last);
  std::string out;
  // The index of the last paragraph with text; the list's size means there is none.
  std::size_t lastText = paragraphs.size();
  for (std::size_t i = paragraphs.size(); i > 0; --i)
    if (!paragraphs[i - 1].empty()) {
      lastText = i - 1;
      break;
    }
  if (wholeDocument && lastText == paragraphs.size()) return state.Tail;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const std::vector<std::string>& lines = paragraphs[i];
    std::string end = state.LineEnd;
    if (!lines.empty()) {
      const std::string key = ParagraphKey(lines);
      auto found = memory ? state.Loaded.find(key) : state.Loaded.end();
      std::size_t& next = taken[key];
      if (found != state.Loaded.end() && next < found->second.size()) {
        out += found->second[next].text;
        end = found->second[next].end;
        ++next;
      } else {
        // Uses the left margin from loading, not the present one.
        out += Utf8FromDocumentText(JoinParagraph(lines, state.LoadLeft, compress));
      }
    }
    // Blank lines after the last text are not written; Tail takes their place.
    if (wholeDocument && i == lastText) {
      out += state.Tail;
      break;
    }
    out += end;
  }
  return out;
}

void ToggleTextForm() {
  editor::EditorState& ed = editor::Ed();
  if (ed.Form == editor::TextForm::Linux) {
    ed.Form = editor::TextForm::Dos;
  } else {
    // A document already remembered keeps its paragraphs and margin when switched to DOS form and
    // back.
    if (!MemoryBelongsToDocument()) {
      AdoptDocument();
      state.LoadLeft = ed.LeftMargin;
    }
    ed.Form = editor::TextForm::Linux;
  }
  editor::Doc().TextSaved = false;
  editor::DrawFrame();
}

}  // namespace files

// Key scripts through the whole editor loop on the headless screen.
#include "editor/editor_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "editor/blocks.hpp"
#include "editor/editor_messages.hpp"
#include "editor/editor_state.hpp"
#include "editor/key_file.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "editor/search.hpp"
#include "platform/heap_budget.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/line_input.hpp"
#include "ui/text_area.hpp"
#include "ui/toolkit.hpp"

namespace {

using editor::Doc;
using editor::Ed;
using editor::GetLine;
using editor::StoreLine;
using platform::Call;
using platform::Key;
using platform::KeyCode;
using platform::ScriptEntry;
using platform::Typed;
using platform::TypedText;
using support::RowText;
using Script = std::vector<ScriptEntry>;
using Vec = std::vector<std::string>;

// Runs the real editor loop on scripted keys. Everything the loop uses is global, so it is reset
// on the way in and again on the way out.
class EditorLoopTest : public support::HeadlessTest {
 protected:
  EditorLoopTest() {
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    editor::InitLineStore();
    editor::ResetEditorState();
    editor::ResetSearchState();
    editor::ResetEditorHooks();
    editor::ResetMessageHooks();
    editor::ResetPageLayout();
    // Set after ResetMessageHooks, which would otherwise drop it. Message texts then end up in the
    // messages list, where a test can compare them.
    editor::MessageHooks().Show = [this](const std::vector<std::string>& lines) { messages.push_back(lines); };
    ui::ResetColours();
    ui::ResetLineInput();
    ui::TextArea() = ui::TextAreaState{};
    ui::InitTextArea();
    ui::BuildDialogs();
  }
  ~EditorLoopTest() override {
    editor::StopKeyFile();
    ui::DropDialogs();
    // The hooks hold references to this object and to local variables of the test, so they must
    // not outlive it.
    editor::ResetEditorHooks();
    editor::ResetMessageHooks();
    editor::InitLineStore();
  }

  // Plays the keys, then Esc, through the editor loop.
  void Run(Script keys) {
    keys.push_back(Key(platform::KeyEsc));
    Keys(std::move(keys));
    editor::EditorLoop();
    // Keys left over mean that the loop ended too early or that a prompt took fewer keys than the
    // test expected.
    EXPECT_TRUE(backend.ScriptDone());
  }

  static void Load(const Vec& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string text = lines[i];
      std::replace(text.begin(), text.end(), '|', editor::HardReturn);
      StoreLine(static_cast<int>(i) + 1, text);
    }
  }
  static std::string Text(int n) {
    std::string line = GetLine(n);
    line.resize(static_cast<std::size_t>(editor::TextLength(line)));
    std::replace(line.begin(), line.end(), editor::HardReturn, '|');
    return line;
  }
  static Vec Document() {
    Vec lines;
    for (int n = 1; n <= Doc().LastLine; ++n) lines.push_back(Text(n));
    return lines;
  }
  // Turns the prefix into its control code, for example 'Q' - 'A' + 1 = 17 for ^Q. The second key
  // is an ordinary typed letter, passed on in the case given.
  static Script Ctrl(char prefix, char letter) {
    return {Key(static_cast<KeyCode>(prefix - 'A' + 1)), Typed(static_cast<KeyCode>(letter))};
  }
  static Script Join(std::initializer_list<Script> parts) {
    Script all;
    for (const Script& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  static std::pair<int, int> CursorAt() { return {Ed().CurLine, Ed().CurCol}; }

  std::vector<std::vector<std::string>> messages;
};

// ---- typing through the loop ----

TEST_F(EditorLoopTest, ATypedSentenceWrapsAndIsJustifiedAtColumn70) {
  Ed().Justify = true;
  const std::string sentence =
      "Die Firma bedankt sich herzlich fuer Ihre freundliche Anfrage vom letzten Monat und sendet "
      "Ihnen heute gerne die gewuenschten Unterlagen.";
  Run(TypedText(sentence));
  ASSERT_EQ(Doc().LastLine, 3) << ::testing::PrintToString(Document());
  const std::string first = Text(1);
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Text(n).size(), 70u);                 // ends exactly in the right margin
    EXPECT_EQ(Text(n).find_first_not_of(' '), 9u);  // begins in the left margin
  }
  EXPECT_EQ(Text(3), "         gewuenschten Unterlagen.");
  // Nothing lost, nothing glued.
  std::string words;
  for (const std::string& line : Document()) {
    // Justifying stretches the gaps between words and the margin adds leading blanks. Both are
    // reduced here, "   Die  Firma" to "Die Firma", so that the joined lines can be compared with
    // the typed sentence.
    std::string compact;
    for (char c : line) {
      if (c != ' ' || (!compact.empty() && compact.back() != ' ')) compact += c;
    }
    words += (words.empty() ? "" : " ") + support::TrimRight(compact);
  }
  EXPECT_EQ(words, sentence);
  EXPECT_EQ(Ed().CurLine, 3);
  EXPECT_EQ(RowText(3, 10, 79).substr(0, 10), first.substr(9, 10));   // shown on screen
}

TEST_F(EditorLoopTest, CtrlQLRestoresTheLineAsTheCursorFoundIt) {
  Load({"erste Zeile", "zweite Zeile"});
  Ed().CurCol = 1;
  // XY goes in front of the text, and ^QL brings back the line as it was before the first letter.
  Run(Join({TypedText("XY"), Ctrl('Q', 'L')}));
  EXPECT_EQ(Document(), (Vec{"erste Zeile", "zweite Zeile"}));

  // After leaving the line and coming back, the state at the return is restored.
  Ed().CurLine = 1;
  Ed().CurCol = 1;
  Run(Join({TypedText("AB"), {Key(platform::KeyDown), Key(platform::KeyUp)}, TypedText("CD"), Ctrl('Q', 'L')}));
  // Coming back with Up saves the line afresh, with AB already in it, so only CD is taken back.
  EXPECT_EQ(Text(1), "ABerste Zeile");
}

// Once lines are deleted or opened under the cursor, the saved line no longer belongs to the
// cursor line: ^QL must not write it over another line's text.
TEST_F(EditorLoopTest, CtrlQLNeverOverwritesALineThatMovedUnderTheCursor) {
  struct Case {
    const char* name;
    Script keys;
    Vec expected;
  };
  const std::vector<Case> cases = {
      {"^Y", {Key(platform::KeyCtrlY)}, {"zwei", "drei"}},
      {"Del joins", {Key(platform::KeyDel)}, {"einszwei", "drei"}},
      {"^N", {Key(platform::KeyCtrlN)}, {"", "eins", "zwei", "drei"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor::InitLineStore();
    Load({"eins", "zwei", "drei"});
    Ed().CurLine = 1;
    Ed().CurCol = 5;
    Run(Join({c.keys, Ctrl('Q', 'L')}));
    EXPECT_EQ(Document(), c.expected);
  }
}

// A document loaded from inside the editor is new ground: ^QL and AutoForm must not carry the
// old document's cursor line or paragraph into it.
TEST_F(EditorLoopTest, ALoadedDocumentStartsWithoutTheOldCursorLine) {
  const Vec loaded{"         neue erste Zeile", "         kurz", "         Ende|"};
  // Does what a load from inside the editor does to the document: empties it, stores new lines and
  // marks them as saved. Both keys in the loop below have to end up here.
  auto loadNew = [&](bool) {
    editor::ClearDocument();
    Load(loaded);
    Doc().TextSaved = true;
  };
  editor::Hooks().LoadText = loadNew;
  editor::Hooks().ChoosePick = [] { return std::string("NEU.TXT"); };
  for (KeyCode load : {platform::KeyF3, platform::KeyAltF3}) {
    SCOPED_TRACE(static_cast<int>(load));
    editor::InitLineStore();
    Load({"alte erste Zeile", "alte zweite Zeile|"});
    Ed().CurLine = 1;
    Run(Join({{Key(load)}, Ctrl('Q', 'L')}));
    EXPECT_EQ(Document(), loaded);

    // The cursor was on line 2 of the old text; the new document is not re-flowed.
    editor::InitLineStore();
    Load({"alte erste Zeile", "alte zweite Zeile|"});
    // On for this one run only, because the next round starts with the ^QL check. The short line
    // "kurz" would be joined with its neighbours by a re-flow, so unchanged lines prove that none
    // took place.
    Ed().AutoForm = true;
    Ed().CurLine = 2;
    Run({Key(load)});
    Ed().AutoForm = false;
    EXPECT_EQ(Document(), loaded);
    // A re-flow or a restored line would have counted as a change to the new document.
    EXPECT_TRUE(Doc().TextSaved);
  }
}

TEST_F(EditorLoopTest, CursorKeysStayInsideTheDocument) {
  Ed().CurLine = 1;
  Ed().CurCol = 1;
  Run({Key(platform::KeyUp), Key(platform::KeyLeft)});
  EXPECT_EQ(CursorAt(), std::make_pair(1, 1));
  Ed().CurLine = 9999;
  Ed().CurCol = 140;
  Run({Key(platform::KeyDown), Key(platform::KeyRight)});
  EXPECT_EQ(CursorAt(), std::make_pair(9999, 140));
  // With 80 columns on screen, 61 + 79 = 140: the view is scrolled just far enough to show the
  // last column.
  EXPECT_EQ(Ed().ScrollCol, 61);
}

TEST_F(EditorLoopTest, QuickMovesToTheEndsOfTheDocumentAndTheLine) {
  Load({"  eins", "zwei", "drei|"});
  Ed().CurLine = 1;
  Ed().CurCol = 7;
  Run(Ctrl('Q', 'C'));
  // The jump to the last line keeps column 7, although "drei" and its marker fill only five.
  EXPECT_EQ(CursorAt(), std::make_pair(3, 7));
  Run(Ctrl('Q', 'D'));
  EXPECT_EQ(CursorAt(), std::make_pair(3, 6));   // behind the marker
  Run(Join({Ctrl('Q', 'R'), {Key(platform::KeyRight)}, {Key(platform::KeyHome)}}));
  EXPECT_EQ(CursorAt(), std::make_pair(1, 3));   // Home: first non-blank
  Run({Key(platform::KeyCtrlPgDn)});
  EXPECT_EQ(CursorAt(), std::make_pair(3, 3));
  Run({Key(platform::KeyCtrlHome)});
  // Goes to column 10, the left margin, and not to the first non-blank in column 3 as Home does.
  EXPECT_EQ(CursorAt(), std::make_pair(1, 10));
  EXPECT_EQ(Ed().TopLine, 1);
}

TEST_F(EditorLoopTest, PrefixLettersCountInEitherCaseOrAsControlCharactersAndShowThePrefix) {
  Ed().CurLine = 2;
  Ed().CurCol = 5;
  // The Call runs between two keys, while the loop is waiting for the second one, so it sees the
  // prefix on screen. The second key is a control character here; the plain letter follows below.
  Run({Key(platform::KeyCtrlK), Call([] { EXPECT_EQ(RowText(1, 40, 41), "^K"); }), Key(platform::KeyCtrlB)});
  EXPECT_EQ(RowText(1, 40, 41), "  ");
  EXPECT_EQ(Doc().BlockBeginLine, 2);
  EXPECT_EQ(Doc().BlockBeginCol, 5);
  Ed().CurCol = 9;
  Run(Ctrl('K', 'k'));
  EXPECT_EQ(Doc().BlockEndCol, 9);
  // A letter without a command changes nothing.
  Run(Join({Ctrl('K', 'J'), Ctrl('Q', '1'), Ctrl('O', 'z')}));
  EXPECT_EQ(Doc().BlockEndCol, 9);
  EXPECT_EQ(CursorAt(), std::make_pair(2, 9));
  EXPECT_TRUE(messages.empty());
}

TEST_F(EditorLoopTest, MarginsFollowTheCursorAndAppearOnTheRuler) {
  Ed().CurCol = 5;
  // The margin is taken from the cursor column, so the test places the cursor before each command.
  Run(Ctrl('O', 'L'));
  Ed().CurCol = 60;
  Run(Ctrl('O', 'R'));
  EXPECT_EQ(Ed().LeftMargin, 5);
  EXPECT_EQ(Ed().RightMargin, 60);
  EXPECT_EQ(RowText(2, 5, 5), ">");
  EXPECT_EQ(RowText(2, 60, 60), "<");
  Ed().CurCol = 70;   // a left margin right of the right margin is refused
  Run(Ctrl('O', 'L'));
  EXPECT_EQ(Ed().LeftMargin, 5);
}

TEST_F(EditorLoopTest, LeavingKeysEndTheLoopAndAltXAsksForTheProgramsEnd) {
  int quits = 0;
  editor::Hooks().RequestQuit = [&] { ++quits; };
  for (KeyCode key : {platform::KeyF10, platform::KeyMouseRightButton, platform::KeyAltX}) {
    // Keys is used instead of Run, because these keys end the loop themselves and the Esc added by
    // Run would stay unplayed.
    Keys({Key(key)});
    editor::EditorLoop();
    EXPECT_EQ(Ed().EditKey, editor::LeaveEditorKey);
  }
  Keys(Ctrl('K', 'D'));
  editor::EditorLoop();
  // Of the four ways out only Alt-X asked for the program's end; F10, the right mouse button and
  // ^KD just left the editor.
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(EditorLoopTest, AutoSaveRunsInTheCountedKeyboardPassBeforeItsKey) {
  // The Call comes after two letters, but the third pass has already begun by then and saves
  // before it takes the "c". Six keys make six passes, hence two saves.
  Ed().AutoSaveEvery = 3;
  int saves = 0;
  editor::Hooks().QuickSave = [&] { ++saves; };
  Run({Typed('a'), Typed('b'), Call([&] { EXPECT_EQ(saves, 1); }), Typed('c'), Typed('d'), Typed('e')});
  EXPECT_EQ(saves, 2);   // passes 3 and 6 (the Esc)
}

TEST_F(EditorLoopTest, UnboundKeysDoNothingAndCommandsAreNeverTyped) {
  Load({"abc"});
  Ed().CurCol = 1;
  Run({Key(platform::KeyF4), Key(platform::KeyAltQ), Key(platform::KeyCtrlJ), Key(platform::KeyF2)});
  EXPECT_EQ(Document(), (Vec{"abc"}));
  // A typed character whose code is an extended key is typed, not executed.
  Run({Typed(148)});
  // 148 is 0x94. The literal is split because the hex escape would otherwise swallow the letters
  // "abc" as further digits.
  EXPECT_EQ(Text(1), "\x94" "abc");
}

// ---- blocks and search through the keys ----

TEST_F(EditorLoopTest, BlockKeysCopyAColumnBlockAndAltRFramesItAfterTheQuestion) {
  Load({"abcd", "efgh"});
  Ed().CurLine = 1;
  Ed().CurCol = 2;
  Run(Join({Ctrl('K', 'B'), {Key(platform::KeyDown), Key(platform::KeyRight)}, Ctrl('K', 'K'),
            {Key(platform::KeyDown), Key(platform::KeyDown), Key(platform::KeyLeft)}, Ctrl('K', 'C')}));
  EXPECT_EQ(Document(), (Vec{"abcd", "efgh", "", " bc", " fg"}));
  EXPECT_EQ(RowText(6, 2, 3), "bc");

  Ed().CurLine = 4;
  Run({Key(platform::KeyAltR), Typed('N')});
  EXPECT_EQ(Text(4), " bc");
  Run({Key(platform::KeyAltR), Key(platform::KeyEsc)});
  EXPECT_EQ(Text(4), " bc");
  // The marks moved to the copy, a block of two by two cells. Its frame consists of the four
  // corners alone and replaces all of its text.
  Run({Key(platform::KeyAltR), Typed('J')});
  EXPECT_EQ(Document(), (Vec{"abcd", "efgh", "", " \xDA\xBF", " \xC0\xD9"}));

  // On a one-line block the lower corners are written after the upper ones.
  Ed().CurLine = 1;
  Ed().CurCol = 2;
  Run({Key(platform::KeyAltW), Key(platform::KeyAltR), Typed('j')});
  EXPECT_EQ(Text(1), "\xC0\xC4\xC4\xD9");
}

TEST_F(EditorLoopTest, FindAsksForWordAndOptionsAndCtrlLFindsTheNextLine) {
  Load({"kein", "ein HAUS", "noch ein Haus", "Haus"});
  Ed().CurLine = 3;
  Run(Join({Ctrl('Q', 'F'), TypedText("Haus"), {Key(platform::KeyEnter)}, TypedText("gu"), {Key(platform::KeyEnter)}}));
  EXPECT_EQ(CursorAt(), std::make_pair(2, 5));
  EXPECT_EQ(editor::Search().FindOptions, "U");
  Run({Key(platform::KeyCtrlL)});
  EXPECT_EQ(CursorAt(), std::make_pair(3, 10));
  // Esc in the word prompt keeps the word and moves nothing.
  Run(Join({Ctrl('Q', 'F'), TypedText("xyz"), {Key(platform::KeyEsc)}}));
  EXPECT_EQ(editor::Search().FindText, "Haus");
  EXPECT_EQ(CursorAt(), std::make_pair(3, 10));
}

TEST_F(EditorLoopTest, ReplaceAsksAtEveryOccurrenceWithTheCursorOnIt) {
  Load({"ab ab", "ab ab"});
  Ed().CurLine = 1;
  // Answers the three prompts in turn: the word, its replacement, and the options, which are left
  // empty with a bare Enter.
  const Script prompts = Join({Ctrl('Q', 'A'), TypedText("ab"), {Key(platform::KeyEnter)}, TypedText("X"),
                               {Key(platform::KeyEnter)}, {Key(platform::KeyEnter)}});
  Run(Join({prompts,
            {Call([&] {
               // The question has 24 characters, so (80 - 24) / 2 = 28 blanks centre it in the
               // bottom row.
               EXPECT_EQ(support::TrimRight(RowText(25)), std::string(28, ' ') + "Wort ersetzen? (J/N/ESC)");
               EXPECT_EQ(backend.Presented().cursorCol, 1);
               EXPECT_EQ(backend.Presented().cursorRow, 3);
             }),
             Typed('n'), Call([&] { EXPECT_EQ(backend.Presented().cursorCol, 4); }), Typed('J'), Typed('x'),
             Typed('j'), Key(platform::KeyEsc)}}));
  EXPECT_EQ(Document(), (Vec{"ab X", "X ab"}));
  EXPECT_EQ(CursorAt(), std::make_pair(2, 3));
}

// ---- automatic formatting and key files ----

TEST_F(EditorLoopTest, AutoFormReflowsTheParagraphTheCursorLeaves) {
  Ed().AutoForm = true;
  Load({"         eins zwei", "         drei vier|", "         anderer Absatz|"});
  Ed().CurLine = 1;
  // The first Down stays inside the paragraph; the second one leaves it and triggers the re-flow,
  // which joins both lines into one.
  Run({Key(platform::KeyDown), Key(platform::KeyDown)});
  EXPECT_EQ(Document(), (Vec{"         eins zwei drei vier|", "         anderer Absatz|"}));
  // The automatic re-flow must not leave a marked block behind.
  EXPECT_FALSE(editor::BlockExists());
}

TEST_F(EditorLoopTest, AutoFormWhileTypingJustifiesTheLinesAboveAndLeavesTheCursorLineAlone) {
  Ed().AutoForm = true;
  const std::string sentence =
      "Die Firma bedankt sich herzlich fuer Ihre freundliche Anfrage vom letzten Monat und sendet "
      "Ihnen heute gerne die gewuenschten Unterlagen.";
  Run(TypedText(sentence));
  ASSERT_EQ(Document(), (Vec{"         Die  Firma  bedankt  sich  herzlich  fuer  Ihre   freundliche",
                             "         Anfrage vom letzten Monat und sendet Ihnen  heute  gerne  die",
                             "         gewuenschten Unterlagen."}));
  // 9 blanks, 12 letters, 1 blank and 11 characters make 33, so the cursor stands right behind the
  // text in column 34.
  EXPECT_EQ(CursorAt(), std::make_pair(3, 34));
  // Leaving the paragraph's last line ends it with the marker.
  Run({Key(platform::KeyDown)});
  EXPECT_EQ(Text(3), "         gewuenschten Unterlagen.|");
}

TEST_F(EditorLoopTest, CtrlF3TypesAFileInAsKeystrokes) {
  const std::string path = (std::filesystem::temp_directory_path() / "wortmal_keyfile_test.txt").string();
  {
    // The inner block closes the stream, so the bytes are written before the editor opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out << "Erster Absatz mit einigen Woertern, die ueber den rechten Rand hinaus reichen werden.\r\n"
           "Zweiter Absatz.\r\n"
           "Dritter.\xFF\r\n";
  }
  editor::Hooks().ChooseAnyFile = [&] { return path; };
  int saves = 0;
  // Only the two keys from the keyboard count, Ctrl-F3 and the Esc that Run adds, and they make
  // one save. Counting the characters of the file would give dozens.
  Ed().AutoSaveEvery = 2;
  editor::Hooks().QuickSave = [&] { ++saves; };
  Run({Key(platform::KeyCtrlF3)});
  std::remove(path.c_str());
  // "Rand" ends in the margin column itself, so it wraps as it is typed.
  EXPECT_EQ(Document(), (Vec{"         Erster Absatz mit einigen Woertern, die ueber den rechten",
                             "         Rand hinaus reichen werden.|", "         Zweiter Absatz.|",
                             "         Dritter.|"}));
  EXPECT_EQ(saves, 1);   // the key file's characters are not counted
  EXPECT_TRUE(Ed().KeysFromKeyboard);
}

TEST_F(EditorLoopTest, ALongKeyFileShowsItsProgressAndEscStopsIt) {
  const std::string path = (std::filesystem::temp_directory_path() / "wortmal_long_keyfile.txt").string();
  {
    std::ofstream out(path, std::ios::binary);
    // A line has 55 characters and begins in column 10, so it ends in column 64, before the margin
    // at 70, and never wraps. Left alone, the file would give 9000 lines, which still fit into a
    // document, so only Esc can cut it short.
    for (int i = 0; i < 9000; ++i) out << "Eine lange Zeile mit Woertern, die getippt werden soll.\r\n";
  }
  editor::Hooks().ChooseAnyFile = [&] { return path; };
  // Filled by the Call while the progress is on screen, because the row has changed again by the
  // time the loop returns.
  std::string hint;
  // Time passes, a key typed meanwhile is dropped; with the progress shown, Esc stops the typing.
  Run({Key(platform::KeyCtrlF3), platform::Call([&] { clock.Advance(editor::KeyFileQuietMs); }), Typed('x'),
       platform::Call([&] { hint = support::RowText(platform::ScreenRows()); }), Key(platform::KeyEsc)});
  std::remove(path.c_str());
  EXPECT_NE(hint.find("Datei wird eingetippt: "), std::string::npos) << hint;
  EXPECT_NE(hint.find("[ESC] bricht ab"), std::string::npos) << hint;
  // More than one line shows that typing had begun before Esc stopped it.
  EXPECT_GT(Doc().LastLine, 1);
  EXPECT_LT(Doc().LastLine, 9000) << "Esc stopped the typing";
  EXPECT_TRUE(Ed().KeysFromKeyboard);
  EXPECT_EQ(support::RowText(platform::ScreenRows()).find("eingetippt"), std::string::npos) << "the hint is back";
}

TEST_F(EditorLoopTest, AKeyFileLargerThanADocumentIsRefused) {
  const std::string path = (std::filesystem::temp_directory_path() / "wortmal_huge_keyfile.txt").string();
  { std::ofstream out(path, std::ios::binary); }
  // One byte over the limit, the smallest size that is refused.
  std::filesystem::resize_file(path, editor::MaxKeyFileBytes + 1);   // sparse: no disk used
  editor::Hooks().ChooseAnyFile = [&] { return path; };
  // The refusal is read from the screen, not from the messages list. Enter closes it, and the "a"
  // that follows shows that the keyboard works on.
  std::string shown;
  Run({Key(platform::KeyCtrlF3), platform::Call([&] { shown = support::ScreenDump(); }), Key(platform::KeyEnter),
       Typed('a')});
  std::remove(path.c_str());
  EXPECT_NE(shown.find("wortmal_huge_keyfile.txt ist zu groß (mehr als 64 MB)!"), std::string::npos) << shown;
  EXPECT_EQ(Text(1), "         a");
}

TEST_F(EditorLoopTest, AFileTypedInStopsWhenMemoryRunsShort) {
  const std::string path = (std::filesystem::temp_directory_path() / "wortmal_keyfile_short.txt").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "abcdefghijklmnopqrstuvwxyz";
  }
  editor::Hooks().ChooseAnyFile = [&] { return path; };
  // Budget minus free is what is in use now. Adding one byte less than the reserve leaves too
  // little for even the first letter.
  platform::HeapSetBudget(platform::HeapBudget() - platform::HeapFree() + editor::MemoryReserve - 1);
  Run({Key(platform::KeyCtrlF3)});
  std::remove(path.c_str());
  // The first refused letter ends the file: one message, not one for every letter.
  EXPECT_EQ(messages, (std::vector<Vec>{{"Textspeicher voll!"}}));
  // Not one of the 26 letters got in, and the document still has its one empty line.
  EXPECT_EQ(Document(), (Vec{""}));
}

TEST_F(EditorLoopTest, KeysOfPartsNotConnectedYetSaySo) {
  for (const Script& keys : {Script{Key(platform::KeyF1)}, Script{Key(platform::KeyAltH)},
                             Script{Key(platform::KeyCtrlF5)}, Ctrl('K', 'P')}) {
    messages.clear();
    Run(keys);
    EXPECT_EQ(messages, (std::vector<Vec>{{"Funktion noch nicht implementiert!"}}));
  }
  int helps = 0;
  // Once a hook is set, F1 calls it and the notice no longer appears.
  editor::Hooks().EditorHelp = [&] { ++helps; };
  messages.clear();
  Run({Key(platform::KeyF1)});
  EXPECT_EQ(helps, 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(EditorLoopTest, AMissingKeyFileKeepsTheKeyboard) {
  // The file cannot be opened, so the "a" has to come from the keyboard; it lands at the left
  // margin, behind nine blanks.
  editor::Hooks().ChooseAnyFile = [] { return std::string("/nonexistent/wortmal/none.txt"); };
  Run({Key(platform::KeyCtrlF3), Typed('a')});
  EXPECT_EQ(Text(1), "         a");
}

}  // namespace

/*
 * Feeds timed terminal bytes to the key decoder and compares the key events that come out. Tables
 * of cases go through RunTable, which has Decode run a fresh decoder per case and compares both
 * event lists as text. Time is simulated by the milliseconds passed in, so nothing sleeps and the
 * escape deadline is exact. The last test drives a decoder by hand to check the deadline, Reset
 * and Settle.
 */
#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.hpp"

namespace platform {
namespace {

// Bytes that arrive at a moment (ms after the start).
struct Chunk {
  std::int64_t atMs;
  std::string bytes;   // UTF-8, as the terminal sends it
};

// One table row. An empty expected list means the input must be consumed without producing an
// event.
struct Case {
  const char* terminal;   // where the bytes come from; "linux" decodes as on the Linux console
  std::vector<Chunk> input;
  std::vector<KeyEvent> expected;
};

// K is a key without the typed flag, T a typed character. The distinction matters where codes
// could coincide: a control byte such as 0x01 must come out as K(1), not T(1).
constexpr KeyEvent K(KeyCode code) { return {code, false, false}; }
constexpr KeyEvent T(KeyCode code) { return {code, true, false}; }
constexpr KeyEvent Refused{0, false, true};

std::vector<Chunk> At0(std::string bytes) { return {{0, std::move(bytes)}}; }

// Feeds the chunks at their times, lets a second pass, and collects what came out.
std::vector<KeyEvent> Decode(const Case& c) {
  // The wait after an ESC is 25 ms here, so the tables use gaps on both sides of it: 10 and 20 ms
  // continue a sequence, 60 ms does not.
  KeyDecoder decoder({25, std::string(c.terminal) == "linux"});
  std::int64_t last = 0;
  for (const Chunk& chunk : c.input) {
    // Ticking before feeding lets a deadline that has passed expire first. With ESC at 0 and "a"
    // at 60, this tick reports Esc, so the "a" arrives as a plain character rather than as Alt-A.
    decoder.Tick(chunk.atMs);
    decoder.FeedBytes(chunk.bytes, chunk.atMs);
    last = chunk.atMs;
  }
  // Nothing follows the last chunk, so this tick settles what is still pending, such as a lone
  // ESC.
  decoder.Tick(last + 1000);
  std::vector<KeyEvent> out;
  while (decoder.HasEvent()) out.push_back(decoder.Pop());
  return out;
}

// Turns events into text so that a mismatch prints readably: T('a') becomes "97t", K(1) becomes
// "1". For a refused event the code is left out of the comparison.
std::string Show(const std::vector<KeyEvent>& events) {
  std::string s;
  for (const KeyEvent& e : events) {
    s += e.refused ? std::string("refused") : std::to_string(e.code) + (e.typed ? "t" : "");
    s += ' ';
  }
  return s;
}

void RunTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string input;
    for (const Chunk& chunk : c.input) input += "@" + std::to_string(chunk.atMs) + " " + chunk.bytes + " ";
    SCOPED_TRACE(std::string(c.terminal) + ": " + input);
    EXPECT_EQ(Show(Decode(c)), Show(c.expected));
  }
}

// Typed characters are expected as code page 437 bytes, so "ä" gives 132. A character without a
// usable code there yields one refusal, however many UTF-8 bytes it took: the three bytes of the
// euro sign give one, even when split between reads. After a broken lead byte, the following "x"
// must still arrive.
TEST(KeyDecoder, TypedCharactersAndControlKeys) {
  RunTable({
      {"xterm", At0("aZ1 "), {T('a'), T('Z'), T('1'), T(' ')}},
      {"xterm", At0("äöüÄÖÜßé"), {T(132), T(148), T(129), T(142), T(153), T(154), T(225), T(130)}},
      {"xterm", At0("€"), {Refused}},
      {"xterm", At0("♥⌂"), {Refused, Refused}},   // glyphs of control bytes never become keys
      {"xterm", At0("\u00A0"), {Refused}},        // 0xFF would end a paragraph
      {"xterm", At0("\r\t"), {K(KeyEnter), K(KeyTab)}},
      {"xterm", At0("\x7f"), {K(KeyBackspace)}},
      {"xterm", At0("\x08"), {K(KeyBackspace)}},
      {"xterm", At0("\x01\x18\x1a\x1c\x1f"), {K(1), K(24), K(26), K(28), K(31)}},
      {"xterm", {{0, std::string(1, '\0')}}, {}},
      {"xterm", At0("\xc2\x9b"), {}},                 // an 8-bit control code
      // A character cut between two reads is whole once its rest comes; bad UTF-8 is refused.
      {"xterm", {{0, "a\xc3"}, {1, "\xa4" "b"}}, {T('a'), T(132), T('b')}},
      {"xterm", {{0, "\xe2\x82"}, {5, "\xac"}}, {Refused}},
      {"xterm", At0("\xc3x"), {Refused, T('x')}},
      {"xterm", At0("\xc0\xaf\xff"), {Refused, Refused}},   // an overlong '/', a byte never in UTF-8
  });
}

// ESC is ambiguous: a key by itself, the prefix of an Alt letter, or the start of a sequence. A
// second ESC settles the first as Esc and may itself begin an Alt letter, so ESC ESC a gives Esc
// and Alt-A. Upper and lower case letters give the same Alt code.
TEST(KeyDecoder, EscAltLettersAndDeadlines) {
  RunTable({
      {"xterm", At0("\x1b"), {K(KeyEsc)}},
      {"xterm", {{0, "\x1b"}, {10, "[A"}}, {K(KeyUp)}},
      {"xterm", {{0, "\x1b"}, {20, "a"}}, {K(KeyAltA)}},
      {"xterm", {{0, "\x1b"}, {60, "a"}}, {K(KeyEsc), T('a')}},
      {"xterm", At0("\x1bt\x1bT\x1bz\x1bx"), {K(KeyAltT), K(KeyAltT), K(KeyAltZ), K(KeyAltX)}},
      {"xterm", At0("\x1b\x1b"), {K(KeyEsc), K(KeyEsc)}},
      {"xterm", At0("\x1b\x1b\x1b"), {K(KeyEsc), K(KeyEsc), K(KeyEsc)}},
      {"xterm", At0("\x1b\x1b" "a"), {K(KeyEsc), K(KeyAltA)}},
      {"xterm", At0("\x1b\r"), {K(KeyEsc), K(KeyEnter)}},
      {"xterm", At0("\x1b" "1"), {}},                 // Alt-digit has no code here
      {"xterm", At0("\x1bO"), {K(KeyAltO)}},          // ESC O alone is Alt-Shift-O
      {"linux", At0("\x1b\t"), {K(KeyShiftTab)}},
      {"xterm", At0("\x1b[Z"), {K(KeyShiftTab)}},
  });
}

// The modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4, so 7 is Ctrl-Alt and 6 is
// Ctrl-Shift. Shift-F3 comes in four spellings, all giving 214. The number 23 before the tilde
// depends on the terminal: Shift-F1 on the Linux console, nothing elsewhere.
TEST(KeyDecoder, FunctionKeysWithModifiers) {
  RunTable({
      {"xterm", At0("\x1bOP\x1bOQ\x1bOR\x1bOS"), {K(KeyF1), K(KeyF2), K(KeyF3), K(KeyF4)}},
      {"xterm", At0("\x1b[15~\x1b[17~\x1b[21~"), {K(KeyF5), K(KeyF6), K(KeyF10)}},
      {"xterm", At0("\x1b[1;2R\x1b[21;2~"), {K(214), K(KeyShiftF10)}},
      {"xterm", At0("\x1b[1;5R\x1b[15;5~\x1b[17;5~"), {K(KeyCtrlF3), K(KeyCtrlF5), K(KeyCtrlF6)}},
      {"xterm", At0("\x1b[1;3R\x1b[20;3~\x1b[1;3P"), {K(KeyAltF3), K(KeyAltF9), K(KeyAltF1)}},
      {"xterm", At0("\x1b[1;7R"), {K(KeyAltF3)}},    // Ctrl-Alt: Alt wins
      {"xterm", At0("\x1b[1;6R"), {K(KeyCtrlF3)}},   // Ctrl-Shift: Ctrl wins
      {"kitty", At0("\x1b[13;2~\x1b[13;5~\x1b[13;3~"), {K(214), K(KeyCtrlF3), K(KeyAltF3)}},
      {"rxvt", At0("\x1b[11~\x1b[14~"), {K(KeyF1), K(KeyF4)}},
      {"rxvt", At0("\x1b\x1b[13~"), {K(KeyAltF3)}},
      {"rxvt", At0("\x1b[13^\x1b[13$"), {K(KeyCtrlF3), K(214)}},
      {"linux", At0("\x1b[[A\x1b[[E\x1b[17~"), {K(KeyF1), K(KeyF5), K(KeyF6)}},
      {"linux", At0("\x1b[23~\x1b[25~\x1b[34~"), {K(KeyShiftF1), K(214), K(KeyShiftF10)}},
      {"xterm", At0("\x1b[23~\x1b[24~"), {}},        // F11, F12 elsewhere
  });
}

// Modifiers without a matching code are treated differently: Shift-Left falls back to Left, while
// Alt-Left and Ctrl-Up give nothing. Keypad finals after ESC O lie 0x40 above their character: "p"
// is 0x70 and gives "0" (0x30), "k" is 0x6B and gives "+" (0x2B).
TEST(KeyDecoder, CursorAndEditingKeys) {
  RunTable({
      {"xterm", At0("\x1b[A\x1b[B\x1b[C\x1b[D"), {K(KeyUp), K(KeyDown), K(KeyRight), K(KeyLeft)}},
      {"xterm", At0("\x1bOA\x1bOD"), {K(KeyUp), K(KeyLeft)}},   // cursor keys in application mode
      {"xterm", At0("\x1b[H\x1b[F\x1bOH\x1bOF"), {K(KeyHome), K(KeyEnd), K(KeyHome), K(KeyEnd)}},
      {"tmux", At0("\x1b[1~\x1b[4~"), {K(KeyHome), K(KeyEnd)}},
      {"rxvt", At0("\x1b[7~\x1b[8~"), {K(KeyHome), K(KeyEnd)}},
      {"xterm", At0("\x1b[5~\x1b[6~\x1b[2~\x1b[3~"), {K(KeyPgUp), K(KeyPgDn), K(KeyIns), K(KeyDel)}},
      {"xterm", At0("\x1b[1;5D\x1b[1;5C"), {K(KeyCtrlLeft), K(KeyCtrlRight)}},
      {"xterm", At0("\x1b[1;5H\x1b[1;5F"), {K(KeyCtrlHome), K(KeyCtrlEnd)}},
      {"xterm", At0("\x1b[5;5~\x1b[6;5~"), {K(KeyCtrlPgUp), K(KeyCtrlPgDn)}},
      {"rxvt", At0("\x1bOd\x1bOc\x1b[5^\x1b[6^\x1b[7^\x1b[8^"),
       {K(KeyCtrlLeft), K(KeyCtrlRight), K(KeyCtrlPgUp), K(KeyCtrlPgDn), K(KeyCtrlHome), K(KeyCtrlEnd)}},
      {"xterm", At0("\x1b[1;2D"), {K(KeyLeft)}},     // Shift is dropped
      {"xterm", At0("\x1b[1;5A\x1b[3;5~\x1b[1;3D\x1b[1;3H"), {}},   // no DOS code
      {"xterm", At0("\x1bOM"), {K(KeyEnter)}},
      {"xterm", At0("\x1bOp\x1bOk"), {T('0'), T('+')}},
  });
}

// The button number carries flags: 16 for Ctrl, 32 for motion, 64 for the wheel, so 35 is motion
// with no button and is ignored. The older form after ESC [ M adds 32 to its three bytes: a quote
// mark (34) is button 2, "#" (35) is a release, and a backquote (96) is 64, wheel up. Positions do
// not appear in the events.
TEST(KeyDecoder, Mouse) {
  RunTable({
      {"xterm", At0("\x1b[<0;11;6M\x1b[<0;11;6m"), {K(KeyMouseLeftButton)}},
      {"xterm", At0("\x1b[<2;1;1M"), {K(KeyMouseRightButton)}},
      {"xterm", At0("\x1b[<64;5;5M\x1b[<65;5;5M"), {K(KeyMouseUp), K(KeyMouseDown)}},
      {"xterm", At0("\x1b[<66;5;5M\x1b[<67;5;5M"), {K(KeyMouseLeft), K(KeyMouseRight)}},
      {"xterm", At0("\x1b[<16;5;5M"), {K(KeyMouseLeftButton)}},   // with Ctrl held
      {"xterm", At0("\x1b[<1;5;5M\x1b[<32;5;5M\x1b[<35;6;5M"), {}},   // middle, drag, motion
      {"linux", At0("\x1b[M !!\x1b[M\"!!\x1b[M#!!"), {K(KeyMouseLeftButton), K(KeyMouseRightButton)}},
      {"linux", At0("\x1b[M`!!\x1b[Ma!!"), {K(KeyMouseUp), K(KeyMouseDown)}},
  });
}

// Most rows end in an ordinary character to show that the sequence was consumed up to its final
// byte and no further. Leaking parameter bytes would show up as typed text. Paste markers vanish,
// but the text between them is still typed.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  RunTable({
      {"xterm", At0("\x1b[I\x1b[Ox"), {T('x')}},                  // focus in, focus out
      {"xterm", At0("\x1b[200~hi\x1b[201~"), {T('h'), T('i')}},   // paste markers
      {"xterm", At0("\x1b[?1;2c\x1b[>0;95;0c" "y"), {T('y')}},    // device attribute replies
      {"xterm", At0("\x1b[1;5X\x1b[99~z"), {T('z')}},
      {"xterm", At0("\x1b[0\"p" "w"), {T('w')}},                 // intermediate byte
      {"xterm", At0("\x1b[" + std::string(100, '1') + "~q"), {T('q')}},
      {"xterm", {{0, "\x1b[1;"}, {2000, "a"}}, {T('a')}},         // cut off by a long pause
      {"xterm", At0("\x1b[1\r"), {K(KeyEnter)}},                  // a control code cuts it off
  });
}

TEST(KeyDecoder, DeadlineReportsWhenToTickAndResetDropsEverything) {
  KeyDecoder decoder({40, false});
  EXPECT_FALSE(decoder.Deadline());
  decoder.Feed(0x1b, 100);
  ASSERT_TRUE(decoder.Deadline());
  // The ESC came at 100 and the wait is 40, so the deadline is 140. It is inclusive: a tick at 139
  // reports nothing, one at 140 reports Esc.
  EXPECT_EQ(*decoder.Deadline(), 140);
  decoder.Tick(139);
  EXPECT_FALSE(decoder.HasEvent());
  decoder.Tick(140);
  ASSERT_TRUE(decoder.HasEvent());
  EXPECT_EQ(decoder.Pop(), K(KeyEsc));

  decoder.Feed('a', 200);
  decoder.Feed(0x1b, 200);
  // At this point the "a" is a finished event in the queue and the ESC is still undecided. Reset
  // has to drop both.
  decoder.Reset();
  EXPECT_FALSE(decoder.HasEvent());
  EXPECT_FALSE(decoder.Pending());

  decoder.Feed(0x1b, 300);
  // Settle decides the pending ESC at once, without a tick or any time passing.
  decoder.Settle();
  EXPECT_EQ(decoder.Pop(), K(KeyEsc));
}

}  // namespace
}  // namespace platform

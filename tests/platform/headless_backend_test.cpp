/*
 * Drives the backend without a terminal. A test queues a script of raw bytes, finished keys, waits
 * and calls, and ReadKey works through it in order. Time moves on the fake clock alone, so delays
 * can be checked to the millisecond.
 */
#include "platform/headless_backend.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

class HeadlessBackendTest : public ::testing::Test {
 protected:
  // Has to be declared before the backend, since members are built in this order and the backend
  // is given the clock.
  FakeClock clock;
  HeadlessBackend backend{clock};

  // With the default of -1 an exhausted script throws ScriptEnded. If a read with a timeout brings
  // nothing, the check fails and an empty event is returned, so the test can go on.
  KeyEvent Next(int timeoutMs = -1) {
    auto event = backend.ReadKey(timeoutMs);
    EXPECT_TRUE(event.has_value());
    return event.value_or(KeyEvent{});
  }
};

TEST_F(HeadlessBackendTest, RawBytesGoThroughTheDecoder) {
  backend.Script({Bytes("\x1b[5;5~"), Bytes("ö"), Bytes("\x1bt"), Bytes("€"), Key(KeyF1), Typed('x')});
  EXPECT_EQ(Next(), (KeyEvent{KeyCtrlPgUp, false}));
  // 148 is 0x94, the code page 437 byte for ö. The euro sign below has no such byte and is
  // refused.
  EXPECT_EQ(Next(), (KeyEvent{148, true}));
  EXPECT_EQ(Next(), (KeyEvent{KeyAltT, false}));
  EXPECT_TRUE(Next().refused);
  EXPECT_EQ(Next(), (KeyEvent{KeyF1, false}));
  EXPECT_EQ(Next(), (KeyEvent{'x', true}));
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(HeadlessBackendTest, LoneEscSettlesAfterTheDelayOnTheFakeClock) {
  backend.Script({Bytes("\x1b")});
  EXPECT_EQ(Next(250).code, KeyEsc);
  // Esc may be the start of a sequence, so it is held back for 25 ms; the read ends then and does
  // not use up its 250.
  EXPECT_EQ(clock.NowMs(), 25);

  // The wait of 60 is longer than the 25 ms delay, so Esc and a stay two keys.
  backend.Script({Bytes("\x1b"), Wait(60), Bytes("a")});
  EXPECT_EQ(Next().code, KeyEsc);
  EXPECT_EQ(Next(), (KeyEvent{'a', true}));

  backend.Script({Bytes("\x1b"), Bytes("a")});   // the same instant: Alt-A
  EXPECT_EQ(Next().code, KeyAltA);

  backend.Script({Bytes("\x1b"), Key(KeyF2)});   // a scripted key after a pending Esc comes second
  EXPECT_EQ(Next().code, KeyEsc);
  EXPECT_EQ(Next().code, KeyF2);
}

TEST_F(HeadlessBackendTest, WaitsMoveTheClockByTheTimeoutAndTheScriptEndEndsTheWait) {
  backend.Script({Wait(1000), Key(KeyF3)});
  EXPECT_FALSE(backend.ReadKey(0));
  EXPECT_EQ(clock.NowMs(), 0);
  // Uses up 250 of the 1000 ms, so F3 arrives after 750 more. The read with timeout 0 before it
  // leaves the clock alone.
  EXPECT_FALSE(backend.ReadKey(250));
  EXPECT_EQ(clock.NowMs(), 250);
  EXPECT_FALSE(backend.KeyWaiting());
  EXPECT_EQ(Next().code, KeyF3);
  EXPECT_EQ(clock.NowMs(), 1000);

  // At the end of the script a mere poll still returns nothing; only a read that would wait
  // throws.
  EXPECT_FALSE(backend.ReadKey(0));
  EXPECT_THROW(backend.ReadKey(250), ScriptEnded);
  EXPECT_THROW(backend.ReadKey(-1), ScriptEnded);
}

TEST_F(HeadlessBackendTest, CallsRunWhenTheReaderReachesThemAndFlushDropsOnlyWhatWasTyped) {
  int calls = 0;
  backend.Script({Bytes("abc"), Call([&] { ++calls; }), Key(KeyF4)});
  EXPECT_EQ(Next().code, 'a');
  EXPECT_TRUE(backend.KeyWaiting());
  // KeyWaiting finds b and looks no further, so the call has not run yet.
  EXPECT_EQ(calls, 0);
  backend.FlushKeys();   // "bc" were typed already; F4 comes later
  EXPECT_EQ(Next().code, KeyF4);
  EXPECT_EQ(calls, 1);
}

TEST_F(HeadlessBackendTest, RecordsWhatItShowsAndBeeps) {
  ScreenState screen;
  screen.cells[0][0].ch = 'W';
  screen.cursorCol = 5;
  backend.Present(screen);
  backend.Beep();
  backend.Beep();
  backend.SetSize({100, 50});
  backend.SetColours(false);
  // Size and colours were changed after the screen was shown; it is kept as it was, and the count
  // of 1 below shows that neither change presents again.
  EXPECT_EQ(backend.Presented().cells[0][0].ch, 'W');
  EXPECT_EQ(backend.Presented().cursorCol, 5);
  EXPECT_EQ(backend.Presents(), 1);
  EXPECT_EQ(backend.Beeps(), 2);
  EXPECT_EQ(backend.Size().rows, 50);
  EXPECT_FALSE(backend.HasColours());
}

}  // namespace
}  // namespace platform

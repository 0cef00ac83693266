// The key reader: every key and mouse event of the program as a KeyCode, with the clock in the top
// right corner, the idle screen saver, three interval timers and the calendar and character-picker
// hooks. One thread: the reader wakes at least every 250 ms to tick the clock and the idle timer.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/keys.hpp"
#include "platform/screen.hpp"

namespace ui {

constexpr int ScreenSaverSeconds = 60;   // idle time before the screen saver starts
constexpr int TimerSlots = 3;            // TimerElapsed slots 1 … 3
constexpr int IdleTimer = 3;             // the slot of the screen saver; restarts after every key
constexpr int ClockCol = 73, ClockRow = 1;
constexpr int ReaderWakeMs = 250;        // longest wait of the reader between clock and idle checks
constexpr int PaintEveryMs = 100;        // while keys keep waiting, the terminal is still painted this often

struct IntervalTimer {
  bool started = false;
  std::int32_t start = 0;   // time of day in whole seconds when started
};

struct KeyboardState {
  bool keyTyped = false;                 // KeyTyped: the last code is a character typed as such (≥ 32)
  bool MousePresent = false;             // the terminal reports clicks and the wheel
  bool mouseVisible = false;             // MouseShow/MouseHide; a terminal draws its own pointer
  int MouseSensitivity = 1;              // horizontal threshold of the mouse pointer; kept for callers
  bool ScreenSaverOn = false;            // profile switch: start the saver after 60 idle seconds
  bool ClockOn = false;                  // profile switch: the user wants the clock
  bool ClockInstalled = false;           // the reader draws the clock at row 1, columns 73–80
  platform::Attr ClockAttr = platform::MakeAttr(0, 7);   // colour of the clock (menu colours)
  std::function<void()> CalendarHook;    // opened on Ctrl-F6 from anywhere, when enabled
  bool CalendarEnabled = false;
  bool CalendarRunning = false;          // keeps the hook from being entered again while it runs
  // Opened on KeyCode 1 (the ASCII table choosing AsciiChar): the chosen character, or nothing
  // when the choice was cancelled.
  std::function<std::optional<std::uint8_t>()> CharPicker;
  bool CharPickerRunning = false;
  IntervalTimer timers[TimerSlots];      // slots 1 … 3 at index 0 … 2
  std::uint64_t KeyCount = 0;            // keys returned by ReadKeyCode so far
  std::int64_t lastKeyMs = 0;            // steady time of the last key (or of the start)
  // Called when the reader wakes without a key, with the milliseconds since the last key (the
  // recovery copy of unsaved text is written from here).
  std::function<void(std::int64_t idleMs)> IdleHook;
  bool IdleHookRunning = false;
  std::mt19937 random{1};                // the screen saver's chances and places
  std::optional<std::int64_t> lastPaintMs;   // when the screen was last sent to the terminal
};

KeyboardState& Keyboard();
// Back to the defaults above (tests).
void ResetKeyboard();
// Start-up of the reader: MousePresent := MouseDetect, sensitivity 1 with a mouse, TimerInit.
void KeyboardInit();

// Shows the virtual screen (unless more keys are waiting, see PaintUnlessBusy) and waits for the
// next key or mouse event; sets KeyTyped. Ctrl-X runs the screen saver and is never returned;
// Ctrl-F6 calls the calendar hook (when installed) before it is returned. KeyCode 1 calls the
// character picker: the chosen character comes back as typed (KeyTyped 1 even below 32, so that a
// symbol such as the heart is typed, not obeyed); a cancelled choice returns 1. A character the
// code page lacks beeps and is not returned.
platform::KeyCode ReadKeyCode();
// Sends the virtual screen to the terminal only when no further key is waiting, or when the last
// paint is PaintEveryMs old: a burst of keys (a paste, typeahead) is painted once at its end, and
// the screen a person sees when the keys stop is always the exact one.
void PaintUnlessBusy();
bool KeyTyped();
// The letter of an Alt+letter KeyCode ('A' … 'Z'), else 0.
char AltLetter(platform::KeyCode code);
// Reads codes until one is not a mouse movement (127, 128, 130, 131) and drops it.
void WaitKeyNoMove();
void FlushKeys();
// Lets ms milliseconds pass and drops every key typed in that time, not only the first.
void DropKeysFor(int ms);

bool MouseDetect();
void MouseShow();
void MouseHide();

// Blanks the screen until a key or mouse button; that key is dropped.
void ScreenSaver();
// The local time of day as "HH:MM:SS".
std::string ClockText();
void ClockInstall();
void ClockRemove();

// Slots 1 … 3; other slots are never elapsed. Whole seconds of the time of day; a timer that
// runs over midnight still counts.
bool TimerElapsed(int slot, int seconds);
void TimerReset(int slot);
void TimerInit();

}  // namespace ui

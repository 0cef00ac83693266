// The key reader, the clock, the interval timers and the screen saver.
#include "ui/keyboard.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>

#include "platform/backend.hpp"
#include "platform/clock.hpp"
#include "platform/codepage.hpp"
#include "platform/scope_exit.hpp"
#include "platform/window_kit.hpp"
#include "ui/windows.hpp"

namespace ui {

using platform::KeyCode;
using platform::KeyEvent;

namespace {

KeyboardState state;   // the reader's state for the whole run

constexpr int SecondsPerDay = 24 * 3600;
constexpr int SaverSlot = 10;                 // whole-screen slot the saver keeps the screen in
constexpr int SaverPassMs = 50;               // one pass of the saver: message, heart, key wait
constexpr int SaverMessageCol = 25, SaverMessageRow = 1;
constexpr std::string_view SaverMessage = "Anwendung noch aktiv...";
constexpr std::uint8_t HeartChar = 3;
// The heart jumps about once a second: at one pass per 50 ms that is a chance of 50 in 1000 a pass.
constexpr int HeartJumpsPerSecond = 1;
constexpr int HeartChancePerThousand = SaverPassMs * HeartJumpsPerSecond;
constexpr int RestoreEffects = 4;

struct AltEntry {
  KeyCode code;
  char letter;
};
constexpr std::array<AltEntry, 26> AltTable = {{
    {platform::KeyAltA, 'A'}, {platform::KeyAltB, 'B'}, {platform::KeyAltC, 'C'}, {platform::KeyAltD, 'D'},
    {platform::KeyAltE, 'E'}, {platform::KeyAltF, 'F'}, {platform::KeyAltG, 'G'}, {platform::KeyAltH, 'H'},
    {platform::KeyAltI, 'I'}, {platform::KeyAltJ, 'J'}, {platform::KeyAltK, 'K'}, {platform::KeyAltL, 'L'},
    {platform::KeyAltM, 'M'}, {platform::KeyAltN, 'N'}, {platform::KeyAltO, 'O'}, {platform::KeyAltP, 'P'},
    {platform::KeyAltQ, 'Q'}, {platform::KeyAltR, 'R'}, {platform::KeyAltS, 'S'}, {platform::KeyAltT, 'T'},
    {platform::KeyAltU, 'U'}, {platform::KeyAltV, 'V'}, {platform::KeyAltW, 'W'}, {platform::KeyAltX, 'X'},
    {platform::KeyAltY, 'Y'}, {platform::KeyAltZ, 'Z'},
}};

bool IsMouseMove(KeyCode code) {
  return code == platform::KeyMouseDown || code == platform::KeyMouseUp || code == platform::KeyMouseLeft ||
         code == platform::KeyMouseRight;
}

int DaySeconds() {
  platform::LocalTime t = platform::TheClock().Now();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int Random(int below) { return std::uniform_int_distribution<int>(0, below - 1)(state.random); }

void DrawClock() { platform::ScreenPut(ClockCol, ClockRow, ClockText(), state.ClockAttr); }

// Calls the calendar unless it is running already; the flag is cleared on every way out.
void RunCalendar() {
  if (!state.CalendarHook || state.CalendarRunning) return;
  platform::ScopeExit guard([] { state.CalendarRunning = false; });
  state.CalendarRunning = true;
  state.CalendarHook();
}

// The character the picker chose, or nothing (no picker, already open, cancelled, or 0).
std::optional<KeyCode> PickCharacter() {
  if (!state.CharPicker || state.CharPickerRunning) return std::nullopt;
  platform::ScopeExit guard([] { state.CharPickerRunning = false; });
  state.CharPickerRunning = true;
  const std::optional<std::uint8_t> chosen = state.CharPicker();
  if (!chosen || *chosen == 0) return std::nullopt;
  return *chosen;
}

// The idle step, never entered twice (it may itself read nothing, but a hook could show a box).
void RunIdleHook() {
  if (state.IdleHookRunning) return;
  platform::ScopeExit guard([] { state.IdleHookRunning = false; });
  state.IdleHookRunning = true;
  state.IdleHook(SteadyMs() - state.lastKeyMs);
}

// Presents the screen and waits for the next event, ticking the clock and the idle timer.
KeyEvent WaitForEvent() {
  platform::Backend& backend = platform::TheBackend();
  for (;;) {
    if (state.ClockInstalled) DrawClock();
    PaintUnlessBusy();
    if (auto event = backend.ReadKey(ReaderWakeMs)) return *event;
    if (state.IdleHook) RunIdleHook();
    if (state.ScreenSaverOn && TimerElapsed(IdleTimer, ScreenSaverSeconds)) ScreenSaver();
  }
}

// A typed character the code page lacks is refused: besides the beep, the hint row says why until
// the next key arrives. The row is kept here, apart from the hint line's own save buffer, so a
// prompt that has saved the row keeps it.
std::optional<platform::SavedArea> refusalRow;

void ShowRefusal(char32_t refused) {
  if (!DialogsBuilt()) return;
  MessageLine& hint = HintLine();
  if (!refusalRow) refusalRow = platform::AreaSave(1, hint.Row, platform::ScreenCols, hint.Row);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
  hint.Show(platform::Cp437FromUtf8("Zeichen ") + code +
            platform::Cp437FromUtf8(" fehlt im Zeichensatz (Codepage 437) und wird nicht übernommen"));
}

void ClearRefusal() {
  if (!refusalRow) return;
  platform::AreaRestore(*refusalRow);
  refusalRow.reset();
}

void SetCursorShape(platform::CursorShape shape) {
  switch (shape) {
    case platform::CursorShape::Hidden: platform::CursorHide(); break;
    case platform::CursorShape::Normal: platform::CursorShow(); break;
    case platform::CursorShape::Block: platform::CursorBlock(); break;
  }
}

}  // namespace

KeyboardState& Keyboard() { return state; }
void ResetKeyboard() {
  state = KeyboardState{};
  refusalRow.reset();
}

void KeyboardInit() {
  state.MousePresent = MouseDetect();
  if (state.MousePresent) state.MouseSensitivity = 1;
  TimerInit();
  state.random.seed(std::random_device{}());
  state.lastKeyMs = SteadyMs();
}

KeyCode ReadKeyCode() {
  for (;;) {
    if (state.ScreenSaverOn) TimerElapsed(IdleTimer, ScreenSaverSeconds);   // the idle time starts now
    KeyEvent event = WaitForEvent();
    TimerReset(IdleTimer);
    state.lastKeyMs = SteadyMs();
    ClearRefusal();
    if (event.refused) {
      platform::WarnBeep();
      ShowRefusal(event.refusedChar);
      continue;
    }
    if (event.code == 0) continue;
    state.keyTyped = event.typed && event.code >= ' ';
    ++state.KeyCount;
    if (event.code == platform::KeyCtrlX) {
      ScreenSaver();
      TimerReset(IdleTimer);
      continue;
    }
    if (event.code == platform::KeyCtrlF6 && !event.typed && state.CalendarEnabled) {
      RunCalendar();
    } else if (event.code == platform::KeyCtrlA) {
      if (const std::optional<KeyCode> chosen = PickCharacter()) {
        state.keyTyped = true;
        return *chosen;
      }
    }
    return event.code;
  }
}

void PaintUnlessBusy() {
  platform::Backend& backend = platform::TheBackend();
  const std::int64_t now = platform::TheClock().NowMs();
  if (state.lastPaintMs && now - *state.lastPaintMs < PaintEveryMs && backend.KeyWaiting()) return;
  backend.Present(platform::TheScreen());
  state.lastPaintMs = now;
}

bool KeyTyped() { return state.keyTyped; }

char AltLetter(KeyCode code) {
  for (const AltEntry& e : AltTable)
    if (e.code == code) return e.letter;
  return 0;
}

void WaitKeyNoMove() {
  // A typed character can share its code with a mouse move (é is 130); it still counts as a key.
  while (IsMouseMove(ReadKeyCode()) && !state.keyTyped) {
  }
}

void FlushKeys() { platform::TheBackend().FlushKeys(); }

void DropKeysFor(int ms) {
  platform::Clock& clock = platform::TheClock();
  const std::int64_t end = clock.NowMs() + ms;
  for (std::int64_t left = ms; left > 0; left = end - clock.NowMs()) {
    platform::PauseUnlessKey(static_cast<int>(left));   // ends early at a key: it is dropped
    FlushKeys();
  }
  FlushKeys();
}

bool MouseDetect() { return platform::HasBackend() && platform::TheBackend().HasMouse(); }
void MouseShow() { state.mouseVisible = true; }
void MouseHide() { state.mouseVisible = false; }

void ScreenSaver() {
  platform::ScreenState& screen = platform::TheScreen();
  platform::CursorShape shape = platform::GetCursorShape();
  int cursorCol = screen.cursorCol, cursorRow = screen.cursorRow;
  platform::CursorHide();
  bool clockWasInstalled = state.ClockInstalled;
  if (clockWasInstalled) ClockRemove();
  platform::ScreenSave(SaverSlot);
  platform::ClearScreen(platform::AttrLightGreyOnBlack);

  int heartCol = cursorCol, heartRow = cursorRow;
  platform::Backend& backend = platform::TheBackend();
  for (;;) {
    bool odd = (ClockText()[6] - '0') % 2 == 1;   // tens of the seconds: ten seconds on, ten off
    platform::ScreenPut(SaverMessageCol, SaverMessageRow, odd ? SaverMessage : std::string(SaverMessage.size(), ' '),
                        platform::AttrLightGreyOnBlack);
    if (Random(1000) < HeartChancePerThousand) {
      platform::SetCell(heartCol, heartRow, {' ', platform::AttrLightGreyOnBlack});
      heartCol = 1 + Random(platform::ScreenCols);
      heartRow = 1 + Random(platform::ScreenRows());
      platform::SetCell(heartCol, heartRow, {HeartChar, platform::AttrLightGreyOnBlack});
    }
    backend.Present(screen);
    // A key or a mouse button ends it; the wheel (reported as a mouse movement) does not.
    const std::optional<KeyEvent> event = backend.ReadKey(SaverPassMs);
    if (event && (event->typed || !IsMouseMove(event->code))) break;
  }

  FlushKeys();   // the key that woke the screen is not passed on
  TimerReset(IdleTimer);
  platform::ScreenRestore(SaverSlot, 1 + Random(RestoreEffects));
  platform::ScreenDrop(SaverSlot);
  platform::CursorGoto(cursorCol, cursorRow);
  SetCursorShape(shape);
  if (clockWasInstalled) ClockInstall();
}

std::string ClockText() {
  platform::LocalTime t = platform::TheClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

void ClockInstall() {
  state.ClockInstalled = true;
  DrawClock();
}

void ClockRemove() { state.ClockInstalled = false; }

bool TimerElapsed(int slot, int seconds) {
  if (slot < 1 || slot > TimerSlots) return false;
  IntervalTimer& timer = state.timers[slot - 1];
  int now = DaySeconds();
  if (!timer.started) {
    timer.started = true;
    timer.start = now;
  }
  int elapsed = now - timer.start;
  if (elapsed < 0) elapsed += SecondsPerDay;   // over midnight
  return elapsed >= seconds;
}

void TimerReset(int slot) {
  if (slot >= 1 && slot <= TimerSlots) state.timers[slot - 1].started = false;
}

void TimerInit() {
  for (IntervalTimer& timer : state.timers) timer.started = false;
}

}  // namespace ui

// KeyCodes: one byte per key or mouse event, as the key reader hands them out.
// Typed characters are their code page 437 byte; extended keys are scan code + 128.
#pragma once
#include <cstdint>

namespace platform {

using KeyCode = std::uint8_t;

// Control characters as typed.
constexpr KeyCode KeyCtrlA = 1, KeyCtrlB = 2, KeyCtrlC = 3, KeyCtrlD = 4, KeyCtrlE = 5, KeyCtrlF = 6,
                  KeyCtrlG = 7, KeyBackspace = 8, KeyTab = 9, KeyCtrlJ = 10, KeyCtrlK = 11, KeyCtrlL = 12,
                  KeyEnter = 13, KeyCtrlN = 14, KeyCtrlO = 15, KeyCtrlP = 16, KeyCtrlQ = 17, KeyCtrlR = 18,
                  KeyCtrlS = 19, KeyCtrlT = 20, KeyCtrlU = 21, KeyCtrlV = 22, KeyCtrlW = 23, KeyCtrlX = 24,
                  KeyCtrlY = 25, KeyCtrlZ = 26, KeyEsc = 27;
constexpr KeyCode KeyShiftTab = 143;   // scan code 15 + 128

// Mouse events.
constexpr KeyCode KeyMouseDown = 127, KeyMouseUp = 128, KeyMouseLeft = 130, KeyMouseRight = 131,
                  KeyMouseLeftButton = 133, KeyMouseRightButton = 134;

// Extended keys: scan code + 128.
constexpr KeyCode KeyF1 = 187, KeyF2 = 188, KeyF3 = 189, KeyF4 = 190, KeyF5 = 191, KeyF6 = 192,
                  KeyF7 = 193, KeyF8 = 194, KeyF9 = 195, KeyF10 = 196;
constexpr KeyCode KeyHome = 199, KeyUp = 200, KeyPgUp = 201, KeyLeft = 203, KeyRight = 205, KeyEnd = 207,
                  KeyDown = 208, KeyPgDn = 209, KeyIns = 210, KeyDel = 211;
constexpr KeyCode KeyShiftF1 = 212;   // Shift-F1 … Shift-F10: 212 … 221
constexpr KeyCode KeyShiftF10 = 221;
constexpr KeyCode KeyCtrlF1 = 222;    // Ctrl-F1 … Ctrl-F10: 222 … 231
constexpr KeyCode KeyCtrlF3 = 224, KeyCtrlF5 = 226, KeyCtrlF6 = 227;
constexpr KeyCode KeyAltF1 = 232;     // Alt-F1 … Alt-F10: 232 … 241
constexpr KeyCode KeyAltF3 = 234, KeyAltF9 = 240;
constexpr KeyCode KeyCtrlLeft = 243, KeyCtrlRight = 244, KeyCtrlEnd = 245, KeyCtrlPgDn = 246,
                  KeyCtrlHome = 247, KeyCtrlPgUp = 254;

// Alt+letter (US scan codes + 128).
constexpr KeyCode KeyAltQ = 144, KeyAltW = 145, KeyAltE = 146, KeyAltR = 147, KeyAltT = 148, KeyAltY = 149,
                  KeyAltU = 150, KeyAltI = 151, KeyAltO = 152, KeyAltP = 153, KeyAltA = 158, KeyAltS = 159,
                  KeyAltD = 160, KeyAltF = 161, KeyAltG = 162, KeyAltH = 163, KeyAltJ = 164, KeyAltK = 165,
                  KeyAltL = 166, KeyAltZ = 172, KeyAltX = 173, KeyAltC = 174, KeyAltV = 175, KeyAltB = 176,
                  KeyAltN = 177, KeyAltM = 178;

// One decoded event: the code, and whether it is a character typed as such (KeyTyped).
// A typed character that code page 437 lacks arrives as `refused` (code 0): the reader beeps.
struct KeyEvent {
  KeyCode code = 0;
  bool typed = false;
  bool refused = false;
  char32_t refusedChar = 0;   // the typed character that code page 437 lacks (refused events)
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace platform

// The key decoder: ESC sequences of xterm, VTE, kitty, tmux, rxvt and the Linux console, SGR and
// X10 mouse reports and typed characters, turned into KeyCodes. Unknown sequences are swallowed
// whole, never typed as text.
#include "platform/key_decoder.hpp"

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/codepage.hpp"

namespace platform {

namespace {

constexpr char32_t Esc = 0x1B;
constexpr char32_t Del = 0x7F;
constexpr std::size_t MaxParams = 32;             // longer parameter strings are cut (and swallowed)
constexpr std::int64_t SequenceTimeoutMs = 1000;  // a sequence cut off in the middle is dropped after this
constexpr int MaxEscDelayMs = 10000;

// Shift, Alt and Ctrl from an xterm modifier parameter (1 + Shift + 2·Alt + 4·Ctrl).
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

Modifiers FromParameter(int m) {
  int bits = m > 1 ? m - 1 : 0;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

// A cursor or editing key: its plain code and its Ctrl code (0: DOS reports that one with a scan
// code of 128 or more, which the reader ignores). Alt forms are all of that kind.
struct NavKey {
  KeyCode plain, ctrl;
};
constexpr NavKey NavHome{KeyHome, KeyCtrlHome}, NavEnd{KeyEnd, KeyCtrlEnd}, NavIns{KeyIns, 0},
    NavDel{KeyDel, 0}, NavPgUp{KeyPgUp, KeyCtrlPgUp}, NavPgDn{KeyPgDn, KeyCtrlPgDn}, NavUp{KeyUp, 0},
    NavDown{KeyDown, 0}, NavLeft{KeyLeft, KeyCtrlLeft}, NavRight{KeyRight, KeyCtrlRight};

KeyCode NavCode(NavKey key, Modifiers mods) {
  if (mods.alt) return 0;
  return mods.ctrl ? key.ctrl : key.plain;   // Shift is dropped: Shift-Left is Left
}

// F1 … F10 with the modifier priority of the BIOS: Alt, then Ctrl, then Shift.
KeyCode FunctionCode(int n, Modifiers mods) {
  int base = mods.alt ? KeyAltF1 : mods.ctrl ? KeyCtrlF1 : mods.shift ? KeyShiftF1 : KeyF1;
  return static_cast<KeyCode>(base + n - 1);
}

// Alt+letter by the letter the terminal sends (a … z).
constexpr std::array<KeyCode, 26> AltLetters = {
    KeyAltA, KeyAltB, KeyAltC, KeyAltD, KeyAltE, KeyAltF, KeyAltG, KeyAltH, KeyAltI,
    KeyAltJ, KeyAltK, KeyAltL, KeyAltM, KeyAltN, KeyAltO, KeyAltP, KeyAltQ, KeyAltR,
    KeyAltS, KeyAltT, KeyAltU, KeyAltV, KeyAltW, KeyAltX, KeyAltY, KeyAltZ};

// Mouse button numbers of SGR and X10 reports, without the Shift/Meta/Ctrl bits.
KeyCode MouseCode(int button) {
  constexpr int ModifierBits = 4 | 8 | 16, MotionBit = 32;
  if (button & MotionBit) return 0;
  switch (button & ~ModifierBits) {
    case 0: return KeyMouseLeftButton;
    case 2: return KeyMouseRightButton;
    case 64: return KeyMouseUp;
    case 65: return KeyMouseDown;
    case 66: return KeyMouseLeft;
    case 67: return KeyMouseRight;
    default: return 0;   // middle button, release
  }
}

// The numbers of "1;5" or "<0;12;7"; an empty field is 0. Sub-parameters after ':' are dropped.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> out{0};
  bool inSub = false;
  for (char c : text) {
    if (c == ';') {
      out.push_back(0);
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else if (c >= '0' && c <= '9' && !inSub && out.back() < 100000) {
      out.back() = out.back() * 10 + (c - '0');
    }
  }
  return out;
}

bool IsLetter(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }

}  // namespace

KeyDecoderOptions KeyDecoderOptionsFromEnvironment() {
  KeyDecoderOptions options;
  if (const char* delay = std::getenv("ESCDELAY"); delay && *delay) {
    char* end = nullptr;
    long ms = std::strtol(delay, &end, 10);
    if (*end == '\0' && ms >= 0 && ms <= MaxEscDelayMs) options.escDelayMs = static_cast<int>(ms);
  }
  const char* term = std::getenv("TERM");
  options.linuxConsole = term && std::string_view(term).starts_with("linux");
  return options;
}

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(options) {}

KeyEvent KeyDecoder::Pop() {
  KeyEvent event = events_.front();
  events_.pop_front();
  return event;
}

void KeyDecoder::Reset() {
  events_.clear();
  utf8Need_ = 0;
  state_ = State::Ground;
  altPrefix_ = false;
  params_.clear();
  mouseBytes_.clear();
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return deadline_;
}

void KeyDecoder::Tick(std::int64_t nowMs) {
  now_ = nowMs;
  if (state_ != State::Ground && nowMs >= deadline_) Expire();
}

void KeyDecoder::Settle() {
  if (state_ != State::Ground) Expire();
}

void KeyDecoder::FeedBytes(std::string_view bytes, std::int64_t nowMs) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (utf8Need_ > 0) {
      if ((b & 0xC0) == 0x80) {
        utf8Partial_ = utf8Partial_ << 6 | (b & 0x3F);
        if (--utf8Need_ > 0) continue;
        const char32_t cp = utf8Partial_;
        const bool bad = cp < utf8Least_ || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        Feed(bad ? U'\uFFFD' : cp, nowMs);
        continue;
      }
      utf8Need_ = 0;   // cut off: a bad character, and this byte starts afresh
      Feed(U'\uFFFD', nowMs);
    }
    if (b < 0x80) {
      Feed(b, nowMs);
    } else if ((b & 0xE0) == 0xC0) {
      utf8Partial_ = b & 0x1F;
      utf8Need_ = 1;
      utf8Least_ = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      utf8Partial_ = b & 0x0F;
      utf8Need_ = 2;
      utf8Least_ = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      utf8Partial_ = b & 0x07;
      utf8Need_ = 3;
      utf8Least_ = 0x10000;
    } else {
      Feed(U'\uFFFD', nowMs);
    }
  }
}

void KeyDecoder::Feed(char32_t cp, std::int64_t nowMs) {
  Tick(nowMs);
  switch (state_) {
    case State::Ground: Ground(cp); break;
    case State::Esc: InEsc(cp); break;
    case State::Csi: InCsi(cp); break;
    case State::Ss3: InSs3(cp); break;
    case State::CsiBracket:
      // Linux console F1 … F5: CSI [ A … CSI [ E.
      state_ = State::Ground;
      if (cp >= 'A' && cp <= 'E') Emit(FunctionCode(static_cast<int>(cp - 'A') + 1, {false, altPrefix_, false}));
      altPrefix_ = false;
      break;
    case State::X10:
      mouseBytes_.push_back(cp);
      if (mouseBytes_.size() == 3) {
        state_ = State::Ground;
        if (KeyCode code = MouseCode(static_cast<int>(mouseBytes_[0]) - 32)) Emit(code);
        mouseBytes_.clear();
      }
      break;
  }
}

void KeyDecoder::Emit(KeyCode code, bool typed) { events_.push_back({code, typed, false}); }

void KeyDecoder::Enter(State state, std::int64_t deadline) {
  state_ = state;
  deadline_ = deadline;
}

void KeyDecoder::Ground(char32_t cp) {
  constexpr char32_t FirstC1 = 0x80, LastC1 = 0x9F, NoBreakSpace = 0xA0;
  if (cp == Esc) {
    altPrefix_ = false;
    Enter(State::Esc, now_ + options_.escDelayMs);
  } else if (cp == Del) {
    Emit(KeyBackspace);
  } else if (cp == 0 || (cp >= FirstC1 && cp <= LastC1)) {
    // NUL (Ctrl-Space) and 8-bit control codes carry no key
  } else if (cp < 0x20) {
    Emit(static_cast<KeyCode>(cp));
  } else if (auto byte = Cp437FromUnicode(cp); byte && cp != NoBreakSpace) {
    // 0xFF (no-break space) would be the paragraph mark in a document, so it is refused too
    Emit(*byte, true);
  } else {
    events_.push_back({0, false, true, cp});
  }
}

void KeyDecoder::InEsc(char32_t cp) {
  if (cp == '[' || cp == 'O') {
    params_.clear();
    Enter(cp == '[' ? State::Csi : State::Ss3, now_ + options_.escDelayMs);
    return;
  }
  if (cp == Esc) {
    // ESC ESC: the first is an Esc press, unless a sequence follows (rxvt's Alt + function key)
    if (altPrefix_) Emit(KeyEsc);
    altPrefix_ = true;
    Enter(State::Esc, now_ + options_.escDelayMs);
    return;
  }
  if (altPrefix_) Emit(KeyEsc);
  altPrefix_ = false;
  state_ = State::Ground;
  if (IsLetter(cp)) {
    Emit(AltLetters[(cp | 0x20) - 'a']);
  } else if (cp == '\t') {
    Emit(KeyShiftTab);   // the Linux console's Shift-Tab
  } else if (cp < 0x20 || cp == Del) {
    Emit(KeyEsc);        // Esc, then the control key: nothing is lost
    Ground(cp);
  }
  // Alt with a digit or another character: DOS gives codes the program does not use
}

void KeyDecoder::InCsi(char32_t cp) {
  bool digitsOnly = !params_.empty() && params_.find_first_not_of("0123456789;") == std::string::npos;
  if (cp == '[' && params_.empty()) {
    Enter(State::CsiBracket, now_ + SequenceTimeoutMs);
  } else if (cp == '$' && digitsOnly) {
    CsiFinal(cp);   // rxvt's Shift form, "CSI 13$", ends on an intermediate byte
  } else if (cp >= 0x20 && cp <= 0x3F) {
    if (params_.size() < MaxParams) params_.push_back(static_cast<char>(cp));
    deadline_ = now_ + SequenceTimeoutMs;
  } else if (cp >= 0x40 && cp <= 0x7E) {
    CsiFinal(cp);
  } else {
    CutSequence(cp);
  }
}

// A control code inside a sequence cuts it off; the code itself counts.
void KeyDecoder::CutSequence(char32_t cp) {
  state_ = State::Ground;
  altPrefix_ = false;
  if (cp < 0x20 || cp == Del) Ground(cp);
}

void KeyDecoder::InSs3(char32_t cp) {
  if ((cp >= '0' && cp <= '9') || cp == ';') {
    if (params_.size() < MaxParams) params_.push_back(static_cast<char>(cp));
    deadline_ = now_ + SequenceTimeoutMs;
  } else if (cp >= 0x40 && cp <= 0x7E) {
    Ss3Final(cp);
  } else {
    CutSequence(cp);
  }
}

void KeyDecoder::CsiFinal(char32_t final) {
  state_ = State::Ground;
  bool alt = altPrefix_;
  altPrefix_ = false;
  char lead = params_.empty() ? '\0' : params_[0];
  for (char c : params_) {
    if (c >= 0x20 && c <= 0x2F) return;   // intermediate bytes: not a key
  }
  if (lead == '<') {
    if (final == 'M') {   // SGR press; 'm' is the release
      if (KeyCode code = MouseCode(Numbers(std::string_view(params_).substr(1))[0])) Emit(code);
    }
    return;
  }
  if (lead == '=' || lead == '>' || lead == '?') return;   // replies and private modes

  std::vector<int> p = Numbers(params_);
  Modifiers mods = p.size() >= 2 ? FromParameter(p[1]) : Modifiers{};
  mods.alt = mods.alt || alt;
  auto emitNav = [&](NavKey key) {
    if (KeyCode code = NavCode(key, mods)) Emit(code);
  };
  switch (final) {
    case '~': case '^': case '$': case '@': {
      // rxvt marks Ctrl, Shift and Ctrl-Shift by the final byte
      if (final == '^' || final == '@') mods.ctrl = true;
      if (final == '$' || final == '@') mods.shift = true;
      int n = p[0];
      if (n == 1 || n == 7) emitNav(NavHome);
      else if (n == 4 || n == 8) emitNav(NavEnd);
      else if (n == 2) emitNav(NavIns);
      else if (n == 3) emitNav(NavDel);
      else if (n == 5) emitNav(NavPgUp);
      else if (n == 6) emitNav(NavPgDn);
      else if (n >= 11 && n <= 15) Emit(FunctionCode(n - 10, mods));
      else if (n >= 17 && n <= 21) Emit(FunctionCode(n - 11, mods));
      else if ((n == 23 || n == 24) && options_.linuxConsole) Emit(FunctionCode(n - 22, {true, mods.alt, mods.ctrl}));
      else if (n == 25 || n == 26) Emit(FunctionCode(n - 22, {true, mods.alt, mods.ctrl}));
      else if (n == 28 || n == 29) Emit(FunctionCode(n - 23, {true, mods.alt, mods.ctrl}));
      else if (n >= 31 && n <= 34) Emit(FunctionCode(n - 24, {true, mods.alt, mods.ctrl}));
      break;   // anything else (F11, F12, paste markers …) is swallowed
    }
    case 'A': emitNav(NavUp); break;
    case 'B': emitNav(NavDown); break;
    case 'C': emitNav(NavRight); break;
    case 'D': emitNav(NavLeft); break;
    case 'H': emitNav(NavHome); break;
    case 'F': emitNav(NavEnd); break;
    case 'P': case 'Q': case 'R': case 'S':
      Emit(FunctionCode(static_cast<int>(final - 'P') + 1, mods));
      break;
    case 'Z': Emit(KeyShiftTab); break;
    case 'M':
      if (params_.empty()) {   // X10 mouse: three bytes follow
        mouseBytes_.clear();
        Enter(State::X10, now_ + SequenceTimeoutMs);
      }
      break;
    default: break;   // focus reports and unknown keys
  }
}

void KeyDecoder::Ss3Final(char32_t final) {
  state_ = State::Ground;
  bool alt = altPrefix_;
  altPrefix_ = false;
  std::vector<int> p = Numbers(params_);
  Modifiers mods = FromParameter(p.back());
  mods.alt = mods.alt || alt;
  auto emitNav = [&](NavKey key) {
    if (KeyCode code = NavCode(key, mods)) Emit(code);
  };
  // Keypad keys in application mode, as the characters they carry.
  constexpr std::string_view KeypadFinals = "pqrstuvwxyjkmnoX";
  constexpr std::string_view KeypadChars = "0123456789*+-./=";
  switch (final) {
    case 'P': case 'Q': case 'R': case 'S':
      Emit(FunctionCode(static_cast<int>(final - 'P') + 1, mods));
      break;
    case 'A': emitNav(NavUp); break;
    case 'B': emitNav(NavDown); break;
    case 'C': emitNav(NavRight); break;
    case 'D': emitNav(NavLeft); break;
    case 'H': emitNav(NavHome); break;
    case 'F': emitNav(NavEnd); break;
    case 'c': Emit(KeyCtrlRight); break;   // rxvt
    case 'd': Emit(KeyCtrlLeft); break;
    case 'M': Emit(KeyEnter); break;
    default:
      if (auto at = KeypadFinals.find(static_cast<char>(final)); at != std::string_view::npos) {
        Emit(static_cast<KeyCode>(KeypadChars[at]), true);
      }
      break;
  }
}

void KeyDecoder::Expire() {
  bool introducerOnly = params_.empty();
  if (altPrefix_) Emit(KeyEsc);
  if (state_ == State::Esc) Emit(KeyEsc);
  else if (state_ == State::Ss3 && introducerOnly) Emit(KeyAltO);   // ESC O is also Alt-Shift-O
  // a cut-off CSI or mouse report is dropped; ESC [ alone would be Alt-[, which has no code
  state_ = State::Ground;
  altPrefix_ = false;
  params_.clear();
  mouseBytes_.clear();
}

}  // namespace platform

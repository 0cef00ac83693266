// The terminal backend: the only file that includes curses. Cells are written as their Unicode
// glyphs in 16 × 16 colours, by our own writer on ANSI terminals and by ncurses elsewhere; keys
// are read in bulk from the terminal, as UTF-8, and go through our own decoder.
#include "platform/terminal_backend.hpp"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage.hpp"
#include "platform/key_decoder.hpp"
#include "platform/signals.hpp"
#include "platform/terminal_writer.hpp"

namespace platform {

namespace {

struct termios g_savedTermios;   // the tty settings found at start
volatile std::sig_atomic_t g_resized = 0;   // the terminal's size changed (SIGWINCH)
struct sigaction g_oldWinch {};

void OnResize(int) { g_resized = 1; }

// ---- Terminal strings ----
constexpr std::string_view MouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view MouseOff = "\x1b[?1006l\x1b[?1000l";
constexpr std::string_view MetaEscSaveOn = "\x1b[?1036s\x1b[?1036h";   // xterm: Alt sends ESC + key
constexpr std::string_view MetaEscRestore = "\x1b[?1036r";
constexpr std::string_view CursorStyleDefault = "\x1b[0 q";
constexpr std::string_view CursorStyleUnderline = "\x1b[3 q";   // blinking, as on the PC
constexpr std::string_view CursorStyleBlock = "\x1b[1 q";

// A terminfo string, or empty when the terminal lacks it.
std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

void Send(std::string_view text) {
  if (text.empty()) return;
  std::string copy(text);
  putp(copy.c_str());
  std::fflush(stdout);
}

// Writes all of it, however the terminal takes it.
void WriteOut(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// PC colour → curses colour: the PC orders blue, green, cyan, red; curses red, green, yellow, blue.
constexpr std::array<short, 8> PcToCurses = {0, 4, 2, 6, 1, 5, 3, 7};
int CursesColour(int pc) { return PcToCurses[pc & 7] + (pc & 8); }

enum class ColourMode : std::uint8_t { Mono, Eight, Sixteen };

constexpr std::uint32_t CellCacheValid = 1u << 31;
constexpr std::uint32_t CellCacheBright = 1u << 30;
constexpr int ReadSliceMs = 250;   // longest blocking read, so the quit flag is seen in time
constexpr int LossCheckMinWaitMs = 20;
constexpr int MaxEarlyErrors = 50;
// Keys that come faster than a hand types (a paste, typeahead, a script) arrive in pieces: a
// read this long, or one whose bytes were there (almost) as soon as they were asked for, is part
// of such a stream. Before a paint counts the input as idle it then waits a moment for the next
// piece, so the screens between the pieces are not sent. A key typed by hand never waits.
constexpr std::size_t StreamBytes = 16;
constexpr std::int64_t StreamGapMs = 2;
constexpr int StreamGraceMs = 8;
// curses ends every update by going back to pair 0 with no attributes, which costs ~26 bytes
// unless pair 0 already shows the colours last drawn. Pair 0 follows the colour most updates end
// in, once it leads the vote by this much (each move repaints the screen once).
constexpr int RestingPairVotes = 24;

}  // namespace

struct TerminalBackend::Impl {
  SCREEN* term = nullptr;        // the curses screen of the terminal
  ColourMode colours = ColourMode::Mono;
  bool xorPairs = false;        // pair = attribute XOR 7 (too few pairs for 1 + attribute)
  int restingIndex = -1;        // the colour index that pair 0 shows (-1: the terminal's default)
  int restingCandidate = -1;    // the colour most updates end in lately, and its lead in votes
  int restingVotes = 0;
  int lastDrawnAttr = -1;       // the attribute of the last cell the last Draw handed to curses
  bool linuxConsole = false;
  bool xterm = false;
  KeyDecoder decoder;
  ScreenState shown;            // the screen as last presented
  bool shownValid = false;      // false: the next Present writes every row
  int shownLines = 0, shownCols = 0;
  CursorShape shownShape = CursorShape::Hidden;
  bool shapeKnown = false;
  CursorShape sentStyle = CursorShape::Hidden;   // the cursor style last sent (Hidden: none yet)
  int earlyErrors = 0;          // reads in a row that failed long before their timeout
  bool inStream = false;        // the last read was part of a stream, and no grace wait ended it
  struct CachedCell {
    std::uint32_t key = 0;      // CellCacheValid | bright flag | character | attribute
    cchar_t value{};
  };
  std::array<CachedCell, 512> cellCache{};   // converted cells; the colour mode never changes
  // Our own output for terminals that take ANSI sequences and 16 colours; otherwise curses draws.
  std::optional<TerminalWriter> writer;
  std::string out;              // the bytes of one paint (kept for its capacity)
  std::string hideCursor, showCursor, bellCode;
  // Appends the scroll region sequence for rows top..bottom; empty where the writer never scrolls.
  std::function<void(std::string&, int, int)> setRegion;

  explicit Impl(KeyDecoderOptions options) : decoder(options) {}

  void SetupColours();
  int PairOf(int attr) const;   // the colour pair of a PC attribute
  int ColourIndex(int attr) const;
  void Draw(const ScreenState& screen);
  // Notes the colour an update ends in; may move pair 0 to it (then the screen is drawn anew).
  void FollowResting(int lastAttr);
  const cchar_t& CursesCell(Cell cell, bool bright);
  void ApplyCursor(const ScreenState& screen);
  void SetupWriter();
  // Shows the screen: through the writer, or through curses.
  void Paint(const ScreenState& screen);
  void WriterPaint(const ScreenState& screen);
  void Resized();
  // Makes the whole terminal the scroll region: a size change between setting a region and
  // putting it back must not leave part of the terminal scrolling alone.
  void WholeRegion();
  // Back from a stop: the terminal shows the shell's screen, so everything is drawn again.
  void Resume();
  // After a size change: curses learns the new size and the screen is drawn again.
  void CheckResize();
  // Reads what the terminal has sent, up to a buffer at a time, waiting at most timeoutMs for
  // it; false when nothing came. Keys arriving together (a paste, typeahead) then cost one read
  // instead of one per byte.
  bool Slurp(int timeoutMs);
  void Close();
};

namespace {
TerminalBackend::Impl* g_open = nullptr;   // the open terminal, for RestoreTerminal
bool g_atexitDone = false;
}  // namespace

// Colour pairs: one per PC attribute. With pairs to spare pair 1 + attribute; otherwise
// attribute XOR 7, so that light grey on black falls on pair 0, the terminal's default pair,
// which is set to exactly that.
void TerminalBackend::Impl::SetupColours() {
  if (EnvSet("NO_COLOR") || !has_colors()) return;
  start_color();
  int pairsNeeded = 0;
  if (COLORS >= 16 && COLOR_PAIRS >= 256) {
    colours = ColourMode::Sixteen;
    pairsNeeded = 256;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colours = ColourMode::Eight;   // bright foregrounds are drawn bold, bright backgrounds are lost
    pairsNeeded = 64;
  } else {
    return;
  }
  xorPairs = COLOR_PAIRS < pairsNeeded + 1;
  if (xorPairs) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  int mask = colours == ColourMode::Sixteen ? 15 : 7;
  for (int attr = 0; attr < 256; ++attr) {
    int pair = PairOf(attr);
    if (pair != 0) init_extended_pair(pair, CursesColour(attr & mask), CursesColour((attr >> 4) & mask));
  }
}

int TerminalBackend::Impl::ColourIndex(int attr) const {
  return colours == ColourMode::Eight ? ((attr >> 4) & 7) * 8 + (attr & 7) : attr;
}

int TerminalBackend::Impl::PairOf(int attr) const {
  int index = ColourIndex(attr);
  if (xorPairs) return index ^ 0x07;
  return index == restingIndex ? 0 : 1 + index;
}

void TerminalBackend::Impl::FollowResting(int lastAttr) {
  if (colours == ColourMode::Mono || xorPairs) return;
  if (colours == ColourMode::Eight && (lastAttr & 0x08)) return;   // bold: curses resets it anyway
  int index = ColourIndex(lastAttr);
  // A running majority vote: the colour pair 0 shows counts against every other colour.
  if (index == restingCandidate) {
    ++restingVotes;
  } else if (restingVotes > 0) {
    --restingVotes;
  } else if (index != restingIndex) {
    restingCandidate = index;
    restingVotes = 1;
  }
  if (restingVotes < RestingPairVotes) return;
  int mask = colours == ColourMode::Sixteen ? 15 : 7;
  int fore = colours == ColourMode::Sixteen ? index & 15 : index & 7;
  int back = colours == ColourMode::Sixteen ? index >> 4 : index >> 3;
  if (assume_default_colors(CursesColour(fore & mask), CursesColour(back & mask)) == ERR) {
    restingCandidate = -1;   // the terminal cannot recolour pair 0: leave it where it is
    restingVotes = 0;
    return;
  }
  restingIndex = index;
  restingCandidate = -1;
  restingVotes = 0;
  for (auto& slot : cellCache) slot.key = 0;
  // Cells drawn in the old pair 0 show other colours than curses now believes: draw all again.
  clearok(curscr, TRUE);
  shownValid = false;
}

// Hands curses the cells that changed since the last Present: per row only the span from the
// first to the last changed cell, so a typed character costs a few cells, not a row.
void TerminalBackend::Impl::Draw(const ScreenState& screen) {
  int rows = std::min(screen.rows, LINES);
  int cols = std::min(ScreenCols, COLS);
  const bool sameColours = shownValid && screen.brightBackgrounds == shown.brightBackgrounds;
  std::array<cchar_t, ScreenCols + 1> line;   // only the spans handed to curses are filled
  lastDrawnAttr = -1;
  for (int r = 0; r < rows; ++r) {
    const auto& now = screen.cells[r];
    int first = 0, last = cols - 1;
    if (sameColours && r < shown.rows) {
      const auto& before = shown.cells[r];
      while (first < cols && now[first] == before[first]) ++first;
      if (first == cols) continue;
      while (last > first && now[last] == before[last]) --last;
    }
    for (int c = first; c <= last; ++c) line[c] = CursesCell(now[c], screen.brightBackgrounds);
    lastDrawnAttr = screen.brightBackgrounds ? now[last].attr : now[last].attr & 0x7F;
    mvwadd_wchnstr(stdscr, r, first, line.data() + first, last - first + 1);
  }
}

// Most cells repeat (a page of text is a few dozen characters in one colour), so the converted
// cells are kept in a small direct-mapped cache rather than built by setcchar every time.
const cchar_t& TerminalBackend::Impl::CursesCell(Cell cell, bool bright) {
  const std::uint32_t key = CellCacheValid | (bright ? CellCacheBright : 0) | cell.ch << 8 | cell.attr;
  CachedCell& slot = cellCache[(cell.ch * 31u + cell.attr) % cellCache.size()];
  if (slot.key == key) return slot.value;
  int fore = AttrFore(cell.attr);
  int back = bright ? AttrBack(cell.attr) : AttrBack(cell.attr) & 7;
  attr_t attrs = A_NORMAL;
  int pair = 0;
  wchar_t glyph[2] = {static_cast<wchar_t>(UnicodeFromCp437(cell.ch)), L'\0'};
  switch (colours) {
    case ColourMode::Sixteen: pair = PairOf(back * 16 + fore); break;
    case ColourMode::Eight:
      pair = PairOf(back * 16 + fore);
      if (fore & 8) attrs |= A_BOLD;
      break;
    case ColourMode::Mono:   // the rules of the monochrome adapter
      if ((cell.attr & 0x77) == 0x00) glyph[0] = L' ';
      else if ((cell.attr & 0x77) == 0x70) attrs |= A_REVERSE;
      else if ((cell.attr & 0x07) == 0x01) attrs |= A_UNDERLINE;
      if (cell.attr & 0x08) attrs |= A_BOLD;
      break;
  }
  setcchar(&slot.value, glyph, attrs, 0, &pair);
  slot.key = key;
  return slot.value;
}

void TerminalBackend::Impl::ApplyCursor(const ScreenState& screen) {
  bool inside = screen.cursorRow >= 1 && screen.cursorRow <= std::min(screen.rows, LINES) && screen.cursorCol >= 1 &&
                screen.cursorCol <= std::min(ScreenCols, COLS);
  CursorShape shape = inside ? screen.cursorShape : CursorShape::Hidden;
  if (inside) wmove(stdscr, screen.cursorRow - 1, screen.cursorCol - 1);
  if (shapeKnown && shape == shownShape) return;
  shapeKnown = true;
  shownShape = shape;
  if (shape == CursorShape::Hidden) {
    curs_set(0);
  } else if (linuxConsole) {
    curs_set(shape == CursorShape::Block ? 2 : 1);   // never DECSCUSR here: it sets the keyboard LEDs
  } else {
    curs_set(1);
  }
}

void TerminalBackend::Impl::Resized() {
  if (writer) {
    // curses redraws a touched stdscr at its next read: let it do that now, then draw over it.
    wnoutrefresh(stdscr);
    doupdate();
    WholeRegion();
    writer->Forget();
    shownValid = false;
    shapeKnown = false;
    return;
  }
  werase(stdscr);
  clearok(curscr, TRUE);
  shownValid = false;
  shapeKnown = false;
}

void TerminalBackend::Impl::WholeRegion() {
  if (!writer || !setRegion) return;
  std::string whole;
  setRegion(whole, 0, LINES - 1);
  WriteOut(whole);
}

void TerminalBackend::Impl::Resume() {
  // The cursor was shown for the shell: make curses send its state again.
  curs_set(shownShape == CursorShape::Hidden ? 1 : 0);
  Resized();
  sentStyle = CursorShape::Hidden;
  ScreenState again = shown;
  Paint(again);
}

void TerminalBackend::Impl::CheckResize() {
  if (!g_resized) return;
  g_resized = 0;
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  Resized();
  ScreenState again = shown;
  Paint(again);
}

bool TerminalBackend::Impl::Slurp(int timeoutMs) {
  const std::int64_t asked = SteadyMs();
  struct pollfd in {STDIN_FILENO, POLLIN, 0};
  if (::poll(&in, 1, timeoutMs) <= 0 || !(in.revents & POLLIN)) return false;
  std::array<char, 4096> bytes;
  const ssize_t n = ::read(STDIN_FILENO, bytes.data(), bytes.size());
  if (n <= 0) return false;
  const std::int64_t now = SteadyMs();
  inStream = static_cast<std::size_t>(n) >= StreamBytes || now - asked <= StreamGapMs;
  decoder.FeedBytes(std::string_view(bytes.data(), static_cast<std::size_t>(n)), now);
  return true;
}

void TerminalBackend::Impl::Close() {
  std::string off(MouseOff);
  if (xterm) off += MetaEscRestore;
  if (!linuxConsole) off += CursorStyleDefault;
  Send(off);
  curs_set(1);
  WholeRegion();
  if (writer) WriteOut(Capability("sgr0"));   // curses does not know the colours the writer left
  if (Capability("rmcup").empty()) {   // no alternate screen (Linux console): leave a clean screen
    if (writer) {
      WriteOut(Capability("clear"));
    } else {
      werase(stdscr);
      wrefresh(stdscr);
    }
  }
  endwin();
  delscreen(term);
  term = nullptr;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTermios);
  ClearTerminalStrings();
  RemoveSignalHandlers();
  ::sigaction(SIGWINCH, &g_oldWinch, nullptr);
}

std::unique_ptr<TerminalBackend> TerminalBackend::Open() {
  if (g_open) throw TerminalError("Das Terminal ist schon geöffnet.");
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw TerminalError("WORTMAL braucht ein Terminal: Ein- und Ausgabe dürfen nicht umgeleitet sein.");
  }
  const char* termEnv = std::getenv("TERM");
  std::string term = termEnv ? termEnv : "";
  if (term.empty() || term == "dumb") {
    throw TerminalError("Der Terminaltyp (TERM=" + term + ") kann keinen Bildschirm darstellen.");
  }
  // Exported LINES and COLUMNS would override the real size.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  // Only the character set (for the terminal's UTF-8) and the language of system error texts
  // follow the user's locale; the others would only cost start-up time.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    // Without a UTF-8 locale ncurses draws no glyph beyond ASCII.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }

  auto impl = std::make_unique<Impl>(KeyDecoderOptionsFromEnvironment());
  impl->linuxConsole = term.starts_with("linux");
  impl->xterm = term.starts_with("xterm");
  tcgetattr(STDIN_FILENO, &g_savedTermios);
  ClearTerminationSignal();
  InstallSignalHandlers();   // before newterm, so that ncurses leaves these signals to us
  // Size changes too: keys are read without curses, so curses would never see its own flag.
  struct sigaction winch {};
  winch.sa_handler = OnResize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &winch, &g_oldWinch);
  g_resized = 0;

  impl->term = newterm(nullptr, stdout, stdin);
  if (!impl->term) {
    RemoveSignalHandlers();
    ::sigaction(SIGWINCH, &g_oldWinch, nullptr);
    throw TerminalError("Unbekannter Terminaltyp TERM=" + term + ".");
  }
  if (Capability("cup").empty()) {
    endwin();
    delscreen(impl->term);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTermios);
    RemoveSignalHandlers();
    ::sigaction(SIGWINCH, &g_oldWinch, nullptr);
    throw TerminalError("Das Terminal (TERM=" + term + ") kann den Cursor nicht setzen.");
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  curs_set(0);
  impl->SetupColours();
  impl->SetupWriter();

  std::string on(MouseOn);
  if (impl->xterm) on += MetaEscSaveOn;
  Send(on);
  if (impl->writer) {
    // The writer's first paint clears the screen itself: curses, which does not draw here, need
    // not clear it before (it catches up at a size change, before the writer paints again).
    impl->shownLines = LINES;
    impl->shownCols = COLS;
  }

  std::string reset(MouseOff);
  if (impl->xterm) reset += MetaEscRestore;
  if (!impl->linuxConsole) reset += CursorStyleDefault;
  reset += Capability("sgr0") + Capability("cnorm") + Capability("rmcup") + "\r\n";
  // After a stop the program takes the terminal again as it did here; the next read redraws.
  std::string enter = Capability("smcup") + on;
  SetTerminalStrings(reset, enter);
  struct termios programModes {};
  tcgetattr(STDIN_FILENO, &programModes);
  SetTerminalModes(g_savedTermios, programModes);

  if (!g_atexitDone) {
    std::atexit(RestoreTerminal);
    g_atexitDone = true;
  }
  g_open = impl.get();
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(impl)));
}

TerminalBackend::TerminalBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalBackend::~TerminalBackend() {
  if (g_open == impl_.get()) RestoreTerminal();
}

void TerminalBackend::Present(const ScreenState& screen) {
  Impl& t = *impl_;
  if (t.shownLines != LINES || t.shownCols != COLS || screen.rows != t.shown.rows) {
    t.Resized();   // a new size, or fewer rows than before: blank what the screen no longer covers
    t.shownLines = LINES;
    t.shownCols = COLS;
  }
  t.Paint(screen);
}

void TerminalBackend::Impl::Paint(const ScreenState& screen) {
  if (writer) {
    WriterPaint(screen);
  } else {
    Draw(screen);
    ApplyCursor(screen);
    wnoutrefresh(stdscr);
    doupdate();
    if (lastDrawnAttr >= 0) FollowResting(lastDrawnAttr);
    if (!linuxConsole && shownShape != CursorShape::Hidden && shownShape != sentStyle) {
      Send(shownShape == CursorShape::Block ? CursorStyleBlock : CursorStyleUnderline);
      sentStyle = shownShape;
    }
  }
  if (&screen != &shown) shown = screen;
  shownValid = true;
}

void TerminalBackend::Impl::WriterPaint(const ScreenState& screen) {
  PaintArea area;
  area.rows = std::min(screen.rows, LINES);
  area.cols = std::min(ScreenCols, COLS);
  area.fullWidth = COLS == ScreenCols;
  area.terminalRows = LINES;
  const bool known = shownValid && screen.brightBackgrounds == shown.brightBackgrounds;
  const bool inside = screen.cursorRow >= 1 && screen.cursorRow <= area.rows && screen.cursorCol >= 1 &&
                      screen.cursorCol <= area.cols;
  if (inside && screen.cursorShape != CursorShape::Hidden) {   // a hidden cursor may stay anywhere
    area.cursorRow = screen.cursorRow - 1;
    area.cursorCol = screen.cursorCol - 1;
  }
  out.clear();
  writer->Update(screen, known ? &shown : nullptr, area, out);
  const CursorShape shape = inside ? screen.cursorShape : CursorShape::Hidden;
  if (!shapeKnown || shape != shownShape) {
    out += shape == CursorShape::Hidden ? hideCursor : showCursor;
    shapeKnown = true;
    shownShape = shape;
  }
  if (shape != CursorShape::Hidden && shape != sentStyle) {
    out += shape == CursorShape::Block ? CursorStyleBlock : CursorStyleUnderline;
    sentStyle = shape;
  }
  WriteOut(out);
}

namespace {

void AppendNumber(std::string& to, int n) {   // rows, columns and counts stay below 1000
  if (n >= 100) to += static_cast<char>('0' + n / 100);
  if (n >= 10) to += static_cast<char>('0' + n / 10 % 10);
  to += static_cast<char>('0' + n % 10);
}

// A sequence with two 0-based numbers, written directly in the common ANSI form.
std::function<void(std::string&, int, int)> TwoNumbers(const std::string& form, char final) {
  if (form == std::string("\x1b[%i%p1%d;%p2%d") + final) {
    return [final](std::string& to, int a, int b) {
      to += "\x1b[";
      AppendNumber(to, a + 1);
      to += ';';
      AppendNumber(to, b + 1);
      to += final;
    };
  }
  return [form](std::string& to, int a, int b) { to += tiparm(form.c_str(), a, b); };
}

// Scrolling by n rows: the sequence with a count, else the one-row sequence n times.
std::function<void(std::string&, int)> Scroll(const std::string& byCount, const std::string& byOne) {
  if (!byCount.empty()) return [byCount](std::string& to, int n) { to += tiparm(byCount.c_str(), n); };
  if (!byOne.empty()) {
    return [byOne](std::string& to, int n) {
      for (int i = 0; i < n; ++i) to += byOne;
    };
  }
  return {};
}

}  // namespace

// The writer needs cursor addressing, 16 colours in pairs of their own, and a terminal that
// does not scroll when the last cell of the screen is written.
void TerminalBackend::Impl::SetupWriter() {
  if (colours != ColourMode::Sixteen || xorPairs || linuxConsole || EnvSet("WORTMAL_CURSES_OUTPUT")) return;
  const std::string cup = Capability("cup");
  const char* setaf = tigetstr("setaf");
  const char* setab = tigetstr("setab");
  auto usable = [](const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); };
  if (cup.empty() || !usable(setaf) || !usable(setab)) return;
  if (tigetflag("am") == 1 && tigetflag("xenl") != 1) return;
  hideCursor = Capability("civis");
  showCursor = Capability("cnorm");
  if (hideCursor.empty() || showCursor.empty()) return;
  bellCode = Capability("bel");
  TerminalCodes codes;
  for (int i = 0; i < 16; ++i) {
    codes.fore[i] = tiparm(setaf, CursesColour(i));
    codes.back[i] = tiparm(setab, CursesColour(i));
  }
  const std::string clear = Capability("clear");
  if (clear.empty()) return;
  codes.clearScreen = Capability("sgr0");
  codes.clearScreen += clear;
  const bool bce = tigetflag("bce") == 1;
  if (bce) codes.clearToLineEnd = Capability("el");
  if (Capability("cub1") == "\b") codes.left.push_back('\b');
  if (Capability("cr") == "\r" && Capability("cud1") == "\n") codes.nextLine = "\r\n";
  codes.moveTo = TwoNumbers(cup, 'H');
  // ESC 7 and ESC 8 also keep the colours, which the writer counts on; other forms may not.
  if (Capability("sc") == "\x1b" "7" && Capability("rc") == "\x1b" "8") {
    codes.saveCursor = "\x1b" "7";
    codes.restoreCursor = "\x1b" "8";
  }
  // Inside tmux, also where TERM names a terminal with these: tmux ignores the repeat after a
  // character beyond ASCII, and rows it scrolls in downwards take the default background.
  const bool tmux = EnvSet("TMUX");
  if (Capability("rep") == "%p1%c\x1b[%p2%{1}%-%db" && !tmux) {
    codes.repeat = [](std::string& to, int n) {
      to += "\x1b[";
      AppendNumber(to, n);
      to += 'b';
    };
  }
  const std::string csr = Capability("csr");
  if (!csr.empty()) {
    codes.setRegion = TwoNumbers(csr, 'r');
    setRegion = codes.setRegion;
    codes.scrollUp = Scroll(Capability("indn"), Capability("ind"));
    codes.scrollDown = Scroll(Capability("rin"), Capability("ri"));
    codes.scrollErasesInColour = bce && !tmux;
  }
  writer.emplace(std::move(codes));
}

std::optional<KeyEvent> TerminalBackend::ReadKey(int timeoutMs) {
  Impl& t = *impl_;
  std::int64_t start = SteadyMs();
  for (;;) {
    if (t.decoder.HasEvent()) return t.decoder.Pop();
    if (const int sig = TerminationSignal()) throw TerminationRequest(sig);
    if (TakeResumed()) t.Resume();
    t.CheckResize();
    std::int64_t now = SteadyMs();
    std::int64_t wait = timeoutMs < 0 ? ReadSliceMs : std::max<std::int64_t>(0, start + timeoutMs - now);
    if (auto deadline = t.decoder.Deadline()) wait = std::min(wait, std::max<std::int64_t>(0, *deadline - now));
    wait = std::min<std::int64_t>(wait, ReadSliceMs);
    std::int64_t before = SteadyMs();
    const bool got = t.Slurp(static_cast<int>(wait));
    if (!got && g_resized) continue;   // the wait ended for a size change
    // A read that keeps failing at once means the terminal is gone (end of input): end as on SIGHUP
    // rather than spin.
    bool early = !got && wait >= LossCheckMinWaitMs && SteadyMs() - before < wait / 2;
    t.earlyErrors = early ? t.earlyErrors + 1 : 0;
    if (t.earlyErrors > MaxEarlyErrors) {
      RequestTermination(SIGHUP);
      throw TerminationRequest(SIGHUP);
    }
    if (!got) {
      t.decoder.Tick(SteadyMs());
      if (t.decoder.HasEvent()) continue;
      if (timeoutMs >= 0 && SteadyMs() - start >= timeoutMs && !t.decoder.Pending()) return std::nullopt;
    }
  }
}

bool TerminalBackend::KeyWaiting() {
  Impl& t = *impl_;
  if (t.decoder.HasEvent() || t.decoder.Pending()) return true;
  int wait = t.inStream ? StreamGraceMs : 0;
  t.inStream = false;
  while (t.Slurp(wait)) {
    if (t.decoder.HasEvent() || t.decoder.Pending()) return true;
    wait = 0;
  }
  return t.decoder.PartialCharacter();
}

void TerminalBackend::FlushKeys() {
  flushinp();   // drops what the terminal has queued
  impl_->decoder.Reset();
}

void TerminalBackend::Beep() {
  if (impl_->writer && !impl_->bellCode.empty()) WriteOut(impl_->bellCode);
  else beep();
}

TerminalSize TerminalBackend::Size() { return {COLS, LINES}; }

bool TerminalBackend::HasColours() { return impl_->colours != ColourMode::Mono; }

void TerminalBackend::Invalidate() {
  impl_->Resized();
}

bool TerminalBackend::HasMouse() { return !impl_->linuxConsole; }

void RestoreTerminal() {
  if (!g_open) return;
  TerminalBackend::Impl* t = g_open;
  g_open = nullptr;
  t->Close();
}

bool TerminalIsOpen() { return g_open != nullptr; }

void CheckTermination() {
  if (g_open == nullptr) return;
  if (const int sig = TerminationSignal()) throw TerminationRequest(sig);
}

}  // namespace platform

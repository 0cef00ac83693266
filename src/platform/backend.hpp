// The one interface between the program and what shows the screen and delivers keys.
// The terminal backend serves users; the headless backend serves tests.
#pragma once
#include <optional>

#include "platform/keys.hpp"
#include "platform/screen.hpp"

namespace platform {

struct TerminalSize {
  int cols = 80;
  int rows = 25;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the virtual screen (only what changed since the last call) and the cursor.
  virtual void Present(const ScreenState& screen) = 0;
  // Waits at most timeoutMs (0: just looks) for the next key or mouse event.
  virtual std::optional<KeyEvent> ReadKey(int timeoutMs) = 0;
  // True when an event is waiting and ReadKey(0) would return it.
  virtual bool KeyWaiting() = 0;
  // Drops every event that is waiting.
  virtual void FlushKeys() = 0;
  virtual void Beep() = 0;
  virtual TerminalSize Size() = 0;
  // False on a terminal without colours (or with NO_COLOR set): a monochrome adapter.
  virtual bool HasColours() = 0;
  // Forces the next Present to send every cell (after a resize or a foreign write).
  virtual void Invalidate() = 0;
  // True when mouse clicks and the wheel are reported as KeyCodes.
  virtual bool HasMouse() { return false; }
  // Lets up to ms milliseconds pass (animations, pauses); returns early while a key is waiting.
  virtual void Pause(int ms);
};

// The backend in use. Tests install a headless one; the program installs the terminal one.
Backend& TheBackend();
void SetBackend(Backend* backend);
bool HasBackend();

}  // namespace platform

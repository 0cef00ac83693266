// Key file playback on the KeyFile stream of the editor state.
#include "editor/key_file.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "platform/backend.hpp"
#include "platform/clock.hpp"
#include "platform/codepage.hpp"
#include "platform/screen.hpp"
#include "platform/signals.hpp"
#include "platform/terminal_backend.hpp"
#include "ui/windows.hpp"

namespace editor {

namespace {

constexpr int FirstTypedCode = 32;
constexpr long long CheckEvery = 2048;       // characters between two looks at the keyboard
constexpr long long ProgressEveryMs = 250;
constexpr platform::KeyCode EscKey = 27;

struct PlaybackState {
  long long size = 0;         // bytes of the file
  long long played = 0;       // characters taken so far
  long long startMs = 0;
  long long shownMs = 0;      // when the progress was shown last
  bool shown = false;         // the progress stands on the hint line
};

PlaybackState playback;

long long NowMs() { return platform::TheClock().NowMs(); }

void ShowProgress(long long now) {
  const long long percent = playback.size > 0 ? playback.played * 100 / playback.size : 0;
  const std::string text = platform::Cp437FromUtf8("Datei wird eingetippt: ") + std::to_string(percent) +
                           platform::Cp437FromUtf8(" %   [ESC] bricht ab");
  if (!playback.shown) ui::HintShowSaved(text);
  else ui::HintShow(text);
  playback.shown = true;
  playback.shownMs = now;
  platform::TheBackend().Present(platform::TheScreen());
}

// A long playback still answers: Esc ends it (one key is looked at every so many characters, others
// are dropped), a termination request hands over to the key reader, which ends the program, and
// after a while the hint line shows how far it got.
bool KeepPlaying() {
  if (++playback.played % CheckEvery != 0) return true;
  if (platform::TerminationSignal()) return false;
  if (!platform::HasBackend()) return true;
  platform::Backend& backend = platform::TheBackend();
  const auto event = backend.ReadKey(0);   // never waits
  if (event && event->code == EscKey && !event->typed) return false;
  const long long now = NowMs();
  if (now - playback.startMs >= KeyFileQuietMs && (!playback.shown || now - playback.shownMs >= ProgressEveryMs))
    ShowProgress(now);
  return true;
}

}  // namespace

bool StartKeyFile(std::string_view osPath) {
  EditorState& ed = Ed();
  StopKeyFile();
  struct stat st {};
  const std::string path(osPath);
  if (::stat(path.c_str(), &st) == 0 && st.st_size > MaxKeyFileBytes) {
    const std::size_t slash = path.rfind('/');
    const std::string name = platform::Cp437FromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
    ui::ShowMessage(name + platform::Cp437FromUtf8(" ist zu groß (mehr als 64 MB)!"));
    return false;
  }
  ed.KeyFile = platform::OpenStdio(path, "rb");
  if (!ed.KeyFile) return false;
  ed.KeysFromKeyboard = false;
  playback = PlaybackState{};
  playback.size = st.st_size;
  playback.startMs = NowMs();
  return true;
}

bool KeyFilePlaying() { return !Ed().KeysFromKeyboard; }

std::optional<platform::KeyEvent> NextKeyFileKey() {
  platform::CheckTermination();   // a long file never reads a key from the terminal
  EditorState& ed = Ed();
  for (;;) {
    const int c = ed.KeyFile ? std::getc(ed.KeyFile.get()) : EOF;
    if (c == EOF || !KeepPlaying()) {
      StopKeyFile();
      return std::nullopt;
    }
    const auto code = static_cast<platform::KeyCode>(c);
    if (code == static_cast<platform::KeyCode>(HardReturn)) continue;
    return platform::KeyEvent{code, code >= FirstTypedCode};
  }
}

void StopKeyFile() {
  EditorState& ed = Ed();
  ed.KeyFile.reset();
  ed.KeysFromKeyboard = true;
  if (playback.shown) ui::HintRestore();
  playback.shown = false;
}

}  // namespace editor

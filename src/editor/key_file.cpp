// Key file playback on the KeyFile stream of the editor state.
#include "editor/key_file.hpp"

#include <sys/stat.h>

#include <chrono>
#include <string>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "platform/backend.hpp"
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
  long long shownMs = 0;      // when the progress was shown last; 0: not shown yet
};

PlaybackState playback;

long long SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ShowProgress(long long now) {
  const long long percent = playback.size > 0 ? playback.played * 100 / playback.size : 0;
  const std::string text = platform::Cp437FromUtf8("Datei wird eingetippt: ") + std::to_string(percent) +
                           platform::Cp437FromUtf8(" %   [ESC] bricht ab");
  if (playback.shownMs == 0) ui::HintShowSaved(text);
  else ui::HintShow(text);
  playback.shownMs = now;
  if (platform::HasBackend()) platform::TheBackend().Present(platform::TheScreen());
}

// A long playback still answers: Esc ends it (other keys are dropped), a termination request
// hands over to the key reader, which ends the program.
bool KeepPlaying() {
  if (++playback.played % CheckEvery != 0) return true;
  if (platform::TerminationSignal()) return false;
  const long long now = SteadyMs();
  if (now - playback.startMs < KeyFileQuietMs || !platform::HasBackend()) return true;
  if (now - playback.shownMs >= ProgressEveryMs) ShowProgress(now);
  platform::Backend& backend = platform::TheBackend();
  while (backend.KeyWaiting()) {
    const auto event = backend.ReadKey(0);
    if (event && event->code == EscKey && !event->typed) return false;
  }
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
  ed.KeyFile.clear();
  ed.KeyFile.open(path, std::ios::binary);
  if (!ed.KeyFile.is_open()) return false;
  ed.KeysFromKeyboard = false;
  playback = PlaybackState{};
  playback.size = st.st_size;
  playback.startMs = SteadyMs();
  return true;
}

bool KeyFilePlaying() { return !Ed().KeysFromKeyboard; }

std::optional<platform::KeyEvent> NextKeyFileKey() {
  platform::CheckTermination();   // a long file never reads a key from the terminal
  EditorState& ed = Ed();
  for (;;) {
    const int c = ed.KeyFile.is_open() ? ed.KeyFile.get() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof() || !KeepPlaying()) {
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
  if (ed.KeyFile.is_open()) ed.KeyFile.close();
  ed.KeyFile.clear();
  ed.KeysFromKeyboard = true;
  if (playback.shownMs != 0) ui::HintRestore();
  playback.shownMs = 0;
}

}  // namespace editor

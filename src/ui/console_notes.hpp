// Texts meant for the standard output while the program's own screen is open. Writing them at
// once would garble that screen, so they are kept here and written after the terminal is back.
#pragma once
#include <string>
#include <vector>

namespace ui {

// Keeps one line for the standard output, in UTF-8 as the terminal shows it.
void NoteForConsole(std::string line);
// Hands out the kept lines (oldest first) and forgets them; the caller writes them out once
// the terminal has been restored.
std::vector<std::string> TakeConsoleNotes();

}  // namespace ui

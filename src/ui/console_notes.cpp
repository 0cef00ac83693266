// Lines kept for the standard output until the program's screen is closed.
#include "ui/console_notes.hpp"

#include <utility>

namespace ui {

namespace {
std::vector<std::string> notes;   // oldest first
}  // namespace

void NoteForConsole(std::string line) { notes.push_back(std::move(line)); }

std::vector<std::string> TakeConsoleNotes() { return std::exchange(notes, {}); }

}  // namespace ui

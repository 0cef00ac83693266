// Header and footer files (.KPF): up to 9 lines of up to 140 characters printed at the top and
// the bottom of every page, and the print menu's switches for them and the page numbers. The
// switches and line counts live in the page arithmetic (editor/page_layout), which both the
// print engine and the screen view read.
#pragma once
#include <array>
#include <string>

namespace print {

constexpr int MaxKpfLines = 9;
constexpr int MaxKpfLineLen = 140;
using KpfBuffer = std::array<std::string, MaxKpfLines>;   // slot 1 at index 0

struct HeaderFooterState {
  KpfBuffer HeaderBuffer;   // the header's lines, 140 characters each (blanks when unused)
  KpfBuffer FooterBuffer;   // the footer's lines
};

HeaderFooterState& HeaderFooter();
// Both buffers blank, no lines loaded, the switches off.
void ClearKpfBuffers();

// Loads the first 9 lines of a .KPF file into the buffer and returns how many there were (0 when
// no file was loaded; the buffer then stays as it was). Unless quiet the file picker chooses the
// file first, and the chosen file (with its directory) replaces name. A line is read up to 140
// characters; a Ctrl-Z ends the file.
int LoadKpfFile(std::string& name, KpfBuffer& buffer, bool quiet);

// Start-up: both buffers cleared, then the profile's header and footer files loaded quietly.
void LoadKpfFilesAtStart();

// The print menu's items: each switches, then switches off again when the page has no room for
// text ("Nicht genügend Platz auf dem Papier") or (header, footer) nothing is loaded.
void SwitchHeader();
void SwitchFooter();
void SwitchPageNumbers();
// "Kopf laden" (also the letter menu's "Briefkopf wählen") and "Fuß laden".
void LoadHeader();
void LoadFooter();

}  // namespace print

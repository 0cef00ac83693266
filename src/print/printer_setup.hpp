// The printer setup command "Druckercodes": the loaded driver edited on three screens (the data
// form with its paper sketch, the code table, the translation table), then saved or reloaded.
#pragma once
#include <cstdint>

#include "print/printer_driver.hpp"

namespace print {

// The setup command. Esc or Up on the name, or an empty name, ends it without changes.
void EditPrinter();

// --- The screens, each on its own (EditPrinter opens their windows) ------------------------------

// The values the data form edits.
struct PrinterForm {
  std::string Name;
  std::uint16_t Port = 1, PrintStart = 0, PageLength = 72, Perforation = 6;
};

PrinterForm FormFromDriver(const PrinterDriver& driver);
// Port, page length (0 becomes 1), print start and perforation into the driver (low bytes).
void StoreForm(const PrinterForm& form, PrinterDriver& driver);

// Opens the data form's window and draws its texts, sketch and values.
void OpenDataForm(const PrinterForm& form);
void DrawFormValues(const PrinterForm& form);
// Edits the name field; false when it was left other than normally or the name is empty.
bool EditFormName(PrinterForm& form);
// Edits fields 2 … 5 until the last one is left normally or Esc.
void EditFormFields(PrinterForm& form);

// Draws the code table into the current window (raising a CodeCount below a non-zero code).
void DrawCodeTable(PrinterDriver& driver);
// Edits the code table until Esc or past entry 21.
void EditCodeTable(PrinterDriver& driver);
// Draws and edits the translation table in the current window until Esc or past character 255.
void DrawTranslationTable(const PrinterDriver& driver);
void EditTranslationTable(PrinterDriver& driver);

}  // namespace print

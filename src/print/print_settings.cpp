/*
 * Holds the run's one set of print names, changed by reference.
 */
#include "print/print_settings.hpp"

namespace print {

namespace {
PrintSettings TheSettings;
}

PrintSettings& PrintNames() { return TheSettings; }

void ResetPrintNames() { TheSettings = PrintSettings{}; }

}  // namespace print

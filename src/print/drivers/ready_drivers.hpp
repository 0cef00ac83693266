// The printer drivers that come with the program: a plain text printer, ESC/P for 24-pin and
// inkjet printers, and PCL for laser printers. They are built here from readable tables and
// written as .PRN files beside the program by the driver generator.
#pragma once
#include <vector>

#include "print/printer_driver.hpp"

namespace print {

// Every ready driver; Name is also the file's base name.
std::vector<PrinterDriver> ReadyDrivers();

}  // namespace print

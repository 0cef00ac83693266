// The driver generator: writes every ready driver as NAME.PRN into the directory given.
#include <cstdio>
#include <fstream>
#include <string>

#include "print/drivers/ready_drivers.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  for (const print::PrinterDriver& driver : print::ReadyDrivers()) {
    const std::string path = std::string(argv[1]) + "/" + driver.Name + ".PRN";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << print::EncodeDriver(driver);
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

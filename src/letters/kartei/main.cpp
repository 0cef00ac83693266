// wortmal-kartei: the card-file tool on the card-file engine.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "letters/kartei/kartei.hpp"
#include "platform/heap_budget.hpp"

int main(int argc, char** argv) {
  platform::HeapInitFromEnvironment();
  const std::vector<std::string> args(argv + 1, argv + argc);
  int code = 1;
  try {
    code = letters::kartei::RunKartei(args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    // A read error of the system (an unreadable file) ends with a message, never with an abort.
    std::cerr << "wortmal-kartei: " << e.what() << "\n";
  }
  std::cout.flush();
  return code;
}

// wortmal-kartei: the card-file tool on the card-file engine.
#include <iostream>
#include <string>
#include <vector>

#include "letters/kartei/kartei.hpp"
#include "platform/heap_budget.hpp"

int main(int argc, char** argv) {
  platform::HeapInitFromEnvironment();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int code = letters::kartei::RunKartei(args, std::cout, std::cerr);
  std::cout.flush();
  return code;
}

// The program's entry.
#include <cstdio>

int main(int argc, char** argv) {
  std::puts("WORTMAL  Version 1.03");
  return 0;
}

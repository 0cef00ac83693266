// The least a full-screen program can do per key: wait for input, read it, look whether more
// waits, and write a 20-byte answer (a character, a status column, the cursor back). What this
// costs per key in the session benchmark's step mode is the machine's floor for the program's own
// figure: system calls and wake-ups, no editing. It ends at the byte 'Q'.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string_view>

int main() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    cfmakeraw(&modes);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  constexpr std::string_view Answer = "a\x1b" "7\x1b[1;25H\x1b[47m7\x1b" "8";
  char bytes[4096];
  for (;;) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 250) <= 0) continue;
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) return 1;
    if (std::string_view(bytes, static_cast<std::size_t>(n)).find('Q') != std::string_view::npos) return 0;
    pollfd more{STDIN_FILENO, POLLIN, 0};
    if (poll(&more, 1, 0) > 0) continue;
    if (write(STDOUT_FILENO, Answer.data(), Answer.size()) < 0) return 1;
  }
}

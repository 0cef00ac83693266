// The program's entry.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/startup.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Passing an error code keeps read_symlink from throwing; when the link cannot be read, argv[0]
  // stands in for the program's path.
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return app::RunProgram(args, error ? std::string(argv[0]) : self.string());
}

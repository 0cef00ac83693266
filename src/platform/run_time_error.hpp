// A run-time error: the program stops and the exit handler reports the code to the user.
// Thrown where the program cannot go on (the window kit out of windows or memory).
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// Run-time error codes the exit handler knows.
constexpr int RunErrorDivision = 200;       // division by zero, arithmetic fault
constexpr int RunErrorRange = 201;          // index or value out of range
constexpr int RunErrorOutOfMemory = 203;    // heap exhausted; also the window kit's stop
constexpr int RunErrorInvalidPointer = 204; // invalid pointer operation
constexpr int RunErrorProtection = 216;     // invalid memory access (a fatal signal)
constexpr int RunErrorUnhandled = 217;      // any other unexpected failure

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int code) : std::runtime_error("run-time error " + std::to_string(code)), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

}  // namespace platform

// A run-time error: the program stops and the exit handler reports the code to the user.
// Thrown where the program cannot go on (the window kit out of windows or memory).
#pragma once
#include <exception>

namespace platform {

// Run-time error codes the exit handler knows.
constexpr int RunErrorDivision = 200;       // division by zero, arithmetic fault
constexpr int RunErrorRange = 201;          // index or value out of range
constexpr int RunErrorOutOfMemory = 203;    // heap exhausted; also the window kit's stop
constexpr int RunErrorInvalidPointer = 204; // invalid pointer operation
constexpr int RunErrorProtection = 216;     // invalid memory access (a fatal signal)
constexpr int RunErrorUnhandled = 217;      // any other unexpected failure

// Not a std::runtime_error, so that handlers of ordinary failures do not swallow it by accident.
class RunTimeError : public std::exception {
 public:
  explicit RunTimeError(int code) : code_(code) {}
  int Code() const { return code_; }
  const char* what() const noexcept override { return "run-time error"; }

 private:
  int code_;
};

}  // namespace platform

// The backend in use.
#include "platform/backend.hpp"

#include <stdexcept>

namespace platform {

namespace {
Backend* current = nullptr;
}  // namespace

Backend& TheBackend() {
  if (!current) throw std::logic_error("no screen backend installed");
  return *current;
}

void SetBackend(Backend* backend) { current = backend; }
bool HasBackend() { return current != nullptr; }

}  // namespace platform

// Runs an action when the scope ends, on every way out (return, exception): a box opened is
// hidden, a flag set is cleared, a setting changed is put back.
#pragma once
#include <utility>

namespace platform {

template <typename Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() { action_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Action action_;
};

}  // namespace platform

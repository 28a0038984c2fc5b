// A stack of window names kept by the core services. It does nothing else; screens push and
// pop the names of the windows they open.
#pragma once

#include <string>
#include <vector>

namespace velmora {

class WindowManager {
  public:
    void Push(std::string name) { stack_.push_back(std::move(name)); }
    void Pop() {
        if (!stack_.empty()) stack_.pop_back();
    }
    const std::vector<std::string>& Stack() const { return stack_; }

  private:
    std::vector<std::string> stack_;
};

}  // namespace velmora

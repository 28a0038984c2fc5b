/*
 * Reports are appended even when repeated and echoed only on request, while a warning is dropped
 * if its exact text is already in the list, so stored and printed warnings stay in step.
 */
#include "engine/core/diagnostics.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/context.h"

namespace velmora::engine {

void DiagnosticsLog::Report(std::string_view message) {
    messages_.emplace_back(message);
    if (echo_)
        std::fprintf(stderr, "[error] %.*s\n", static_cast<int>(message.size()), message.data());
}

void DiagnosticsLog::Warn(std::string_view message) {
    if (std::find(warnings_.begin(), warnings_.end(), message) != warnings_.end()) return;
    warnings_.emplace_back(message);
    // The length is passed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[warning] %.*s\n", static_cast<int>(message.size()), message.data());
}

bool DiagnosticsLog::Contains(std::string_view text) const {
    for (const auto& m : messages_)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

DiagnosticsLog& DiagnosticsLog::Ins() { return Context::Current().Service<DiagnosticsLog>(); }

}  // namespace velmora::engine

#pragma once
// ServerAnswer: reads the body of a learning-service answer, apart from the communicator that
// receives it, so that the reading can be tested and fuzzed on its own.

#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

class ServerAnswer {
  public:
    // The body as a dictionary or an array; nil for an empty, damaged or scalar body.
    static base::Value parseObject(std::string_view body);
    // The non-empty "error" text of an answer (a 401 names the reason there), if any.
    static std::optional<std::string> errorMessage(const base::Value& body);
};

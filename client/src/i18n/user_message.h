#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantrel {

// Named text parameters in the order they were given (placeholders are replaced in this order).
using MessageParams = std::vector<std::pair<std::string, std::string>>;

// A translatable message: a translation key and named parameters.
struct UserMessage {
  std::string key;
  MessageParams params;

  UserMessage() = default;
  explicit UserMessage(std::string messageKey, MessageParams parameters = {})
      : key(std::move(messageKey)), params(std::move(parameters)) {}

  friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

}  // namespace vantrel

#pragma once

#include <istream>
#include <optional>
#include <string>

namespace vantrel::cli {

// Lines typed by the user at the prompts. Reading blocks: prompts are shown only while nothing
// is outstanding on the link.
class LineInput {
 public:
  explicit LineInput(std::istream& in) : in_(in) {}
  // The next line; none at the end of the input.
  std::optional<std::string> readLine() {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    return line;
  }

 private:
  std::istream& in_;
};

}  // namespace vantrel::cli

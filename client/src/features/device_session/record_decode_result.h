#pragma once

#include <optional>
#include <string>
#include <utility>

namespace vantrel {

// A record decoded from an answer payload, or the diagnostic text ("cmd=132 code=bad-mode") that
// says why the payload was refused.
template <typename Record>
class RecordDecodeResult {
 public:
  static RecordDecodeResult success(Record record) {
    return RecordDecodeResult(std::move(record), {});
  }
  static RecordDecodeResult failure(std::string diagnostic) {
    return RecordDecodeResult(std::nullopt, std::move(diagnostic));
  }

  bool isSuccess() const { return record_.has_value(); }
  const std::optional<Record>& record() const { return record_; }
  // Empty on success.
  const std::string& diagnostic() const { return diagnostic_; }

 private:
  RecordDecodeResult(std::optional<Record> record, std::string diagnostic)
      : record_(std::move(record)), diagnostic_(std::move(diagnostic)) {}

  std::optional<Record> record_;
  std::string diagnostic_;
};

}  // namespace vantrel

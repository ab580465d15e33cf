#pragma once

#include <cstdint>
#include <utility>

#include "shared/bytes.h"

namespace vantrel {

// One decoded standard frame. Immutable: the frame owns its payload and hands out only const
// access to it.
class ParsedSerialFrame {
 public:
  ParsedSerialFrame(std::uint8_t command, Bytes payload)
      : command_(command), payload_(std::move(payload)) {}

  std::uint8_t command() const { return command_; }
  const Bytes& payload() const { return payload_; }

  friend bool operator==(const ParsedSerialFrame&, const ParsedSerialFrame&) = default;

 private:
  std::uint8_t command_;
  Bytes payload_;
};

}  // namespace vantrel

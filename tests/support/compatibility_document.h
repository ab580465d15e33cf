#pragma once

// The maker's firmware compatibility document, as the tests serve it.

#include <string>
#include <vector>

namespace vantrel::testing {

inline constexpr const char* kCompatibilityDocumentUrl =
    "https://maker.example/firmware-compatibility.json";

// A document for the simulated board's straight board with hardware 0x12 that lists `versions`
// for it and names `newest` as the newest firmware.
inline std::string compatibilityDocument(int newest, const std::vector<int>& versions) {
  const auto hex = [](int value) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("\"0x") + digits[(value >> 4) & 0xF] + digits[value & 0xF] + "\"";
  };
  std::string list;
  for (int version : versions) {
    if (!list.empty()) list += ", ";
    list += hex(version);
  }
  return R"({"schemaVersion": 2, "productId": "0x01", "new": )" + hex(newest) +
         R"(, "compatibility": {"straight": {"0x12": [)" + list + R"(]}, "bow": {}}})";
}

}  // namespace vantrel::testing

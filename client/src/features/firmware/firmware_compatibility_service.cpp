/*
 * Answers compatibility questions from a JSON document that is fetched again for every call. Each
 * public method builds the address with a fresh time query and hands the fetch to loadDocument,
 * which checks the schema version and product id. That task then goes to an answer coroutine,
 * which awaits it and reads one part of the document: the board-specific table for supports, or
 * the "new" field for hasNewFirmware. Versions are compared as text, and both sides go through
 * compatibilityHex, so a value of 26 is looked up as "0x1A".
 */
#include "features/firmware/firmware_compatibility_service.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "shared/errors.h"

namespace vantrel {
namespace {

using Json = nlohmann::json;

// A document whose schemaVersion is any other number is rejected as a whole, even if its tables
// are well formed.
constexpr int kSchemaVersion = 2;
// hasNewFirmware always loads the document expecting productId "0x01", whatever product the board
// reports.
constexpr int kNewFirmwareProductCode = 1;

// Fetches the document and checks that it is one for this product. Static, with everything by
// value: the caller may drop the service while the fetch runs.
Task<Json> loadDocument(FirmwareCompatibilityService::Fetch fetch, std::string url,
                        int productCode) {
  const std::string body = co_await fetch(std::move(url));
  // A body that is not JSON at all is as unusable as one of the wrong shape.
  const Json document = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, Json::parse gives a discarded value for text that is not JSON; that value
  // is not an object, so it ends up in this same rejection.
  if (!document.is_object() || !document.contains("schemaVersion") ||
      !document["schemaVersion"].is_number() || document["schemaVersion"] != kSchemaVersion ||
      !document.contains("productId") || document["productId"] != compatibilityHex(productCode)) {
    throw FormatError("Invalid firmware compatibility map");
  }
  co_return document;
}

// Both tables must be present and be objects even though only one is read, so a document missing
// either fails for every board. A missing board type is raised only after the shape has passed.
const Json& boardTable(const Json& document, std::optional<DeviceBoardType> boardType) {
  const auto compatibility = document.find("compatibility");
  if (compatibility == document.end() || !compatibility->is_object()) {
    throw FormatError("Missing firmware compatibility entries");
  }
  const auto straight = compatibility->find("straight");
  const auto bow = compatibility->find("bow");
  if (straight == compatibility->end() || !straight->is_object() || bow == compatibility->end() ||
      !bow->is_object()) {
    throw FormatError("Missing board-specific compatibility entries");
  }
  if (!boardType) throw FormatError("Unknown board type");
  // Any board type other than straight reads the bow table.
  return *boardType == DeviceBoardType::straight ? *straight : *bow;
}

Task<bool> answerSupports(Task<Json> load, std::optional<DeviceBoardType> boardType,
                          int hardwareVersion, int softwareVersion) {
  const Json document = co_await std::move(load);
  const Json& table = boardTable(document, boardType);
  const auto entry = table.find(compatibilityHex(hardwareVersion));
  // A hardware version that is absent from the table, or listed as null, means "not supported"
  // rather than an error.
  if (entry == table.end() || entry->is_null()) co_return false;
  if (!entry->is_array() ||
      !std::all_of(entry->begin(), entry->end(), [](const Json& v) { return v.is_string(); })) {
    throw FormatError("Invalid firmware compatibility entry");
  }
  // The match is exact and case-sensitive: software version 0x1A is looked for as "0x1A", so an
  // entry written "0x1a" never matches it.
  const std::string wanted = compatibilityHex(softwareVersion);
  co_return std::any_of(entry->begin(), entry->end(),
                        [&wanted](const Json& v) { return v.get<std::string>() == wanted; });
}

// "0x" and exactly two hex digits of either case; the value, or none.
std::optional<int> parseVersionText(const std::string& text) {
  // Only a lower-case x is accepted, so "0x1a" gives 26 while "0X1A" and "0x1" give none.
  if (text.size() != 4 || text[0] != '0' || text[1] != 'x' ||
      std::isxdigit(static_cast<unsigned char>(text[2])) == 0 ||
      std::isxdigit(static_cast<unsigned char>(text[3])) == 0) {
    return std::nullopt;
  }
  return std::stoi(text.substr(2), nullptr, 16);
}

Task<bool> answerHasNewFirmware(Task<Json> load, int currentVersion) {
  const Json document = co_await std::move(load);
  const auto newest = document.find("new");
  std::optional<int> version;
  if (newest != document.end() && newest->is_string()) {
    version = parseVersionText(newest->get<std::string>());
  }
  if (!version) throw FormatError("Invalid new firmware version");
  // Any difference counts, so a document naming 0x10 reports new firmware to a board on 0x12.
  co_return *version != currentVersion;
}

}  // namespace

FirmwareCompatibilityService::FirmwareCompatibilityService(Fetch fetch, std::string documentUrl,
                                                           WallClock wallClock)
    : fetch_(std::move(fetch)),
      documentUrl_(std::move(documentUrl)),
      wallClock_(std::move(wallClock)) {}

Task<bool> FirmwareCompatibilityService::supports(std::optional<DeviceBoardType> boardType,
                                                  int hardwareVersion, int productCode,
                                                  int softwareVersion) {
  // The wall clock is read on each call, so two calls a millisecond apart fetch different
  // addresses.
  return answerSupports(
      loadDocument(fetch_, withTimeQuery(documentUrl_, wallClock_()), productCode), boardType,
      hardwareVersion, softwareVersion);
}

Task<bool> FirmwareCompatibilityService::hasNewFirmware(int currentVersion) {
  return answerHasNewFirmware(
      loadDocument(fetch_, withTimeQuery(documentUrl_, wallClock_()), kNewFirmwareProductCode),
      currentVersion);
}

// The value goes through unsigned, so -1 prints as "0xFFFFFFFF"; the 16-byte buffer holds that
// together with its terminator.
std::string compatibilityHex(int value) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(value));
  return text.data();
}

std::string withTimeQuery(const std::string& url, std::int64_t epochMilliseconds) {
  // find gives npos when the character is absent, and min turns that into the end of the text. For
  // "a/b?x=1#top" and 42, the query starts at 3 and the fragment at 7, giving "a/b?t=42#top". A
  // '?' inside the fragment is never taken for a query.
  const std::size_t fragmentAt = std::min(url.find('#'), url.size());
  const std::size_t queryAt = std::min(url.find('?'), fragmentAt);
  return url.substr(0, queryAt) + "?t=" + std::to_string(epochMilliseconds) +
         url.substr(fragmentAt);
}

}  // namespace vantrel

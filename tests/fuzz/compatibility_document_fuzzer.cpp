// The compatibility document comes from the network. Whatever its bytes, a question must end in an
// answer or in FormatError, and an answer must agree with what the document says.
// Input: hardware version, software version, current version, then the document's body.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "features/firmware/firmware_compatibility_service.h"
#include "shared/errors.h"

namespace {

using Json = nlohmann::json;
using vantrel::DeviceBoardType;
using vantrel::FirmwareCompatibilityService;
using vantrel::FormatError;
using vantrel::Task;

// The answer, none for FormatError; anything else raised ends the run.
std::optional<bool> ask(Task<bool> task) {
  task.start();
  if (!task.isReady()) std::abort();  // the fetch below answers at once
  try {
    return task.result();
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

// The members an answer of the service rests on, looked up step by step in the parsed body.
const Json* member(const Json* value, const std::string& name) {
  if (value == nullptr || !value->is_object()) return nullptr;
  const auto found = value->find(name);
  return found == value->end() ? nullptr : &*found;
}

// The document's own texts for a board: listed means the hardware's member holds the text.
bool lists(const Json& document, const char* table, int hardwareVersion, int softwareVersion) {
  const Json* entry = member(member(member(&document, "compatibility"), table),
                             vantrel::compatibilityHex(hardwareVersion));
  if (entry == nullptr || !entry->is_array()) return false;
  const Json wanted = vantrel::compatibilityHex(softwareVersion);
  return std::find(entry->begin(), entry->end(), wanted) != entry->end();
}

// A fetch that answers with `body` at once. Made here rather than inside the entry point: gcc 12
// gives a coroutine lambda in an extern "C" function clashing symbol names.
FirmwareCompatibilityService::Fetch answering(std::string body) {
  return [body = std::move(body)](std::string) -> Task<std::string> { co_return body; };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int hardwareVersion = data[0];
  const int softwareVersion = data[1];
  const int currentVersion = data[2];
  const std::string body(reinterpret_cast<const char*>(data + 3), size - 3);

  FirmwareCompatibilityService service(answering(body), "https://maker.example/compatibility.json",
                                       [] { return std::int64_t{1}; });
  const Json document = Json::parse(body, nullptr, /*allow_exceptions=*/false);

  const std::optional<bool> straight =
      ask(service.supports(DeviceBoardType::straight, hardwareVersion, 1, softwareVersion));
  const std::optional<bool> curved =
      ask(service.supports(DeviceBoardType::curved, hardwareVersion, 1, softwareVersion));
  if (straight && *straight != lists(document, "straight", hardwareVersion, softwareVersion)) {
    std::abort();
  }
  if (curved && *curved != lists(document, "bow", hardwareVersion, softwareVersion)) std::abort();
  // Without a board type there is no table to answer from.
  if (ask(service.supports(std::nullopt, hardwareVersion, 1, softwareVersion))) std::abort();

  if (const std::optional<bool> newer = ask(service.hasNewFirmware(currentVersion))) {
    const Json* text = member(&document, "new");
    if (text == nullptr || !text->is_string()) std::abort();
    const std::string version = text->get<std::string>();
    if (version.size() != 4 || version.compare(0, 2, "0x") != 0) std::abort();
    if (*newer != (std::stoi(version.substr(2), nullptr, 16) != currentVersion)) std::abort();
  }
  return 0;
}

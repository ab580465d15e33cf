/*
 * Maps the current UI locale's code to the path of its packaged serial protocol document.
 */
#include "features/debug_dashboard/serial_protocol_doc_asset.h"

namespace vantrel {

std::string serialProtocolDocAssetForLocale(const UiLocale& locale) {
  const std::string& code = AppLocale::fromLocale(locale).code();
  if (code == "zh_TW") return "assets/docs/serial_protocol_zh_TW.md";
  if (code == "en") return "assets/docs/serial_protocol_en.md";
  if (code == "ja") return "assets/docs/serial_protocol_ja.md";
  // Any other locale code falls through to this document.
  return "assets/docs/用户串口文档.md";
}

}  // namespace vantrel

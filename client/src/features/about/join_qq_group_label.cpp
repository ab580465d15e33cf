/*
 * Picks the group link's label by matching the mapped application locale code; en, ja and zh_TW
 * have their own strings, and every other code gets the last one.
 */
#include "features/about/join_qq_group_label.h"

namespace vantrel {

std::string joinQqGroupLabel(const UiLocale& locale) {
  const std::string& code = AppLocale::fromLocale(locale).code();
  if (code == "en") return "Join the QQ group";
  if (code == "ja") return "QQ グループに参加";
  if (code == "zh_TW") return "加入 QQ 群組";
  return "加入QQ群";
}

}  // namespace vantrel

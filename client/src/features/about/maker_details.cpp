/*
 * Supplies the version text and the maker details from definitions the build provides, so nothing
 * here is read at run time.
 */
#include "features/about/maker_details.h"

namespace vantrel {

const char* const kAppVersion = VANTREL_VERSION_TEXT;

MakerDetails makerDetails() {
  return {VANTREL_COMPANY_NAME,
          VANTREL_WEBSITE_URL,
          VANTREL_SENSOR_GROUP_URL,
          {{{VANTREL_DEVELOPER_1, VANTREL_DEVELOPER_1_URL},
            {VANTREL_DEVELOPER_2, VANTREL_DEVELOPER_2_URL}}}};
}

}  // namespace vantrel

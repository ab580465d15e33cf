#pragma once

#include <array>
#include <string>

namespace vantrel {

// The application's version as the about page shows it: the build's VANTREL_VERSION_TEXT.
extern const char* const kAppVersion;

struct DeveloperCredit {
  std::string text;
  std::string profileUrl;
};

// Who makes the board and the tool, as the about page lists it.
struct MakerDetails {
  std::string companyName;
  // The maker's home page; shown as text and opened on request.
  std::string websiteUrl;
  // The page about the sensor's user group.
  std::string sensorGroupUrl;
  std::array<DeveloperCredit, 2> developerCredits;
};

// The build's settings: the CMake cache variables VANTREL_COMPANY_NAME, VANTREL_WEBSITE_URL,
// VANTREL_SENSOR_GROUP_URL, VANTREL_DEVELOPER_1/_URL and VANTREL_DEVELOPER_2/_URL.
MakerDetails makerDetails();

}  // namespace vantrel

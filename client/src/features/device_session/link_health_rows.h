#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/device_session/link_health.h"

namespace vantrel {

// One line of the link-health readout: the translation key of its label and its value, written
// the same in every language (numbers, "ms", "Hz").
struct LinkHealthRow {
  std::string labelKey;
  std::string value;
};

// The readout in the order people read it: requests, polls, bytes, round trips, poll rate. The
// panel in the window and the command-line tool show the same rows.
std::vector<LinkHealthRow> linkHealthRows(const LinkHealth& health);

// The figures for programs: counts as numbers, times in milliseconds, rates in hertz, null for
// what was not measured.
nlohmann::ordered_json linkHealthJson(const LinkHealth& health);

}  // namespace vantrel

#pragma once

#include <gtest/gtest.h>

#include "virtual_serial/virtual_serial_port.h"

// Skips the current test, with the reason, where `reason` names one. Use these first in a test
// or in SetUp().
#define VANTREL_SKIP_FOR(reason)                                 \
  do {                                                           \
    if (auto skipReason = (reason)) GTEST_SKIP() << *skipReason; \
  } while (false)
// Where virtual serial ports cannot be made in this process.
#define VANTREL_REQUIRE_VIRTUAL_SERIAL() \
  VANTREL_SKIP_FOR(::vantrel::testing::VirtualSerialEnvironment::unavailableReason())
// Where with-virtual-serial cannot make them for the programs it runs (not root).
#define VANTREL_REQUIRE_ROOT() \
  VANTREL_SKIP_FOR(::vantrel::testing::VirtualSerialEnvironment::rootMissingReason())

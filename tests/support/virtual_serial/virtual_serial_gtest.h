#pragma once

#include <gtest/gtest.h>

#include "virtual_serial/virtual_serial_port.h"

// Skips the current test, with the reason, where virtual serial ports cannot be made (not root).
// Use it first in a test or in SetUp().
#define VANTREL_REQUIRE_VIRTUAL_SERIAL()                                                   \
  do {                                                                                     \
    if (auto reason = ::vantrel::testing::VirtualSerialEnvironment::unavailableReason()) { \
      GTEST_SKIP() << *reason;                                                             \
    }                                                                                      \
  } while (false)

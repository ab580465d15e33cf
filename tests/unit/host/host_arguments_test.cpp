/*
 * Checks both ways the host turns a command line into the application's argument list, from a byte
 * argv and from an already split UTF-16 command line. In both the first element, the program path,
 * is dropped and the rest keep their order. An argument that is not valid text becomes an empty
 * string in its place rather than being removed.
 */
#include "core/host_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::host {
namespace {

using Texts = std::vector<std::string>;

TEST(HostArgumentsTest, EveryArgumentAfterTheProgramPathInOrderWithMalformedOnesEmpty) {
  struct Case {
    const char* name;
    // Holds argv[0] too, since applicationArguments gets the size and data as main would pass
    // them.
    std::vector<const char*> argv;
    Texts expected;
  };
  // Malformed arguments become empty and keep their places, so a and z stay first and last with
  // two empty strings between them.
  const std::vector<Case> cases = {
      {"program path only", {"/opt/vantrel/Vantrel"}, {}},
      {"in order", {"Vantrel", "--demo", "b", "--demo"}, {"--demo", "b", "--demo"}},
      // Options that the UI toolkit would take for itself are the application's like any other.
      {"toolkit-looking options",
       {"Vantrel", "-reverse", "-style", "fusion"},
       {"-reverse", "-style", "fusion"}},
      {"UTF-8 kept", {"Vantrel", "串口 COM3", "ß"}, {"串口 COM3", "ß"}},
      {"empty kept", {"Vantrel", "", "x"}, {"", "x"}},
      {"invalid UTF-8 becomes empty",
       {"Vantrel", "a", "\xC3", "\xED\xA0\x80", "z"},
       {"a", "", "", "z"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(applicationArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.expected)
        << c.name;
  }
}

TEST(HostArgumentsTest, WideCommandLineConvertsStrictlyToUtf8) {
  struct Case {
    const char* name;
    // The arguments already split apart, the first being the program path.
    std::vector<std::u16string> commandLine;
    Texts expected;
  };
  // Conversion is strict: a lone high or low surrogate, or a pair in the wrong order, empties the
  // whole argument it sits in, which is why the valid x before the lone low surrogate is lost too.
  // Neighbouring arguments survive, and a proper pair beyond the basic plane converts.
  const std::vector<Case> cases = {
      {"nothing at all", {}, {}},
      {"program path only", {u"C:\\Program Files\\Vantrel\\Vantrel.exe"}, {}},
      {"in order", {u"Vantrel.exe", u"--demo", u"COM3"}, {"--demo", "COM3"}},
      {"beyond the basic plane", {u"Vantrel.exe", u"\U0001F50C 串口"}, {"\U0001F50C 串口"}},
      {"lone high surrogate",
       {u"Vantrel.exe", u"a", std::u16string(1, u'\xD83D'), u"b"},
       {"a", "", "b"}},
      {"lone low surrogate", {u"Vantrel.exe", std::u16string(u"x") + char16_t(0xDC00)}, {""}},
      {"swapped pair", {u"Vantrel.exe", std::u16string{char16_t(0xDC00), char16_t(0xD83D)}}, {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(applicationArguments(c.commandLine), c.expected) << c.name;
}

}  // namespace
}  // namespace vantrel::host

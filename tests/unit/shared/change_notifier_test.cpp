/*
 * Checks ChangeNotifier through the Counter subclass. Listeners are called synchronously in
 * subscription order, and a notification works from the listeners present when it starts.
 * Subscriptions end on destruction, reassignment or cancel, and may outlive the notifier. A
 * throwing listener is reported through ErrorCapture without stopping the rest, and disposal stops
 * both notifying and subscribing.
 */
#include "shared/change_notifier.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/error_capture.h"

namespace vantrel {
namespace {

// Counter makes the notifier's protected notify and dispose calls reachable from the tests.
class Counter : public ChangeNotifier {
 public:
  void change() { notifyListeners(); }
  void dispose() { disposeNotifier(); }
};

TEST(ChangeNotifierTest, NotifiesSynchronouslyInRegistrationOrder) {
  Counter notifier;
  std::vector<std::string> calls;
  const auto a = notifier.subscribe([&] { calls.push_back("a"); });
  const auto b = notifier.subscribe([&] { calls.push_back("b"); });
  const auto again = notifier.subscribe([&] { calls.push_back("a again"); });
  notifier.change();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a again"}));
}

TEST(ChangeNotifierTest, ChangesDuringANotificationTakeEffectFromTheNextOne) {
  Counter notifier;
  std::vector<std::string> calls;
  ListenerSubscription second;
  ListenerSubscription added;
  // The first listener cancels the second and subscribes a new one mid-notification; the expected
  // calls show the cancelled listener still runs this time and the new one runs only from the next
  // notification on.
  const auto first = notifier.subscribe([&] {
    calls.push_back("first");
    second.cancel();
    added = notifier.subscribe([&] { calls.push_back("added"); });
  });
  second = notifier.subscribe([&] { calls.push_back("second"); });

  notifier.change();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  notifier.change();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(ChangeNotifierTest, SubscriptionsRemoveOnDestructionAndMayOutliveTheNotifier) {
  int calls = 0;
  ListenerSubscription outliving;
  {
    Counter notifier;
    {
      auto subscription = notifier.subscribe([&] { ++calls; });
      notifier.change();
    }
    notifier.change();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(notifier.hasListeners());
    // This subscription is still alive when the notifier is destroyed at the closing brace;
    // cancelling it afterwards must leave the count at 11, so no listener runs and nothing fails.
    outliving = notifier.subscribe([&] { ++calls; });
    // Assigning over a subscription ends the one it held.
    outliving = notifier.subscribe([&] { calls += 10; });
    notifier.change();
    // 11 is the 1 from before plus 10 from the replacing listener; the listener it replaced never
    // ran.
    EXPECT_EQ(calls, 11);
  }
  outliving.cancel();
  EXPECT_EQ(calls, 11);
}

TEST(ChangeNotifierTest, AFailingListenerIsReportedAndTheOthersStillRun) {
  testing::ErrorCapture errors;
  Counter notifier;
  int after = 0;
  const auto failing = notifier.subscribe([] { throw std::runtime_error("listener broke"); });
  const auto counting = notifier.subscribe([&] { ++after; });
  notifier.change();
  EXPECT_EQ(after, 1);
  // The report joins the exception text and the notifier's context with " | ".
  EXPECT_EQ(errors.reports(),
            (std::vector<std::string>{"listener broke | while notifying listeners"}));
}

TEST(ChangeNotifierTest, DisposeStopsNotificationsAndRegistrations) {
  Counter notifier;
  int calls = 0;
  const auto before = notifier.subscribe([&] { ++calls; });
  notifier.dispose();
  // Subscribing after dispose returns a subscription but registers nothing, so hasListeners stays
  // false.
  const auto after = notifier.subscribe([&] { ++calls; });
  notifier.change();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(notifier.isNotifierDisposed());
  EXPECT_FALSE(notifier.hasListeners());
}

}  // namespace
}  // namespace vantrel

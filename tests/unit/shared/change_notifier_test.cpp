#include "shared/change_notifier.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/error_capture.h"

namespace vantrel {
namespace {

class Counter : public ChangeNotifier {
 public:
  void change() { notifyListeners(); }
  void dispose() { disposeNotifier(); }
};

TEST(ChangeNotifierTest, NotifiesSynchronouslyInRegistrationOrder) {
  Counter notifier;
  std::vector<std::string> calls;
  notifier.addListener([&] { calls.push_back("a"); });
  notifier.addListener([&] { calls.push_back("b"); });
  notifier.addListener([&] { calls.push_back("a again"); });
  notifier.change();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a again"}));
}

TEST(ChangeNotifierTest, ChangesDuringANotificationTakeEffectFromTheNextOne) {
  Counter notifier;
  std::vector<std::string> calls;
  ChangeNotifier::ListenerId second = 0;
  notifier.addListener([&] {
    calls.push_back("first");
    notifier.removeListener(second);
    notifier.addListener([&] { calls.push_back("added"); });
  });
  second = notifier.addListener([&] { calls.push_back("second"); });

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
    outliving = notifier.subscribe([&] { ++calls; });
    notifier.removeListener(12345);  // unknown ids are ignored
  }
  outliving.cancel();
  EXPECT_EQ(calls, 1);
}

TEST(ChangeNotifierTest, AFailingListenerIsReportedAndTheOthersStillRun) {
  testing::ErrorCapture errors;
  Counter notifier;
  int after = 0;
  notifier.addListener([] { throw std::runtime_error("listener broke"); });
  notifier.addListener([&] { ++after; });
  notifier.change();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(errors.reports(),
            (std::vector<std::string>{"listener broke | while notifying listeners"}));
}

TEST(ChangeNotifierTest, DisposeStopsNotificationsAndRegistrations) {
  Counter notifier;
  int calls = 0;
  notifier.addListener([&] { ++calls; });
  notifier.dispose();
  notifier.addListener([&] { ++calls; });
  notifier.change();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(notifier.isNotifierDisposed());
  EXPECT_FALSE(notifier.hasListeners());
}

}  // namespace
}  // namespace vantrel

/*
 * Tests the Qt HTTP fetch against a loopback HTTP server that records each raw request it
 * receives. Every fetch is a task driven by the event loop of one QCoreApplication, and its
 * outcome is flattened to the body or to an error type with its text, so each case is a single
 * string comparison. The cases cover a UTF-8 body with a no-cache request header, failing and
 * redirect statuses, a body that is not UTF-8, a refused connection, rejected addresses, the
 * eight-second limit, and the time query the compatibility service adds to the address. A last
 * test checks how the environment overrides the built-in compatibility address.
 */
#include "platform/qt_http_fetch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <string>

#include "features/firmware/firmware_compatibility_service.h"
#include "platform/compatibility_document_url.h"
#include "platform/qt_scheduler.h"
#include "shared/errors.h"
#include "support/loopback_http_server.h"

namespace vantrel {
namespace {

using testing::LoopbackHttpServer;

class QtHttpFetchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The application is created once per program and never deleted; argc and argv are static
    // because QCoreApplication keeps referring to them.
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "vantrel_platform_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
  }

  // Runs the Qt loop until the task is done (with a safety limit well above the fetch's own).
  template <typename T>
  void runUntilReady(Task<T>& task) {
    task.start();
    QElapsedTimer safety;
    safety.start();
    // Waits at most 50 ms per round for new events and gives up after 20 s, well beyond the
    // fetch's own 8 s.
    while (!task.isReady() && safety.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_TRUE(task.isReady()) << "the fetch never ended";
  }

  // The fetch's outcome: the body, or "<error type>: <text>".
  std::string fetch(const std::string& url) {
    Task<std::string> task = fetcher->get(url);
    runUntilReady(task);
    // Errors of any other type leave this helper uncaught and fail the test.
    try {
      return task.result();
    } catch (const TimeoutError& error) {
      return std::string("TimeoutError: ") + error.what();
    } catch (const FormatError& error) {
      return std::string("FormatError: ") + error.what();
    } catch (const StateError& error) {
      return std::string("StateError: ") + error.what();
    }
  }

  QtScheduler scheduler;
  std::shared_ptr<QtHttpFetch> fetcher = std::make_shared<QtHttpFetch>(scheduler);
};

TEST_F(QtHttpFetchTest, OkAnswerYieldsTheUtf8BodyAndAsksForNoCache) {
  const std::string body = R"({"note": "固件兼容性"})";
  LoopbackHttpServer server({200, "OK", body});
  EXPECT_EQ(fetch(server.url("/firmware-compatibility.json?t=42")), body);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
            "GET /firmware-compatibility.json?t=42 HTTP/1.1");
  // Searching after a line break makes sure the text is a header of its own.
  EXPECT_NE(requests[0].find("\r\nCache-Control: no-cache"), std::string::npos) << requests[0];
}

TEST_F(QtHttpFetchTest, OtherStatusesFailWithTheirCode) {
  // Any status other than 200 fails, even 304 with an empty body.
  for (const auto& [status, reason] : {std::pair{304, "Not Modified"}, {404, "Not Found"}}) {
    LoopbackHttpServer server({status, reason, ""});
    EXPECT_EQ(fetch(server.url("/firmware-compatibility.json")),
              "StateError: Compatibility map HTTP " + std::to_string(status));
  }
}

TEST_F(QtHttpFetchTest, RedirectIsNotFollowed) {
  LoopbackHttpServer target({200, "OK", R"({"schemaVersion": 2})"});
  for (const auto& [status, reason] : {std::pair{301, "Moved Permanently"}, {302, "Found"}}) {
    // The redirect points at a live server, so an empty request list for that server shows no
    // follow-up request was made.
    LoopbackHttpServer moved({.status = status,
                              .reason = reason,
                              .location = target.url("/firmware-compatibility.json")});
    EXPECT_EQ(fetch(moved.url("/firmware-compatibility.json?t=42")),
              "StateError: Compatibility map HTTP " + std::to_string(status));
    EXPECT_EQ(moved.requests().size(), 1U);
  }
  EXPECT_TRUE(target.requests().empty());
}

TEST_F(QtHttpFetchTest, BodyThatIsNotUtf8IsRejected) {
  // The escaped bytes in the value are not valid UTF-8.
  LoopbackHttpServer server({200, "OK", std::string("{\"new\": \"0x\xC3\x28\"}")});
  EXPECT_EQ(fetch(server.url("/firmware-compatibility.json")),
            "FormatError: Compatibility map is not UTF-8");
}

TEST_F(QtHttpFetchTest, RefusedConnectionFails) {
  std::string url;
  {
    // The server is destroyed at the end of the block, so connecting to its address is refused;
    // only the StateError prefix is checked.
    LoopbackHttpServer closed({200, "OK", ""});
    url = closed.url("/firmware-compatibility.json");
  }
  const std::string outcome = fetch(url);
  EXPECT_EQ(outcome.rfind("StateError: ", 0), 0U) << outcome;
}

TEST_F(QtHttpFetchTest, OnlyHttpsOrLoopbackAddressesAreFetched) {
  for (const std::string url : {"http://maker.example/firmware-compatibility.json",
                                "ftp://127.0.0.1/firmware-compatibility.json", "not a url"}) {
    EXPECT_EQ(fetch(url), "StateError: Compatibility map address must use HTTPS: " + url);
  }
}

// The only test that takes real time: the limit covers the whole response.
TEST_F(QtHttpFetchTest, ServerThatNeverAnswersTimesOutAfterEightSeconds) {
  // The server reads the request but never responds, so the 8000 ms limit on the whole response
  // ends the fetch.
  LoopbackHttpServer server({200, "OK", "", /*neverAnswer=*/true});
  EXPECT_EQ(fetch(server.url("/firmware-compatibility.json")),
            "TimeoutError: Compatibility map request exceeded 8000 ms");
  EXPECT_EQ(server.requests().size(), 1U);
}

// The compatibility service on the real fetch: the address gets its time query.
TEST_F(QtHttpFetchTest, CompatibilityServiceAsksTheServerWithATimeQuery) {
  LoopbackHttpServer server({200, "OK",
                             R"({"schemaVersion": 2, "productId": "0x01", "new": "0x13",
           "compatibility": {"straight": {"0x12": ["0x13"]}, "bow": {}}})"});
  // The service fetches through the fixture's fetcher, and its time source always returns 1234,
  // which replaces the address's own query: ?stale=1 becomes ?t=1234.
  FirmwareCompatibilityService service(
      [fetcher = fetcher](std::string url) { return fetcher->get(std::move(url)); },
      server.url("/firmware-compatibility.json?stale=1"), [] { return std::int64_t{1234}; });
  Task<bool> task = service.supports(DeviceBoardType::straight, 0x12, 1, 0x13);
  runUntilReady(task);
  EXPECT_TRUE(task.result());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
            "GET /firmware-compatibility.json?t=1234 HTTP/1.1");
}

// An unset or empty variable leaves the built-in HTTPS address, and a set one is used as it
// stands, even with plain http; the variable is unset again at the end.
TEST(CompatibilityDocumentUrlTest, EnvironmentOverridesTheBuildSetting) {
  ::unsetenv("VANTREL_COMPATIBILITY_URL");
  const std::string built = compatibilityDocumentUrl();
  EXPECT_EQ(built.rfind("https://", 0), 0U) << built;
  ::setenv("VANTREL_COMPATIBILITY_URL", "http://127.0.0.1:9/firmware-compatibility.json", 1);
  EXPECT_EQ(compatibilityDocumentUrl(), "http://127.0.0.1:9/firmware-compatibility.json");
  ::setenv("VANTREL_COMPATIBILITY_URL", "", 1);
  EXPECT_EQ(compatibilityDocumentUrl(), built);
  ::unsetenv("VANTREL_COMPATIBILITY_URL");
}

}  // namespace
}  // namespace vantrel

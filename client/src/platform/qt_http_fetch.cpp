#include "platform/qt_http_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>

#include "shared/async/completer.h"
#include "shared/errors.h"

namespace vantrel {
namespace {

constexpr int kHttpOk = 200;

// The outcome of a finished reply: the decoded body or the error to raise.
void settleFromReply(QNetworkReply& reply, Completer<std::string>& done) {
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() != kHttpOk) {
    done.completeError(StateError("Compatibility map HTTP " + std::to_string(status.toInt())));
    return;
  }
  if (reply.error() != QNetworkReply::NoError || !status.isValid()) {
    done.completeError(StateError(reply.errorString().toStdString()));
    return;
  }
  const QByteArray body = reply.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(body);
  if (utf8.hasError()) {
    done.completeError(FormatError("Compatibility map is not UTF-8"));
    return;
  }
  done.complete(text.toStdString());
}

// Documents decide what the tool lets a user do, so they come over TLS; plain HTTP only from this
// machine (tests and the demo serve them on loopback).
bool isTrustedAddress(const QUrl& url) {
  if (url.scheme() == QLatin1String("https")) return true;
  if (url.scheme() != QLatin1String("http")) return false;
  const QString host = url.host();
  return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
         host == QLatin1String("::1");
}

}  // namespace

QtHttpFetch::QtHttpFetch(Scheduler& scheduler, Duration responseLimit)
    : scheduler_(scheduler),
      responseLimit_(responseLimit),
      manager_(std::make_unique<QNetworkAccessManager>()) {}

QtHttpFetch::~QtHttpFetch() = default;

Task<std::string> QtHttpFetch::get(std::string url) {
  return runGet(shared_from_this(), std::move(url));
}

Task<std::string> QtHttpFetch::runGet(std::shared_ptr<QtHttpFetch> /*keepAlive*/, std::string url) {
  const QUrl address(QString::fromStdString(url));
  if (!address.isValid() || !isTrustedAddress(address)) {
    throw StateError("Compatibility map address must use HTTPS: " + url);
  }
  QNetworkRequest request(address);
  request.setRawHeader("Cache-Control", "no-cache");
  // Only the document's own address answers: a redirect is a status like any other than 200.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  QPointer<QNetworkReply> reply = manager_->get(request);

  Completer<std::string> done(scheduler_);
  // Settled through the scheduler: a waiter resumes from the microtask queue, which the
  // scheduler drains after its own callbacks, not after a Qt signal.
  Scheduler* scheduler = &scheduler_;
  QObject::connect(reply, &QNetworkReply::finished, reply, [scheduler, reply, done] {
    scheduler->post([reply, done]() mutable {
      if (!reply) return;
      if (!done.isCompleted()) settleFromReply(*reply, done);
      reply->deleteLater();
    });
  });
  // The limit covers the whole exchange, not just silence between packets as Qt's own
  // transfer time-out does.
  const Duration limit = responseLimit_;
  TimerHandle timer = scheduler_.startTimer(limit, [reply, done, limit]() mutable {
    done.completeError(TimeoutError("Compatibility map request exceeded " +
                                    std::to_string(toMilliseconds(limit)) + " ms"));
    if (reply) reply->abort();
  });
  co_return co_await done.future();
}

}  // namespace vantrel

/*
 * Supplies the two scripts the download view injects. One is a bridge that queues messages until
 * Qt's web channel connects. The other is a click handler that turns download links into bridge
 * messages. The interception script calls the bridge directly, so the bridge must already exist in
 * the document.
 */
#include "features/download/download_scripts.h"

#include <QFile>

namespace vantrel {

namespace {

// Shipped inside Qt's web channel library.
const QString kWebChannelClient = QStringLiteral(":/qtwebchannel/qwebchannel.js");

// The early return keeps a second run in the same document from replacing the object and dropping
// its queued messages.
const char* const kBridge = R"JS(
(function () {
  if (window.TelvoDownloadBridge) return;
  var pending = [];
  var remote = null;
  window.TelvoDownloadBridge = {
    postMessage: function (text) {
      text = String(text);
      if (remote) remote.postMessage(text); else pending.push(text);
    }
  };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    remote = channel.objects.TelvoDownloadBridge;
    pending.forEach(function (text) { remote.postMessage(text); });
    pending = [];
  });
})();
)JS";

// The listener runs in the capture phase, so the default download is cancelled before the page's
// own handlers run; the window flag keeps a second run from adding a second listener.
const char* const kInterception = R"JS(
(function () {
  if (window.__vantrelDownloadInterception) return;
  window.__vantrelDownloadInterception = true;
  document.addEventListener('click', function (event) {
    var target = event.target;
    var link = target && target.closest ? target.closest('a[download], area[download]') : null;
    if (!link || !link.href) return;
    // The web view downloads nothing itself; the tool decides what the browser may open.
    event.preventDefault();
    window.TelvoDownloadBridge.postMessage(link.href);
  }, true);
})();
)JS";

}  // namespace

std::optional<QString> downloadBridgeScript() {
  QFile client(kWebChannelClient);
  // The bridge calls QWebChannel, so no script is offered when the client file cannot be read.
  if (!client.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(client.readAll()) + QString::fromUtf8(kBridge);
}

QString downloadInterceptionScript() {
  return QString::fromUtf8(kInterception);
}

}  // namespace vantrel

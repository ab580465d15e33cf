// The entry of the download web view library: the factory that the download page finds with
// QPluginLoader when it is first opened.

#include <QObject>

#include "features/download/download_web_content.h"
#include "features/download/web_view/download_web_view.h"

namespace QtWebEngineCore {
// What a program that links the web engine runs as its application object is made: the OpenGL
// context that the web engine's threads share with the windows, and the graphics interface of its
// views. Loaded later, the engine skips it and fails at its first view.
Q_DECL_IMPORT void initialize();
}  // namespace QtWebEngineCore

namespace vantrel {

class DownloadWebViewPlugin : public QObject, public DownloadWebContentFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID VANTREL_DOWNLOAD_WEB_CONTENT_FACTORY_IID)
  Q_INTERFACES(vantrel::DownloadWebContentFactory)

 public:
  DownloadWebContent* create(DownloadWebContent::Callbacks callbacks, const QString& bridgeName,
                             const QString& documentScript) override {
    // Before the first view; a second call finds the shared context and does nothing.
    QtWebEngineCore::initialize();
    return new DownloadWebView(std::move(callbacks), bridgeName, documentScript);
  }
};

}  // namespace vantrel

#include "download_web_view_plugin.moc"

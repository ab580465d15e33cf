#include "features/download/download_web_view_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "features/download/download_web_content.h"

#ifndef Q_OS_WIN
#include <dlfcn.h>
#endif

namespace vantrel {

namespace {

// Where the code of this file was loaded from: the application library (on Windows, where the
// library is linked into the program, the program's folder).
QString applicationLibraryFolder() {
#ifndef Q_OS_WIN
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&applicationLibraryFolder), &info) != 0 &&
      info.dli_fname) {
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
  }
#endif
  return QCoreApplication::applicationDirPath();
}

}  // namespace

DownloadWebContentFactory* loadDownloadWebViewLibrary(QString& error) {
  static QPluginLoader* loader = [] {
    auto* made =
        new QPluginLoader(QDir(applicationLibraryFolder())
                              .filePath(QStringLiteral(VANTREL_DOWNLOAD_WEB_VIEW_LIBRARY)));
    // The web engine cannot be unloaded safely once it ran.
    made->setLoadHints(QLibrary::PreventUnloadHint);
    made->load();
    return made;
  }();
  auto* factory = qobject_cast<DownloadWebContentFactory*>(loader->instance());
  if (!factory) error = loader->errorString();
  return factory;
}

}  // namespace vantrel

#include "features/download/download_web_view_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "features/download/download_web_content.h"

#ifndef Q_OS_WIN
#include <dlfcn.h>
#include <unistd.h>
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

// The web engine ends the whole process when it is started as root with its sandbox on. Running
// it without the sandbox is the user's choice (the web engine's own switches), never ours.
bool webEngineRefusesThisUser() {
#ifdef Q_OS_WIN
  return false;
#else
  if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return false;
  const QString noSandbox = QStringLiteral("--no-sandbox");
  return !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(noSandbox) &&
         !QCoreApplication::arguments().contains(noSandbox);
#endif
}

}  // namespace

DownloadWebContentFactory* loadDownloadWebViewLibrary(QString& error) {
  if (webEngineRefusesThisUser()) {
    error = QStringLiteral(
        "the web engine does not run as root with its sandbox on (QTWEBENGINE_DISABLE_SANDBOX=1 "
        "turns the sandbox off)");
    return nullptr;
  }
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

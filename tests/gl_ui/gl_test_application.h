#pragma once

// The one application object of the OpenGL and web view tests: the X platform (a real or private
// X display), so that OpenGL widgets and the web engine get a context.

#include <QApplication>
#include <QTest>
#include <unistd.h>

#include <functional>

#include "app/vantrel_app.h"
#include "i18n/app_locale.h"
#include "i18n/app_localization.h"
#include "shared/ui/theme.h"
#include "shared/ui/ui_text.h"

namespace vantrel::testing {

inline QApplication& glApplication() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  static QApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Chromium refuses to run as root with its sandbox.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web view tests of this program need GL contexts shared, whoever makes the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char name[] = "vantrel_gl_ui_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    theme::apply(*app);
    return app;
  }();
  return *application;
}

inline void useGlLocale(const AppLocale& locale) {
  glApplication();
  installLocalization(AppLocalization::load(&readPackagedTranslation, locale));
}

// Runs the event loop until `done` holds (drawing needs the real loop), at most `limitMs`.
inline bool waitFor(const std::function<bool()>& done, int limitMs = 5000) {
  return QTest::qWaitFor(done, limitMs);
}

}  // namespace vantrel::testing

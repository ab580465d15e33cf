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
#include "support/themed_test_application.h"

namespace vantrel::testing {

inline QApplication& glApplication() {
  return themedTestApplication("xcb", [] {
    // Chromium refuses to run as root with its sandbox.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web view needs GL contexts shared.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  });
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

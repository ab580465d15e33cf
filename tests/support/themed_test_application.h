#pragma once

#include <QApplication>
#include <QByteArray>

#include "shared/ui/theme.h"

namespace vantrel::testing {

// The one application object of a widget test program, made on the first call: on the Qt
// `platform` named, themed like the application. `prepare` runs just before it is made, for
// attributes and environment that must come first.
inline QApplication& themedTestApplication(const char* platform, void (*prepare)() = nullptr) {
  static QApplication* application = [&] {
    qputenv("QT_QPA_PLATFORM", platform);
    if (prepare) prepare();
    static int argc = 1;
    static QByteArray name = QByteArray("vantrel_tests_on_") + platform;
    static char* argv[] = {name.data(), nullptr};
    auto* app = new QApplication(argc, argv);
    theme::apply(*app);
    return app;
  }();
  return *application;
}

}  // namespace vantrel::testing

#pragma once

#include <QString>

namespace vantrel {

class DownloadWebContentFactory;

// The download web view library, with the web engine it brings, loaded on the first call and kept
// for the rest of the run. It sits beside the application library (on Windows, beside the
// program). Null when it is missing or does not load; `error` then says why.
DownloadWebContentFactory* loadDownloadWebViewLibrary(QString& error);

}  // namespace vantrel

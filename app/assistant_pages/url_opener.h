#pragma once

#include <QUrl>

#include <functional>

// The one way the assistant screens hand an address to the browser. Tests install a
// recorder; without one QDesktopServices::openUrl answers (false without a browser).
namespace url_opener {
using Opener = std::function<bool(const QUrl &)>;
bool open(const QUrl &url);
// An empty function restores the platform's opener.
void setOpener(Opener opener);
}  // namespace url_opener

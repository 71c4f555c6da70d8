/*
 * Keeps one opener for the whole process, empty until setOpener fills it, and asks it before the
 * desktop.
 */
#include "assistant_pages/url_opener.h"

#include <QDesktopServices>

namespace url_opener {
namespace {
Opener &current() {
  static Opener opener;
  return opener;
}
}  // namespace

bool open(const QUrl &url) {
  return current() ? current()(url) : QDesktopServices::openUrl(url);
}

void setOpener(Opener opener) {
  current() = std::move(opener);
}

}  // namespace url_opener

#pragma once

#include "mobile_pages/toast_manager.h"

#include <QString>

#include <memory>
#include <optional>

namespace shell {
class LowerDialogTips;
}

// The assistant's notices. They do not use the toast card: successes and infos go to
// the bottom result panel, errors to the app-wide tip dialog.
namespace mobile_toast {

// "title：message" (a full-width colon) with both, else whichever is given; trimmed.
QString composeResultText(const QString &title, const QString &message);
// "title" LF "message" with both, else whichever is given (empty with neither); trimmed.
QString composeErrorText(const QString &title, const QString &message);

// The bottom panel in its loading look, turning into a success result; nothing
// without a window. Gives the panel shown, or null.
std::shared_ptr<shell::LowerDialogTips> _showLowerResult(const QString &text);

}  // namespace mobile_toast

class OmiNotify {
 public:
  static void success(const QString &message);
  static void info(const QString &title, const QString &message);
  static void error(const QString &title, const QString &message);
  static void _show(const QString &title, const QString &message, ToastType type);
};

// One running assistant task shown in the bottom panel: progress as it comes, then
// exactly one effective success or failure.
class OmiTaskNotify {
 public:
  static std::shared_ptr<OmiTaskNotify> start(const QString &title);

  void progress(const QString &label, std::optional<qreal> fraction);
  void success(const QString &message);
  void fail(const QString &message);

  bool finished() const { return _finished; }
  // The panel, or null when no window was there at the start.
  shell::LowerDialogTips *tips() const { return _tips.get(); }
  QString title;

 private:
  void _done(bool success, const QString &message);

  std::shared_ptr<shell::LowerDialogTips> _tips;
  bool _finished = false;
};

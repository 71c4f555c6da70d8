// The canvas's region actions: the selection of the three selection modes, the
// right-click withdrawals and acceptance, each behind its confirmation and, where the
// printer's regions grow, the administrator login.
#include "visual_check_pages/visual_area.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "shell/menu_page_controller.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "visual_check/visual_check_controller.h"
#include "visual_check_pages/top_bar_prompts.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace visual_area {

namespace {

// Replaces whatever alpha the packed colour carries with the given one, from 0 to 1, so a constant
// can be reused at different strengths.
QColor selectionFaded(QRgb rgb, double alpha) {
  QColor color = QColor::fromRgba(rgb);
  color.setAlphaF(float(alpha));
  return color;
}

// Left and top edges belong to the rectangle, right and bottom edges do not, unlike
// QRectF::contains. Two rectangles that share an edge therefore never both claim a point on it:
// with x from 10 to 20, 10 is inside and 20 is not. A rectangle of zero width or height contains
// nothing.
bool selectionHalfOpenContains(const QRectF &rect, const QPointF &p) {
  return rect.left() <= p.x() && p.x() < rect.right() && rect.top() <= p.y() && p.y() < rect.bottom();
}

}  // namespace

SelectionLook selectionPreviewDecoration(MouseMode mode) {
  switch (mode) {
    case MouseMode::markAccepted:
      return {QColor::fromRgba(BlackRgb), selectionFaded(GreyRgb, 0.3)};
    case MouseMode::addNoVerify:
      return {QColor::fromRgba(BlackRgb), selectionFaded(BlackRgb, 0.4)};
    case MouseMode::addAccepted:
    case MouseMode::normal:
      break;
  }
  return {QColor::fromRgba(GreyRgb), selectionFaded(GreyRgb, 0.3)};
}

// A rectangle counts when it overlaps the selection and its centre lies inside, so brushing a
// corner is not enough. With a selection from x 0 to 100, a rectangle from 70 to 120 has its
// centre at 95 and counts; one from 90 to 120 has its centre at 105 and does not.
int markAcceptedCount(const VisualCheckController &c, const QRectF &selection) {
  int count = 0;
  for (const SelectableRect &r : c.selectableRects)
    if (!r.isAccepted && r.rect.intersects(selection) &&
        selectionHalfOpenContains(selection, r.rect.center()))
      ++count;
  return count;
}

// An empty result means the mode has nothing to ask and the selection is dropped. A markAccepted
// selection without matches still yields a question, with its own text and no count.
std::optional<SelectionQuestion> selectionQuestion(const VisualCheckController &c, MouseMode mode,
                                                   const QRectF &selection) {
  switch (mode) {
    case MouseMode::markAccepted: {
      const int count = markAcceptedCount(c, selection);
      if (count < 1)
        return SelectionQuestion{QStringLiteral("visualCheckNoAdhesionInSelection"), std::nullopt};
      return SelectionQuestion{QStringLiteral("visualCheckMarkAdhesionAcceptedConfirm"), count};
    }
    case MouseMode::addAccepted:
      return SelectionQuestion{QStringLiteral("visualCheckAddSelectionAcceptedConfirm"), std::nullopt};
    case MouseMode::addNoVerify:
      return SelectionQuestion{QStringLiteral("visualCheckAddSelectionSkipCheckConfirm"), std::nullopt};
    case MouseMode::normal:
      break;
  }
  return std::nullopt;
}

// The order of the four searches is the precedence where regions overlap, and within a list the
// first match wins. Hidden regions are skipped, so a click cannot act on something that is not
// drawn. The position indexes a different list depending on the kind: selectableRects,
// noVerifyRects or userAdhesionRects.
std::optional<SecondaryTap> secondaryTapAt(const VisualCheckController &c, const QPointF &p) {
  using Kind = SecondaryTap::Kind;
  if (c.showAcceptedRects)
    for (int i = 0; i < c.selectableRects.size(); ++i)
      if (c.selectableRects[i].isAccepted && selectionHalfOpenContains(c.selectableRects[i].rect, p))
        return SecondaryTap{Kind::restoreAdhesion, i, QStringLiteral("visualCheckRestoreAdhesionConfirm")};
  if (c.showNoVerifyRects)
    for (int i = 0; i < c.noVerifyRects.size(); ++i)
      if (selectionHalfOpenContains(c.noVerifyRects[i].rect, p))
        return SecondaryTap{Kind::removeSkipCheck, i, QStringLiteral("visualCheckRemoveSkipCheckConfirm")};
  if (c.showAcceptedRects)
    for (int i = 0; i < c.userAdhesionRects.size(); ++i)
      if (selectionHalfOpenContains(c.userAdhesionRects[i].rect, p))
        return SecondaryTap{Kind::restoreGreen, i, QStringLiteral("visualCheckRestoreGreenConfirm")};
  if (c.showNormalRects)
    for (int i = 0; i < c.selectableRects.size(); ++i)
      if (!c.selectableRects[i].isAccepted && selectionHalfOpenContains(c.selectableRects[i].rect, p))
        return SecondaryTap{Kind::acceptDefect, i, QStringLiteral("visualCheckAcceptDefectConfirm")};
  return std::nullopt;
}

}  // namespace visual_area

// A set onConfirm replaces the dialog entirely and takes over the action, which then runs only if
// that handler calls it.
void PictureArea1::_confirm(const QString &message, std::function<void()> action) {
  if (onConfirm) {
    onConfirm(message, std::move(action));
    return;
  }
  shell::ShowDialogTips(
      shell::TipRecord{{"showMessage", message.toStdString()}, {"iconType", true}, {"code", "0x00"}},
      QStringLiteral("confirm"), std::move(action))
      .show();
}

// Gives true only after a successful administrator login. A lost connection, a refused login and
// an exception all end in false, so callers need a single check.
QCoro::Task<bool> PictureArea1::_checkLoginAndShowDialog() {
  if (!globals::isConnected) {
    sdk_func::info(QStringLiteral("[控制诊断][登录校验] 失败：打印机未连接"));
    shell::ShowDialogTips(shell::Tips().connectFail(), QStringLiteral("tips")).show();
    co_return false;
  }
  try {
    auto *gate = core::ServiceLocator::instance().tryFind<AdminLoginGate>();
    // Thrown into the catch below, so a missing login service is logged and shown to the user like
    // any other login failure.
    if (!gate)
      throw std::runtime_error("no administrator login registered");
    const bool loggedIn = co_await gate->showAdminLogin(LoginLockWaitMs);
    if (loggedIn)
      co_return true;
    sdk_func::info(
        QStringLiteral("[控制诊断][登录校验] 失败：管理员未登录，放行流程在登录校验处终止（未发控制命令）"));
    co_return false;
  } catch (const std::exception &e) {
    const QString error = QString::fromUtf8(e.what());
    sdk_func::error(QStringLiteral("[控制诊断][登录校验] 异常：") + error +
                    QStringLiteral("（放行流程终止，未发控制命令）"));
    sdk_func::printConsole(QStringLiteral("登录验证失败: ") + error);
    visual_check::showLoginErrorTip();
  }
  co_return false;
}

// The selection is taken by value because the coroutine suspends during the login, when a caller's
// reference could already be gone. Mode and question are fixed before that wait, so the user
// confirms what was drawn even if the mode changes meanwhile.
QCoro::Task<> PictureArea1::_handleSelectionEnd(QRectF selection) {
  if (!_controller)
    co_return;
  const MouseMode mode = _controller->mouseMode;
  const auto question = visual_area::selectionQuestion(*_controller, mode, selection);
  if (!question)
    co_return;
  QPointer<PictureArea1> self(this);
  const bool passed = co_await _checkLoginAndShowDialog();
  // self is tested before _controller, since reading a member of a destroyed canvas would be
  // invalid.
  if (!passed || !self || !_controller)
    co_return;
  const QString message =
      question->count
          ? i18n::tr(question->messageKey, {{QStringLiteral("count"), QString::number(*question->count)}})
          : i18n::tr(question->messageKey);
  VisualCheckController *controller = _controller;
  _confirm(message, [controller, mode, selection] {
    switch (mode) {
      case MouseMode::markAccepted:
        controller->sendSelectionAcceptedRectsToPrinter(selection);
        break;
      case MouseMode::addAccepted:
        controller->addSelectionAsAcceptedRectToPrinter(selection);
        break;
      case MouseMode::addNoVerify:
        controller->addNoVerifyRectToPrinter(selection);
        break;
      case MouseMode::normal:
        break;
    }
  });
}

namespace {
// Accepting a defect passes the login first; the canvas may go meanwhile.
QCoro::Task<> acceptDefectAfterLogin(QPointer<PictureArea1> area, VisualCheckController *controller,
                                     int position) {
  // area is dereferenced at once, so the caller must have checked it; it is tested again after the
  // wait.
  const bool passed = co_await area->_checkLoginAndShowDialog();
  if (passed && area)
    controller->sendSingleSelectableRectToPrinter(position);
}
}  // namespace

void PictureArea1::_onSecondaryTap(const QPointF &viewportPoint) {
  if (!_controller)
    return;
  // The controller's rectangles are compared in camera coordinates, so the click is converted
  // before the search.
  const QPointF point = viewportToCamera(viewportPoint);
  const auto tap = visual_area::secondaryTapAt(*_controller, point);
  if (!tap)
    return;
  VisualCheckController *controller = _controller;
  const int position = tap->position;
  using Kind = visual_area::SecondaryTap::Kind;
  std::function<void()> action;
  switch (tap->kind) {
    case Kind::restoreAdhesion:
      action = [controller, position] { controller->removeSelectableAcceptedRegionFromPrinter(position); };
      break;
    case Kind::removeSkipCheck:
      // Goes by the clicked point, where the other kinds go by list position.
      action = [controller, point] { controller->removeNoVerifyRectAtOriginalPointFromPrinter(point); };
      break;
    case Kind::restoreGreen:
      action = [controller, position] { controller->sendUserCancelAdhesionRectsToPrinter({position}); };
      break;
    case Kind::acceptDefect:
      // This kind confirms first and logs in afterwards, the reverse of a finished selection. It
      // needs the canvas for the login, hence the guarded pointer; the three withdrawals use the
      // controller alone and ask for no login.
      action = [area = QPointer<PictureArea1>(this), controller, position] {
        if (area)
          acceptDefectAfterLogin(area, controller, position);
      };
      break;
  }
  _confirm(i18n::tr(tap->messageKey), std::move(action));
}

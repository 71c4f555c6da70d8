// The region changes sent to the printer: accepting detected and drawn regions, the
// skip-check regions, their withdrawal and the reset of all of them.
#include "visual_check/visual_check_controller.h"

#include "command/cmd_info.h"
#include "core/sdk_log.h"
#include "link/reply_records.h"
#include "visual_check/visual_passthrough_codec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace {

using nlohmann::ordered_json;
using Notice = std::unique_ptr<VisualCheckController::OperationNotice>;

// Counts per message, from the moment that message's send begins. A withdrawal made of two
// messages can therefore take up to 20 seconds, plus the time spent waiting in the command queue.
constexpr qint64 kRegionSendLimitMs = 10000;
// The console text in resetAdhesionRects spells out these 5 seconds, so the two have to change
// together.
constexpr qint64 kResetSendLimitMs = 5000;

// Each rectangle becomes an inner list of four integers, giving for example [[1,2,3,4],[5,6,7,8]].
ordered_json regionPayloadJson(const QList<std::array<int, 4>> &rects) {
  // Starting from an explicit array makes an empty input come out as [] and not as null. That
  // matters because an empty list is what the clearing messages carry.
  ordered_json list = ordered_json::array();
  for (const auto &r : rects)
    list.push_back(ordered_json::array({r[0], r[1], r[2], r[3]}));
  return list;
}

// One message's data: exactly one key.
ordered_json targetInfoData(const char *key, ordered_json value) {
  ordered_json data = ordered_json::object();
  data[key] = std::move(value);
  return data;
}

// A single region still travels as a list of regions, so the result is nested twice: [[a,b,c,d]],
// the same shape regionPayloadJson gives for one entry.
ordered_json oneRegionJson(const QRectF &rect) {
  const std::array<int, 4> r = VisualCheckController::_rectToPrinterPayload(rect);
  return ordered_json::array({ordered_json::array({r[0], r[1], r[2], r[3]})});
}

// Prints edges, not width and height: a QRectF built from x 10, y 20, width 30, height 40 reads
// Rect.fromLTRB(10.0, 20.0, 40.0, 60.0).
QString regionLogText(const QRectF &rect) {
  auto d = [](double v) { return QString::number(v, 'f', 1); };
  return QStringLiteral("Rect.fromLTRB(%1, %2, %3, %4)")
      .arg(d(rect.left()), d(rect.top()), d(rect.right()), d(rect.bottom()));
}

// Left and top inclusive, right and bottom exclusive.
bool regionHalfOpenContains(const QRectF &rect, const QPointF &point) {
  // Two regions that share an edge never both claim a point on it. With left 10 and width 20, x =
  // 10 is inside and x = 30 belongs to the neighbour.
  return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
         point.y() < rect.bottom();
}

// Gives null when no factory is installed. Callers don't check for that, because finishNotice
// accepts an empty notice.
Notice startNotice(const VisualCheckController &controller, const QString &key) {
  return controller.operationNoticeFactory ? controller.operationNoticeFactory(key) : nullptr;
}

// Ends the notice and empties the caller's pointer, so a second call on the same notice does
// nothing.
void finishNotice(Notice &notice, const QString &key, bool success) {
  if (notice)
    notice->finish(key, success);
  notice.reset();
}

// Sends one accepted region with the "sending" notice open, or says it is there
// already. Answers whether the caller records it: the notice is handed back open on a
// send the printer took, and finished with the failure otherwise.
enum class RegionSend { alreadyThere, sent, failed };
// Shared by the single detected region and the drawn region. Callers turn alreadyThere into true
// and failed into false without touching their lists. Only after sent do they record the region,
// and they must then finish the notice themselves, since it is still open.
QCoro::Task<RegionSend> sendOneAcceptedRegion(VisualCheckController &controller, QRectF rect,
                                              bool alreadyThere, Notice &notice) {
  if (alreadyThere) {
    // Uses a notice of its own, so the caller's stays empty on this path.
    Notice done = startNotice(controller, QStringLiteral("visualCheckAcceptedRegionAlreadyExists"));
    finishNotice(done, QStringLiteral("visualCheckAcceptedRegionAlreadyExists"), true);
    co_return RegionSend::alreadyThere;
  }
  notice = startNotice(controller, QStringLiteral("sending"));
  bool ok = false;
  try {
    // A thrown error and a refused send end the same way: both leave ok false and lead to the
    // failure notice below.
    ok = co_await controller._sendTargetInfoQueued(
        targetInfoData("userAdhesionRects", oneRegionJson(rect)), [] { return false; }, kRegionSendLimitMs);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    finishNotice(notice, QStringLiteral("visualCheckSendFailed"), false);
    co_return RegionSend::failed;
  }
  co_return RegionSend::sent;
}

// Ends the outcome with the send's result unless the limit already did.
QCoro::Task<> regionSendInto(ordered_json data, SharedOutcome<bool> outcome, core::TimerId limit) {
  try {
    const bool ok = co_await sdk_func::sendTargetInfo(std::move(data));
    if (!outcome.done()) {
      // The timer is stopped before the waiting coroutine is given its answer, so it can't fire
      // for a send that is already settled.
      core::clock().cancel(limit);
      outcome.set(ok);
    }
  } catch (...) {
    if (!outcome.done()) {
      core::clock().cancel(limit);
      outcome.setError(std::current_exception());
    }
  }
}

// The send under its limit, which starts now.
QCoro::Task<bool> regionSendLimited(QObject *context, ordered_json data, std::function<bool()> onTimeout,
                                    qint64 limitMs) {
  SharedOutcome<bool> outcome;
  // The timer has to exist before the send starts, because the send needs its id to cancel it. The
  // lambda holds its own copy of the outcome, which keeps the shared state alive until it fires or
  // is dropped.
  const core::TimerId limit = core::clock().callAfter(limitMs, context, [outcome, onTimeout]() mutable {
    if (!outcome.done())
      outcome.set(onTimeout ? onTimeout() : false);
  });
  // Deliberately not awaited: a QCoro task starts running at once and goes on after its task
  // object is gone. Awaiting it here would make the limit useless.
  regionSendInto(std::move(data), outcome, limit);
  co_return co_await outcome;
}

}  // namespace

// The listener gets the same text after the SDK console, and only if one is set.
void VisualCheckController::_console(const QString &text) {
  sdk_func::printConsole(text);
  if (consoleListener)
    consoleListener(text);
}

// Every region message in these methods goes through here, under the one command name
// "sendTargetInfo". Exceptions from the send pass on to the caller, which is why the callers wrap
// this call in try.
QCoro::Task<bool> VisualCheckController::_sendTargetInfoQueued(ordered_json data,
                                                               std::function<bool()> onTimeout,
                                                               qint64 limitMs) {
  // Only a closure is built here. The limit timer starts when the closure is called, so time spent
  // before that doesn't count against limitMs. The data is copied into the coroutine on each call,
  // so the coroutine doesn't depend on the closure staying alive.
  std::function<QCoro::Task<bool>()> action = [this, data = std::move(data), onTimeout, limitMs]() {
    return regionSendLimited(this, data, onTimeout, limitMs);
  };
  co_return co_await _runVisualPrinterCommand<bool>(QStringLiteral("sendTargetInfo"), std::move(action));
}

// An index outside the list gives false with no notice. A region already sent gives true and
// changes nothing.
QCoro::Task<bool> VisualCheckController::sendSingleSelectableRectToPrinter(int index) {
  if (index < 0 || index >= selectableRects.size())
    co_return false;
  // Copied, not referenced, because selectableRects can be replaced while the send is awaited.
  const QRectF rect = selectableRects[index].rect;
  Notice notice;
  const RegionSend send =
      co_await sendOneAcceptedRegion(*this, rect, sentRectKeys.contains(_getRectKey(rect)), notice);
  if (send != RegionSend::sent)
    co_return send == RegionSend::alreadyThere;
  // Local state follows the printer: the region is marked accepted only once the send succeeded.
  _setSelectableAcceptedState(index, true, true);
  finishNotice(notice, QStringLiteral("visualCheckSent"), true);
  co_return true;
}

// Sends all newly accepted regions inside the selection as one message, so they are accepted
// together or not at all. The candidates are gathered first, without any await, and nothing is
// marked accepted before the printer took the message.
QCoro::Task<bool> VisualCheckController::sendSelectionAcceptedRectsToPrinter(QRectF selection) {
  QList<int> collected;
  QList<std::array<int, 4>> payload;
  for (int position = 0; position < selectableRects.size(); ++position) {
    const SelectableRect &entry = selectableRects[position];
    // A region counts as selected by its centre, not by overlap. One spanning 0 to 20 in both
    // directions has its centre at (10, 10): a selection starting at 10 takes it, one ending at 10
    // doesn't.
    if (entry.isAccepted || !regionHalfOpenContains(selection, entry.rect.center()))
      continue;
    // The key is computed from the rectangle, so it can recognise a region even when its position
    // is not in the index set.
    if (sentAcceptedRectIndexes.contains(position) || sentRectKeys.contains(_getRectKey(entry.rect))) {
      _console(QStringLiteral("区域 ") + QString::number(position) +
               QStringLiteral(" 已经发送过，跳过重复发送"));
      continue;
    }
    if (_existsInPrinterAcceptedRects(entry.rect)) {
      sentAcceptedRectIndexes.insert(position);  // already on the printer as a drawn region
      continue;
    }
    collected.append(position);
    payload.append(_rectToPrinterPayload(entry.rect));
  }
  // Finding nothing new to send counts as success, with a notice that says so.
  if (collected.isEmpty()) {
    Notice done = startNotice(*this, QStringLiteral("visualCheckNoNewAcceptedRegionsToSend"));
    finishNotice(done, QStringLiteral("visualCheckNoNewAcceptedRegionsToSend"), true);
    co_return true;
  }
  Notice notice = startNotice(*this, QStringLiteral("sending"));
  bool ok = false;
  try {
    ok = co_await _sendTargetInfoQueued(
        targetInfoData("userAdhesionRects", regionPayloadJson(payload)), [] { return false; },
        kRegionSendLimitMs);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    finishNotice(notice, QStringLiteral("visualCheckSendFailed"), false);
    co_return false;
  }
  for (int position : std::as_const(collected)) {
    if (position >= selectableRects.size())
      continue;  // a new full result came in meanwhile
    selectableRects[position].isAccepted = true;
    if (!acceptedRectIndexes.contains(position))
      acceptedRectIndexes.append(position);
    sentAcceptedRectIndexes.insert(position);
    _markRectAsSent(selectableRects[position].rect);
  }
  // Emitted once after the whole batch, so listeners never see it half marked.
  emit changed();
  _console(QStringLiteral("已将 ") + QString::number(collected.size()) +
           QStringLiteral(" 个绿色区域标记为可接受并发送到打印机"));
  finishNotice(notice, QStringLiteral("visualCheckSent"), true);
  co_return true;
}

QCoro::Task<bool> VisualCheckController::addSelectionAsAcceptedRectToPrinter(QRectF rect) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
  // such as a rectangle dragged backwards.
  if (!(rect.width() > 0) || !(rect.height() > 0))
    co_return false;
  const bool alreadyThere = sentRectKeys.contains(_getRectKey(rect)) || _existsInPrinterAcceptedRects(rect);
  Notice notice;
  const RegionSend send = co_await sendOneAcceptedRegion(*this, rect, alreadyThere, notice);
  if (send != RegionSend::sent)
    co_return send == RegionSend::alreadyThere;
  // The size before appending is the new entry's position: with three regions present, the new one
  // gets index 3.
  const int index = int(userAdhesionRects.size());
  userAdhesionRects.append({index, rect, false, false, RectType::normal, std::nullopt});
  _markRectAsSent(rect);
  emit changed();
  _console(QStringLiteral("已添加并发送新的用户粘连矩形，索引: ") + QString::number(index) +
           QStringLiteral(", 坐标: ") + regionLogText(rect));
  finishNotice(notice, QStringLiteral("visualCheckSent"), true);
  co_return true;
}

// Withdraws one detected region by clearing the printer's user regions and then sending back those
// that stay. The region keeps its accepted mark until both steps have succeeded.
QCoro::Task<bool> VisualCheckController::removeSelectableAcceptedRegionFromPrinter(int index) {
  if (index < 0 || index >= selectableRects.size()) {
    Notice done = startNotice(*this, QStringLiteral("visualCheckNoItemsToDelete"));
    finishNotice(done, QStringLiteral("visualCheckNoItemsToDelete"), true);
    co_return true;
  }
  // Nothing to withdraw: success without a notice or a message.
  if (!selectableRects[index].isAccepted)
    co_return true;
  Notice notice = startNotice(*this, QStringLiteral("sending"));
  // Built before the first await, so the list sent back reflects the state at the time of the
  // request.
  const QList<std::array<int, 4>> remaining = _buildAcceptedRegionPayload({index});
  bool cleared = false;
  try {
    // The empty list is the clearing message. If it fails, nothing local has changed yet and the
    // call can simply be repeated.
    cleared = co_await _sendTargetInfoQueued(
        targetInfoData("userAdhesionRects", ordered_json::array()), [] { return false; }, kRegionSendLimitMs);
  } catch (...) {
    cleared = false;
  }
  if (!cleared) {
    finishNotice(notice, QStringLiteral("visualCheckSendFailed"), false);
    co_return false;
  }
  // When no region is left, the clearing message alone completes the withdrawal.
  if (!remaining.isEmpty()) {
    bool resent = false;
    try {
      resent = co_await _sendTargetInfoQueued(
          targetInfoData("userAdhesionRects", regionPayloadJson(remaining)), [] { return false; },
          kRegionSendLimitMs);
    } catch (...) {
      resent = false;
    }
    if (!resent) {
      // The printer now holds no user regions at all: nothing counts as sent, so the
      // operator can put each one back.
      sentAcceptedRectIndexes.clear();
      sentRectKeys.clear();
      finishNotice(notice, QStringLiteral("visualCheckSendFailed"), false);
      co_return false;
    }
  }
  // The mark has to go first: the sync below takes no index and works from the state it finds.
  _setSelectableAcceptedState(index, false);
  _syncSentAcceptedTrackingFromCurrentState();
  finishNotice(notice, QStringLiteral("visualCheckSent"), true);
  co_return true;
}

// Asks the printer for its manual boxes and returns them as a pair, user boxes first and
// skip-check boxes second, without changing the controller's own lists. Any failure, whether no
// reply, a bad code or an undecodable payload, is logged and comes back as nullopt.
QCoro::Task<std::optional<std::pair<QList<QRectF>, QList<QRectF>>>>
VisualCheckController::_fetchManualBoxesSnapshotOnly() {
  const auto reply = co_await sendVisualPassthrough(visual_passthrough_codec::encodeGetManualBoxes());
  if (!reply || reply->retCode() != 200 || reply->status() != 0) {
    const QString retCode = reply ? QString::number(reply->retCode()) : QStringLiteral("null");
    const QString status = reply ? QString::number(reply->status()) : QStringLiteral("null");
    _logPt(QStringLiteral("RX 手动框只读快照(0x0601)：无回复/不支持(retCode=") + retCode +
           QStringLiteral(" status=") + status + QStringLiteral(")"));
    co_return std::nullopt;
  }
  try {
    visual_passthrough_codec::ManualBoxes boxes =
        visual_passthrough_codec::decodeManualBoxes(reply->payload.toByteArray());
    co_return std::pair{std::move(boxes.userBoxes), std::move(boxes.noVerifyBoxes)};
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("RX 手动框只读快照(0x0601) 解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("_fetchManualBoxesSnapshotOnly 失败"), QString::fromUtf8(e.what()));
  }
  co_return std::nullopt;
}

// Withdraws drawn regions by position in userAdhesionRects. The positions are first cleaned, then
// translated into the printer's own positions through a snapshot, and only then sent. Local
// entries go last, after the printer agreed.
QCoro::Task<bool> VisualCheckController::sendUserCancelAdhesionRectsToPrinter(QList<int> positions) {
  positions.erase(std::remove_if(positions.begin(), positions.end(),
                                 [this](int p) { return p < 0 || p >= userAdhesionRects.size(); }),
                  positions.end());
  // Sorting is needed for the next step as well, since std::unique only drops neighbouring
  // duplicates. With five regions, {4, 1, 9, 4} loses 9, sorts to {4, 4, 1} and ends as {4, 1}.
  std::sort(positions.begin(), positions.end(), std::greater<>());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  if (positions.isEmpty()) {
    Notice done = startNotice(*this, QStringLiteral("visualCheckNoItemsToDelete"));
    finishNotice(done, QStringLiteral("visualCheckNoItemsToDelete"), true);
    co_return true;
  }
  Notice notice = startNotice(*this, QStringLiteral("sending"));
  // The printer's user list also holds the accepted detected regions, in its own
  // order: each withdrawn region is named by where the printer holds it.
  const QList<SelectableRect> wanted = [&] {
    QList<SelectableRect> out;
    for (int position : std::as_const(positions))
      out.append(userAdhesionRects[position]);
    return out;
  }();
  const auto snapshot = co_await _fetchManualBoxesSnapshotOnly();
  QList<int> printerPositions;
  if (snapshot) {
    for (const SelectableRect &entry : wanted) {
      for (int p = 0; p < snapshot->first.size(); ++p) {
        // A printer position is used at most once, so two equal rectangles find two different
        // boxes: if the printer holds them at 1 and 3, the first takes 1 and the second 3.
        if (!printerPositions.contains(p) && _isSameRect(snapshot->first[p], entry.rect)) {
          printerPositions.append(p);
          break;
        }
      }
    }
  }
  // All or nothing: if even one region can't be found on the printer, no withdrawal message is
  // sent.
  if (!snapshot || printerPositions.size() != wanted.size()) {
    finishNotice(notice, QStringLiteral("visualCheckSendFailed"), false);
    co_return false;
  }
  // Highest first, so {1, 3, 0} is sent as [3, 1, 0]. Removing entries in this order doesn't shift
  // the ones still to be removed.
  std::sort(printerPositions.begin(), printerPositions.end(), std::greater<>());
  ordered_json list = ordered_json::array();
  for (int p : std::as_const(printerPositions))
    list.push_back(p);
  bool ok = false;
  try {
    ok = co_await _sendTargetInfoQueued(
        targetInfoData("userCancelAdhesionRects", std::move(list)), [] { return false; }, kRegionSendLimitMs);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    finishNotice(notice, QStringLiteral("visualCheckSendFailed"), false);
    co_return false;
  }
  // The list may have changed while the messages were out: remove the same entries.
  QList<int> current;
  for (const SelectableRect &entry : wanted) {
    // Looked up by value in the list as it is now; an entry that has disappeared in the meantime
    // is left out.
    const auto it = std::find(userAdhesionRects.cbegin(), userAdhesionRects.cend(), entry);
    if (it != userAdhesionRects.cend())
      current.append(int(it - userAdhesionRects.cbegin()));
  }
  _removeUserAdhesionRectsAtPrinterIndexes(current);
  finishNotice(notice, QStringLiteral("visualCheckSent"), true);
  co_return true;
}

// Unlike the accepted regions, this makes no check for a region already sent. The payload is built
// from the local list plus the new rectangle, which joins that list only after the printer took
// it.
QCoro::Task<bool> VisualCheckController::addNoVerifyRectToPrinter(QRectF rect) {
  if (!(rect.width() > 0) || !(rect.height() > 0))
    co_return false;
  Notice notice = startNotice(*this, QStringLiteral("sending"));
  bool ok = false;
  try {
    ok = co_await _sendTargetInfoQueued(
        targetInfoData("noVerifyRects", regionPayloadJson(_buildNoVerifyPayload(std::nullopt, rect))),
        [] { return false; }, kRegionSendLimitMs);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    finishNotice(notice, QStringLiteral("visualCheckSendFailed"), false);
    co_return false;
  }
  noVerifyRects.append({int(noVerifyRects.size()), rect, false, false, RectType::noVerify, std::nullopt});
  emit changed();
  finishNotice(notice, QStringLiteral("visualCheckSent"), true);
  co_return true;
}

QCoro::Task<bool> VisualCheckController::removeNoVerifyRectAtOriginalPointFromPrinter(QPointF point) {
  int found = -1;
  // The loop stops at the first hit, so where regions overlap the one with the lowest position is
  // removed.
  for (int i = 0; i < noVerifyRects.size() && found < 0; ++i)
    if (regionHalfOpenContains(noVerifyRects[i].rect, point))
      found = i;
  if (found < 0) {
    Notice done = startNotice(*this, QStringLiteral("visualCheckNoItemsToDelete"));
    finishNotice(done, QStringLiteral("visualCheckNoItemsToDelete"), true);
    co_return true;
  }
  // Kept by value because the found position may be stale after the await. removeOne then looks
  // for an equal entry and does nothing if there is none.
  const SelectableRect removed = noVerifyRects[found];
  Notice notice = startNotice(*this, QStringLiteral("sending"));
  bool ok = false;
  try {
    ok = co_await _sendTargetInfoQueued(
        targetInfoData("noVerifyRects", regionPayloadJson(_buildNoVerifyPayload(found))),
        [] { return false; }, kRegionSendLimitMs);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    finishNotice(notice, QStringLiteral("visualCheckSendFailed"), false);
    co_return false;
  }
  noVerifyRects.removeOne(removed);
  emit changed();
  finishNotice(notice, QStringLiteral("visualCheckSent"), true);
  co_return true;
}

// Only the first step, clearing the user regions, decides whether the reset goes ahead. The
// skip-check regions and the OCR template each have their own try block, so an exception in one is
// logged and the next still runs. Local lists are emptied only after these steps.
QCoro::Task<> VisualCheckController::resetAdhesionRects() {
  Notice notice = startNotice(*this, QStringLiteral("visualCheckResetting"));
  try {
    bool timedOut = false;
    bool cleared = false;
    try {
      cleared = co_await _sendTargetInfoQueued(
          targetInfoData("userAdhesionRects", ordered_json::array()),
          [this, &timedOut] {
            _console(QStringLiteral("重置数据发送超时（5秒）"));
            timedOut = true;
            return false;
          },
          kResetSendLimitMs);
    } catch (const std::exception &e) {
      _console(QStringLiteral("重置数据发送异常: ") + QString::fromUtf8(e.what()));
      cleared = false;
    }
    if (!cleared) {
      finishNotice(
          notice, timedOut ? QStringLiteral("visualCheckResetTimedOut") : QStringLiteral("resetFail"), false);
      co_return;
    }
    try {
      co_await _sendTargetInfoQueued(
          targetInfoData("noVerifyRects", ordered_json::array()), [] { return false; }, kResetSendLimitMs);
    } catch (const std::exception &e) {
      _console(QStringLiteral("清空打印机不检测区域异常: ") + QString::fromUtf8(e.what()));
    }
    try {
      co_await clearOcrTemplate();
    } catch (const std::exception &e) {
      _console(QStringLiteral("清除 OCR 模板异常: ") + QString::fromUtf8(e.what()));
    }
    // Both kinds of sent tracking go together with the lists, so any region can be sent afresh
    // after a reset.
    sentAcceptedRectIndexes.clear();
    sentRectKeys.clear();
    _console(QStringLiteral("已清空已发送的矩形索引列表"));
    acceptedRectIndexes.clear();
    for (SelectableRect &entry : selectableRects)
      entry.isAccepted = false;
    userAdhesionRects.clear();
    noVerifyRects.clear();
    emit changed();
    finishNotice(notice, QStringLiteral("resetSuccessfully"), true);
  } catch (const std::exception &e) {
    _console(QStringLiteral("视觉重置打印机时出错: ") + QString::fromUtf8(e.what()));
    finishNotice(notice, QStringLiteral("resetFail"), false);
  }
}

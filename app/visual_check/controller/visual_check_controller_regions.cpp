// The region lists: their counts (failure texts, toolbar), the rect keys and sent
// marks, and the payloads the printer is sent.
#include "visual_check/visual_check_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

// Derives counts, sent marks and printer payloads from three lists: the selectable rects, the
// user's adhesion rects and the no-verify rects. Acceptance of a selectable rect is held twice, as
// its isAccepted flag, which the counts read, and as its position in acceptedRectIndexes, which
// the payloads read; _setSelectableAcceptedState changes both together. What has been sent is
// tracked by position and by a text key made from the rounded geometry. After user rects are
// removed, both sets of marks are rebuilt from the current lists.
QList<SelectableRect> VisualCheckController::acceptedSelectableRects() const {
  QList<SelectableRect> accepted;
  for (const SelectableRect &rect : selectableRects)
    if (rect.isAccepted)
      accepted.append(rect);
  return accepted;
}

int VisualCheckController::acceptedSelectableRectCount() const {
  return int(acceptedSelectableRects().size());
}

int VisualCheckController::normalAdhesionRectCount() const {
  return int(selectableRects.size()) - acceptedSelectableRectCount();
}

// The number in each pair is the position in the list, not the entry's own index field, which can
// differ after a removal.
QList<std::pair<int, SelectableRect>> VisualCheckController::activeUserAdhesionRectEntries() const {
  QList<std::pair<int, SelectableRect>> entries;
  for (int i = 0; i < userAdhesionRects.size(); ++i)
    entries.append({i, userAdhesionRects[i]});
  return entries;
}

QList<SelectableRect> VisualCheckController::activeUserAdhesionRects() const {
  return userAdhesionRects;
}

int VisualCheckController::activeUserAdhesionRectCount() const {
  return int(userAdhesionRects.size());
}

int VisualCheckController::acceptedRegionCount() const {
  return acceptedSelectableRectCount() + activeUserAdhesionRectCount();
}

namespace {

// A value on the 0.1 grid the rect keys use: k × 0.1 in doubles, k rounded half away
// from zero, so keys made on different paths of the same region agree.
double regionKeyStep(double v) {
  // For 0.32 the quotient 3.2 rounds to 3, and 3 × 0.1 gives 0.30000000000000004. The key carries
  // that long text, which does no harm as long as both sides go through this same step.
  return std::round(v / 0.1) * 0.1;
}

// The shortest decimal that reads back as the same double, ".0" after a whole number.
QString regionKeyNumber(double v) {
  std::array<char, 64> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  QString text = error == std::errc() ? QString::fromLatin1(buffer.data(), int(end - buffer.data()))
                                      : QString::number(v);
  // Only digits and a minus sign mean a whole number without a point: 20 becomes 20.0. A text in
  // exponent form, such as 1e+05, contains other characters and stays unchanged.
  const bool plain =
      std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == QLatin1Char('-'); });
  if (plain)
    text += QStringLiteral(".0");
  return text;
}

// Toward zero, kept inside int (a camera coordinate never comes near the ends).
int regionPrinterInt(double v) {
  // NaN would pass through the clamp, and converting it to int is undefined, so it is caught
  // first.
  if (!std::isfinite(v))
    return 0;
  const double t = std::trunc(v);
  return int(std::clamp(t, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

}  // namespace

std::array<int, 4> VisualCheckController::_rectToPrinterPayload(const QRectF &rect) {
  return {regionPrinterInt(rect.left()), regionPrinterInt(rect.top()),
          regionPrinterInt(rect.right() - rect.left()), regionPrinterInt(rect.bottom() - rect.top())};
}

QString VisualCheckController::_getRectKey(const QRectF &rect) {
  return QStringList{regionKeyNumber(regionKeyStep(rect.left())), regionKeyNumber(regionKeyStep(rect.top())),
                     regionKeyNumber(regionKeyStep(rect.right() - rect.left())),
                     regionKeyNumber(regionKeyStep(rect.bottom() - rect.top()))}
      .join(QLatin1Char(','));
}

// Compares position and size by tolerance instead of by key, so two rects on either side of a
// rounding step, such as 0.04 and 0.06, still match.
bool VisualCheckController::_isSameRect(const QRectF &a, const QRectF &b) {
  return std::abs(a.left() - b.left()) < 0.1 && std::abs(a.top() - b.top()) < 0.1 &&
         std::abs((a.right() - a.left()) - (b.right() - b.left())) < 0.1 &&
         std::abs((a.bottom() - a.top()) - (b.bottom() - b.top())) < 0.1;
}

void VisualCheckController::_markRectAsSent(const QRectF &rect) {
  const QString key = _getRectKey(rect);
  sentRectKeys.insert(key);
  _debug(QStringLiteral("标记矩形为已发送: ") + key);
}

void VisualCheckController::_unmarkRectAsSent(const QRectF &rect) {
  const QString key = _getRectKey(rect);
  sentRectKeys.remove(key);
  _debug(QStringLiteral("取消已发送矩形标记: ") + key);
}

bool VisualCheckController::_existsInPrinterAcceptedRects(const QRectF &rect) const {
  return std::any_of(userAdhesionRects.cbegin(), userAdhesionRects.cend(),
                     [&](const SelectableRect &entry) { return _isSameRect(entry.rect, rect); });
}

// Accepting without markAsSent leaves the sent marks untouched, while withdrawing acceptance
// always removes them. A position outside the list changes nothing and emits nothing.
void VisualCheckController::_setSelectableAcceptedState(int index, bool accepted, bool markAsSent) {
  if (index < 0 || index >= selectableRects.size())
    return;
  SelectableRect &entry = selectableRects[index];
  entry.isAccepted = accepted;
  if (accepted) {
    if (!acceptedRectIndexes.contains(index))
      acceptedRectIndexes.append(index);
    if (markAsSent) {
      sentAcceptedRectIndexes.insert(index);
      _markRectAsSent(entry.rect);
    }
  } else {
    acceptedRectIndexes.removeAll(index);
    sentAcceptedRectIndexes.remove(index);
    _unmarkRectAsSent(entry.rect);
  }
  emit changed();
}

// Treats everything accepted now as sent. Both sets are emptied first, so marks of rects that are
// gone do not survive.
void VisualCheckController::_syncSentAcceptedTrackingFromCurrentState() {
  sentAcceptedRectIndexes.clear();
  sentRectKeys.clear();
  for (int position : std::as_const(acceptedRectIndexes)) {
    if (position < 0 || position >= selectableRects.size())
      continue;
    sentAcceptedRectIndexes.insert(position);
    _markRectAsSent(selectableRects[position].rect);
  }
  for (const SelectableRect &entry : std::as_const(userAdhesionRects))
    _markRectAsSent(entry.rect);
}

// Selectable rects come first in order of acceptance, then the user's rects. The exclusion refers
// to positions in selectableRects and never drops a user rect.
QList<std::array<int, 4>> VisualCheckController::_buildAcceptedRegionPayload(
    const QSet<int> &excluded) const {
  QList<std::array<int, 4>> payload;
  for (int position : acceptedRectIndexes)
    if (position >= 0 && position < selectableRects.size() && !excluded.contains(position))
      payload.append(_rectToPrinterPayload(selectableRects[position].rect));
  for (const SelectableRect &entry : userAdhesionRects)
    payload.append(_rectToPrinterPayload(entry.rect));
  return payload;
}

// Builds the list as it would be after a removal or an addition, without touching noVerifyRects.
// An unset excludedIndex equals no position, so all rects are kept.
QList<std::array<int, 4>> VisualCheckController::_buildNoVerifyPayload(
    std::optional<int> excludedIndex, std::optional<QRectF> appendedRect) const {
  QList<std::array<int, 4>> payload;
  for (int i = 0; i < noVerifyRects.size(); ++i)
    if (i != excludedIndex)
      payload.append(_rectToPrinterPayload(noVerifyRects[i].rect));
  if (appendedRect)
    payload.append(_rectToPrinterPayload(*appendedRect));
  return payload;
}

void VisualCheckController::_removeUserAdhesionRectsAtPrinterIndexes(QList<int> positions) {
  positions.erase(std::remove_if(positions.begin(), positions.end(),
                                 [this](int p) { return p < 0 || p >= userAdhesionRects.size(); }),
                  positions.end());
  if (positions.isEmpty())
    return;
  std::sort(positions.begin(), positions.end(), std::greater<>());
  // unique drops only neighbouring duplicates, hence the sort before it. With 3, 1, 3 the list
  // becomes 3, 1; a second 3 would remove the rect that had moved into that place.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  // Highest first, so every position still to go stays valid; index fields stay.
  for (int position : std::as_const(positions))
    userAdhesionRects.removeAt(position);
  _syncSentAcceptedTrackingFromCurrentState();
  emit changed();
}

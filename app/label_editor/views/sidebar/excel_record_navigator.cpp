/*
 * Draws a record bar over a DataLinker and turns clicks and typed numbers into gotoRecord() calls.
 * Every move passes through go(), which then reports to the owner's callback. The bar keeps no
 * record index of its own: refresh() rereads the linker after each changed signal and sets the
 * number, total, visibility and button states from it. Indexes in the linker start at 0, while the
 * number shown to the user starts at 1.
 */
#include "label_editor/views/sidebar/excel_record_navigator.h"

#include "label_editor/editor/data_linker.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/ui_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

RecordNavButton::RecordNavButton(Kind kind, std::function<void()> action, QWidget *parent)
    : QWidget(parent), _kind(kind), _action(std::move(action)) {
  setFixedSize(Size, Size);
  setCursor(Qt::PointingHandCursor);
}

void RecordNavButton::setNavEnabled(bool on) {
  // refresh() calls this after each notification, so an unchanged state must not cause another
  // repaint.
  if (on != _enabled) {
    _enabled = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
}

void RecordNavButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(_enabled ? QColor(0xE6, 0xE6, 0xE6) : QColor::fromRgba(ui_widgets::colors::iconDisabled), 1.6);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  // Centres the icon: (24 - 16) / 2 = 4, so it spans 4 to 20 with its middle at 12. A back chevron
  // then has its tip at 9 and its tail at 13.5; a forward one has 15 and 10.5.
  const QRectF icon((Size - IconSize) / 2.0, (Size - IconSize) / 2.0, IconSize, IconSize);
  const bool back = _kind == Kind::first || _kind == Kind::previous;
  const qreal cy = icon.center().y();
  const qreal tipX = back ? icon.left() + 5 : icon.right() - 5;
  const qreal tailX = back ? tipX + 4.5 : tipX - 4.5;
  QPainterPath chevron;
  chevron.moveTo(tailX, cy - 4.5);
  chevron.lineTo(tipX, cy);
  chevron.lineTo(tailX, cy + 4.5);
  p.drawPath(chevron);
  if (_kind == Kind::first || _kind == Kind::last) {
    // The bar stands 2 beyond the tip, at x = 7 for first and x = 17 for last.
    const qreal barX = back ? tipX - 2 : tipX + 2;
    p.drawLine(QPointF(barX, cy - 5), QPointF(barX, cy + 5));
  }
}

void RecordNavButton::mousePressEvent(QMouseEvent *event) {
  event->accept();  // the release comes back here, not to a dialog under the bar
}

void RecordNavButton::mouseReleaseEvent(QMouseEvent *event) {
  // Acts on release, so dragging off the button before letting go cancels the click.
  if (_enabled && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      _action)
    _action();
}

// Accepts one whole integer with an optional sign after trimming, so " 12 " gives 12, while "",
// "1.5" and "3 4" give nothing. No check against the record total is made here.
std::optional<qint64> ExcelRecordNavigator::readRecordNumber(const QString &text) {
  static const QRegularExpression integer(QStringLiteral("\\A[+-]?\\d+\\z"));
  const QString trimmed = text.trimmed();
  if (!integer.match(trimmed).hasMatch())
    return std::nullopt;
  bool ok = false;
  const qlonglong value = trimmed.toLongLong(&ok);
  if (!ok)
    return std::nullopt;  // beyond 64 bits
  return value;
}

ExcelRecordNavigator::ExcelRecordNavigator(DataLinker &dataLinker, std::function<void()> onRecordChanged,
                                           QWidget *parent)
    : QWidget(parent), _dl(&dataLinker), _onRecordChanged(std::move(onRecordChanged)) {
  setObjectName(QStringLiteral("ExcelRecordNavigator"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _row = new QWidget();
  _row->setFixedHeight(TopGap + RowHeight);
  auto *row = new QHBoxLayout(_row);
  row->setContentsMargins(0, TopGap, 0, 0);
  row->setSpacing(4);
  column->addWidget(_row);

  // The buttons read the linker when clicked, not when built. They need no null check of their own
  // because go() makes it before running the inner lambda.
  _first = new RecordNavButton(RecordNavButton::Kind::first, [this] { go([this] { _dl->gotoRecord(0); }); });
  _previous = new RecordNavButton(RecordNavButton::Kind::previous,
                                  [this] { go([this] { _dl->gotoRecord(_dl->currentRecordIndex - 1); }); });
  _field = new QLineEdit();
  _field->setFixedSize(FieldWidth, RowHeight);
  _field->setAlignment(Qt::AlignCenter);
  _field->setFont(ui_widgets::uiFont(12));
  _field->setStyleSheet(QStringLiteral(
      "QLineEdit { background: #3A3938; color: #F2F2F2; border: 1px solid #5C5B5A; border-radius: 4px;"
      " padding: 0 2px; }"));
  // Every character other than a digit is dropped as it is typed.
  _field->setValidator(new ui_widgets::FilterValidator(_field, {[](const QString &, const QString &next) {
                                                         // Filters the whole proposed text, so a paste is
                                                         // covered as well: "1a2" becomes "12" and "-3"
                                                         // becomes "3".
                                                         QString digits;
                                                         for (const QChar c : next)
                                                           if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                                             digits += c;
                                                         return digits;
                                                       }}));
  _field->installEventFilter(this);
  connect(_field, &QLineEdit::returnPressed, this, [this] { commit(); });
  _total = new QLabel();
  _total->setFont(ui_widgets::uiFont(12));
  _total->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
  _next = new RecordNavButton(RecordNavButton::Kind::next,
                              [this] { go([this] { _dl->gotoRecord(_dl->currentRecordIndex + 1); }); });
  _last = new RecordNavButton(RecordNavButton::Kind::last,
                              [this] { go([this] { _dl->gotoRecord(total() - 1); }); });
  row->addWidget(_first);
  row->addWidget(_previous);
  row->addWidget(_field);
  row->addWidget(_total);
  row->addWidget(_next);
  row->addWidget(_last);
  row->addStretch(1);

  connect(_dl, &DataLinker::changed, this, &ExcelRecordNavigator::refresh);
  // Sets the initial state; it has to come last because refresh() uses the row, field, label and
  // all four buttons.
  refresh();
}

ExcelRecordNavigator::~ExcelRecordNavigator() {
  // The field is a child that the QWidget base deletes only after this body has run, so it is
  // detached first and its late events no longer come here.
  if (_field)
    _field->removeEventFilter(this);
}

int ExcelRecordNavigator::total() const {
  return _dl ? _dl->excelRecordTotal() : 0;
}

// Clamps for display only: with 5 records, index -1 shows 1 and index 9 shows 5. A vanished linker
// gives a total of 0 and returns early, before _dl is dereferenced.
int ExcelRecordNavigator::shownNumber() const {
  const int n = total();
  return n < 1 ? 1 : std::clamp(_dl->currentRecordIndex + 1, 1, n);
}

void ExcelRecordNavigator::refresh() {
  const int n = total();
  const bool shown = _dl && !_dl->sharedExcelFilePath.isEmpty() && n >= 1;
  _row->setVisible(shown);
  setFixedHeight(shown ? TopGap + RowHeight : 0);
  if (!shown)
    return;
  const int index = _dl->currentRecordIndex;
  const QString number = QString::number(shownNumber());
  // A focused field is left alone so that a notification can't overwrite a half-typed number.
  if (!_field->hasFocus() && _field->text() != number) {
    // After the frame, and only while nobody has started typing.
    QTimer::singleShot(0, this, [this] {
      // Focus or the linker may have changed before the timer fires, so both are checked again and
      // the number is computed afresh.
      if (_field->hasFocus() || !_dl)
        return;
      _field->setText(QString::number(shownNumber()));
    });
  }
  _total->setText(QStringLiteral("/ ") + QString::number(n));
  // With 5 records, index 0 disables first and previous, and index 4 disables next and last. A
  // single record disables all four.
  _first->setNavEnabled(index > 0);
  _previous->setNavEnabled(index > 0);
  _next->setNavEnabled(index < n - 1);
  _last->setNavEnabled(index < n - 1);
}

void ExcelRecordNavigator::go(const std::function<void()> &move) {
  if (!_dl)
    return;
  // The move comes first, so the callback runs with the linker already asked for the new record.
  move();
  if (_onRecordChanged)
    _onRecordChanged();
}

void ExcelRecordNavigator::commit() {
  if (!_dl || total() <= 0)
    return;
  const std::optional<qint64> n = readRecordNumber(_field->text());
  if (n) {
    // The typed number is 64 bits wide but gotoRecord() gets an int, so it is limited before the
    // cast instead of wrapping. Typing 7 requests index 6; typing 0 requests -1.
    const qint64 index =
        std::clamp<qint64>(*n - 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    go([this, index] { _dl->gotoRecord(int(index)); });
  }
  // Rewrites the field from the linker's index, also after unreadable text, so the field shows
  // where the linker stands and not what was typed.
  _field->setText(QString::number(_dl->currentRecordIndex + 1));
}

bool ExcelRecordNavigator::eventFilter(QObject *watched, QEvent *event) {
  // The event is only observed, then passed on, so the field still does its own focus handling.
  if (watched == _field && event->type() == QEvent::FocusOut)
    commit();
  return QWidget::eventFilter(watched, event);
}

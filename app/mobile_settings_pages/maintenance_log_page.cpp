/*
 * Shows the controller's maintenance log as a timeline of rows, with an overlay for one record's
 * details. The page draws itself from the log the controller already holds, starts one reload
 * after it is first shown, and draws again whenever the controller signals a change. Each pass
 * removes duplicates from the records and makes one row per remaining record. A tap on a row with
 * an annotation reaches the page through the row's signal, and the page then lays the details over
 * itself. The overlay is not part of the page's layout and follows the page's size through an
 * event filter.
 */
#include "mobile_settings_pages/maintenance_log_page.h"

#include "mobile_settings_pages/maintenance_widgets.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_log_dedup.h"
#include "maintenance/maintenance_phone_texts.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/layout_clear.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using nlohmann::ordered_json;

QString logTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

QString performedText(const maintenance_phone::LogRow &row) {
  return logTr("performed") + QStringLiteral(": ") + row.operatorName;
}

QString completedText(const maintenance_phone::LogRow &row) {
  return logTr("completed") + QStringLiteral(": ") + maintenance_phone::logDateTime(row.lastResetDate);
}

QStringList labelTexts(const QList<QLabel *> &labels) {
  QStringList texts;
  for (const QLabel *label : labels) {
    texts << label->text();
  }
  return texts;
}

// Shared by the row's left margin and its painting. The text starts at 34 + 8 = 42, while the
// marker is centred at 34 / 2 + 6 = 23 with a radius of 6, so it spans 17 to 29 and stays clear of
// the text. Change the numbers together.
constexpr int kMarkerColumn = 34;

}  // namespace

// --- a row ---------------------------------------------------------------------

MaintenanceLogRow::MaintenanceLogRow(ordered_json entry, bool last, QWidget *parent)
    : QWidget(parent), _entry(std::move(entry)), _last(last) {
  setObjectName(QStringLiteral("maintenanceLogRow"));
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent ? parent : this);
  // Parses _entry rather than the parameter, which was moved into it above.
  const maintenance_phone::LogRow row = maintenance_phone::logRow(_entry);
  _blue = row.blueMarker();
  // The annotation alone decides whether the row can be opened: the same flag adds the arrow, sets
  // the hand cursor and lets mouseReleaseEvent() emit tapped().
  _opens = !row.annotation.isEmpty();
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(int(units.w(kMarkerColumn + 8)), int(units.h(8)), int(units.w(14)),
                             int(units.h(10)));
  auto *texts = new QVBoxLayout;
  texts->setSpacing(int(units.h(3)));
  const QString task = logTr("task") + QStringLiteral(": ") + row.taskName;
  const QString style = QStringLiteral("color: #4B5563; font-size: %1px;").arg(int(units.sp(12)));
  for (const QString &text :
       {row.known ? task : logTr("unknownTask"), performedText(row), completedText(row)}) {
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);  // operator names come from the printer
    // The first label is the row's heading: _lines is still empty on the first pass, so it gets
    // the bold style, and the two after it get the grey one. The label must therefore be appended
    // after its style is chosen.
    label->setStyleSheet(
        _lines.isEmpty()
            ? QStringLiteral("color: #111827; font-size: %1px; font-weight: 600;").arg(int(units.sp(14)))
            : style);
    texts->addWidget(label);
    _lines << label;
  }
  layout->addLayout(texts, 1);
  if (_opens) {
    auto *arrow = new QLabel(QStringLiteral("›"), this);
    arrow->setObjectName(QStringLiteral("maintenanceLogArrow"));
    arrow->setStyleSheet(QStringLiteral("color: #9CA3AF; font-size: %1px;").arg(int(units.sp(22))));
    layout->addWidget(arrow);
    setCursor(Qt::PointingHandCursor);
  }
}

QStringList MaintenanceLogRow::lines() const {
  return labelTexts(_lines);
}

void MaintenanceLogRow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  const qreal centre = units.w(kMarkerColumn / 2.0 + 6);
  const qreal radius = units.w(6);
  const qreal top = units.h(14);
  // The connecting line runs from the marker's lower edge to the bottom of this row, so the last
  // row, with nothing below it, draws none.
  if (!_last) {
    painter.setPen(QPen(maintenance_widgets::kDividerGrey, 2));
    painter.drawLine(QPointF(centre, top + radius), QPointF(centre, height()));
  }
  // Drops the pen left from the connecting line, which would otherwise outline the marker in grey.
  painter.setPen(Qt::NoPen);
  painter.setBrush(_blue ? maintenance_widgets::kMarkerBlue : maintenance_widgets::kHealthyGreen);
  painter.drawEllipse(QPointF(centre, top), radius, radius);
}

void MaintenanceLogRow::mouseReleaseEvent(QMouseEvent *event) {
  QWidget::mouseReleaseEvent(event);
  // A press that is dragged off the row before release does not count as a tap.
  if (_opens && rect().contains(event->position().toPoint())) {
    emit tapped();
  }
}

// --- the details ---------------------------------------------------------------

MaintenanceLogDetails::MaintenanceLogDetails(const ordered_json &entry, QWidget *over) : QWidget(over) {
  setObjectName(QStringLiteral("maintenanceLogDetails"));
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(over);
  const maintenance_phone::LogRow row = maintenance_phone::logRow(entry);
  _card = new QWidget(this);
  _card->setObjectName(QStringLiteral("maintenanceLogCard"));
  _card->setAttribute(Qt::WA_StyledBackground);
  _card->setStyleSheet(QStringLiteral("#maintenanceLogCard { background: #FFFFFF; border-radius: %1px; } "
                                      "QLabel { color: #374151; font-size: %2px; background: transparent; }")
                           .arg(int(units.r(12)))
                           .arg(int(units.sp(13))));
  auto *column = new QVBoxLayout(_card);
  column->setContentsMargins(int(units.w(16)), int(units.h(10)), int(units.w(16)), int(units.h(18)));
  column->setSpacing(int(units.h(8)));
  auto *titleRow = new QHBoxLayout;
  // Balances the close button, which has the same width of 28 on the right, so that the centred
  // title sits in the middle of the card.
  titleRow->addSpacing(int(units.w(28)));
  auto *title = new QLabel(row.known ? row.taskName : logTr("unknownTask"), _card);
  title->setObjectName(QStringLiteral("maintenanceLogDetailsTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(
      QStringLiteral("color: #111827; font-size: %1px; font-weight: 700;").arg(int(units.sp(16))));
  titleRow->addWidget(title, 1);
  auto *close = new QPushButton(QStringLiteral("✕"), _card);
  close->setObjectName(QStringLiteral("maintenanceLogDetailsClose"));
  close->setFlat(true);
  close->setFixedWidth(int(units.w(28)));
  close->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #6B7280; font-size: %1px; }")
                           .arg(int(units.sp(16))));
  // Deletion is deferred because the button is a child of this overlay and is still emitting its
  // signal. The page's QPointer becomes null once the overlay is gone.
  connect(close, &QPushButton::clicked, this, &QWidget::deleteLater);
  _close = close;
  titleRow->addWidget(close);
  column->addLayout(titleRow);
  column->addWidget(maintenance_widgets::divider(_card));
  // Puts the caption and its value in one label, split by a line break, so lines() returns one
  // string per field. The shared object name is how lines() finds these labels and leaves out the
  // title.
  auto add = [&](const char *key, const QString &value) {
    auto *label = new QLabel(logTr(key) + QStringLiteral(":") + QLatin1Char('\n') + value, _card);
    label->setObjectName(QStringLiteral("maintenanceLogDetailsLine"));
    // Keeps text from the record literal; by default QLabel would render something like <b> in an
    // annotation as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    column->addWidget(label);
  };
  add("performed", row.operatorName);
  add("completed", maintenance_phone::logDateTime(row.lastResetDate));
  if (!row.contactInfo.isEmpty()) {
    add("contactInfo", row.contactInfo);
  }
  if (!row.annotation.isEmpty()) {
    add("annotation", row.annotation);
  }
  // The overlay is in no layout, so it watches its parent for size changes and covers it by hand.
  over->installEventFilter(this);
  setGeometry(over->rect());
  const int width = int(units.w(310));
  // The width is fixed before adjustSize(), since the height of the wrapped labels depends on it,
  // and the card is centred once its height is known. With a parent 360 wide and a card 310 wide,
  // the left edge lands at (360 - 310) / 2 = 25.
  _card->setFixedWidth(width);
  _card->adjustSize();
  _card->move((over->width() - width) / 2, (over->height() - _card->height()) / 2);
  // A child created after its parent became visible stays hidden until it is shown, and raise()
  // puts it above the rows.
  show();
  raise();
}

QStringList MaintenanceLogDetails::lines() const {
  QStringList texts;
  for (QLabel *label : _card->findChildren<QLabel *>(QStringLiteral("maintenanceLogDetailsLine"))) {
    texts << label->text();
  }
  return texts;
}

void MaintenanceLogDetails::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Dims the page behind the card with black at an alpha of 110 out of 255, about 43 percent.
  painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void MaintenanceLogDetails::mousePressEvent(QMouseEvent *event) {
  // Presses on the card's labels also arrive here, because labels pass them up, so the card's area
  // has to be ruled out. Returning without the base call leaves the event accepted, and the page
  // below does not receive the press that closes the overlay.
  if (!_card->geometry().contains(event->position().toPoint())) {
    deleteLater();
    return;
  }
  QWidget::mousePressEvent(event);
}

bool MaintenanceLogDetails::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    // The parent already has its new size when the resize event is sent. The card is centred again
    // but keeps its width, and the event goes on to the parent as usual.
    setGeometry(parentWidget()->rect());
    _card->move((width() - _card->width()) / 2, (height() - _card->height()) / 2);
  }
  return QWidget::eventFilter(watched, event);
}

// --- the page ------------------------------------------------------------------

MaintenanceLogPage::MaintenanceLogPage(QWidget *parent)
    : QWidget(parent), _controller(MaintenanceController::registered()) {
  setObjectName(QStringLiteral("maintenanceLogPage"));
  // A QWidget subclass does not paint a style sheet background by itself without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#maintenanceLogPage { background: #FFFFFF; } QLabel { background: transparent; }"));
  if (_controller) {
    connect(_controller, &MaintenanceController::changed, this, &MaintenanceLogPage::rebuild);
  }
  rebuild();
}

void MaintenanceLogPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (_reloaded) {
    return;
  }
  // A show event comes each time the page is shown again, so the flag limits the automatic reload
  // to the first one.
  _reloaded = true;
  // After the first frame, without waiting and without a progress display; the
  // reloaded records show at the next rebuild.
  QPointer<MaintenanceController> controller = _controller;
  core::clock().callAfter(0, this, [controller] {
    if (!controller) {
      return;
    }
    // The controller is passed as a parameter because a coroutine keeps its parameters in its own
    // frame, whereas a capture would be lost with the lambda object. The QPointer reads null if
    // the controller has been destroyed by then.
    auto reload = [](QPointer<MaintenanceController> controller) -> QCoro::Task<> {
      if (!controller) {
        co_return;
      }
      auto reading = controller->retrieveMaintenanceLog();
      co_await std::move(reading);
    };
    printer_hooks::runDetached(reload(controller), QStringLiteral("MaintenanceLogPage.reload"));
  });
}

void MaintenanceLogPage::rebuild() {
  // A widget can hold one layout at a time, so the old one has to be deleted before the new
  // QVBoxLayout is installed.
  if (layout()) {
    ui_widgets::clearLayout(layout());
    delete layout();
  }
  _rows.clear();
  // emptyShown() tests _empty for null, so it must not keep a label from an earlier pass when
  // there are records to show now.
  _name = _count = _empty = nullptr;
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(maintenance_widgets::appBar(this, logTr("maintenanceLog")));

  // Stays an empty array when there is no controller, the log is not an object or it has no "log"
  // key; the page then counts 0 records and shows the empty text.
  ordered_json list = ordered_json::array();
  if (_controller && _controller->maintenanceLog().is_object()) {
    const auto it = _controller->maintenanceLog().find("log");
    if (it != _controller->maintenanceLog().end()) {
      list = maintenance_log_dedup::dedupMaintenanceLogs(*it);
    }
  }
  auto *header = new QWidget(this);
  auto *headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(int(units.w(16)), int(units.h(10)), int(units.w(16)), int(units.h(10)));
  QString printerName;
  const auto name = globals::currentMobilePrinter.is_object() ? globals::currentMobilePrinter.find("name")
                                                              : globals::currentMobilePrinter.end();
  // The type is checked before reading, because get<std::string>() throws on a value that is not a
  // string. A missing or unsuitable name leaves printerName empty, and the header is still built.
  if (globals::currentMobilePrinter.is_object() && name != globals::currentMobilePrinter.end() &&
      name->is_string()) {
    printerName = QString::fromStdString(name->get<std::string>());
  }
  const QString headerStyle = QStringLiteral("color: #374151; font-size: %1px;").arg(int(units.sp(13)));
  _name = new QLabel(header);
  _name->setObjectName(QStringLiteral("maintenanceLogPrinter"));
  _name->setTextFormat(Qt::PlainText);
  _name->setStyleSheet(headerStyle);
  const int nameWidth = int(ui_widgets::DesignUnits::of(this).root().width() * 0.6);
  const QString full =
      i18n::tr(QStringLiteral("logForPrinter"), {{QStringLiteral("printerName"), printerName}});
  // The label shows a version cut to 60 percent of the root width, so the whole text is kept in a
  // property, from which headerName() reads it.
  _name->setProperty("fullText", full);
  _name->setText(_name->fontMetrics().elidedText(full, Qt::ElideRight, nameWidth));
  _name->setMaximumWidth(nameWidth);
  headerRow->addWidget(_name);
  headerRow->addStretch(1);
  _count = new QLabel(
      i18n::tr(QStringLiteral("logsRecorded"), {{QStringLiteral("count"), QString::number(list.size())}}),
      header);
  _count->setObjectName(QStringLiteral("maintenanceLogCount"));
  _count->setStyleSheet(headerStyle);
  headerRow->addWidget(_count);
  outer->addWidget(header);
  outer->addWidget(maintenance_widgets::divider(this));

  if (list.empty()) {
    _empty = new QLabel(logTr("noMaintenanceLog"), this);
    _empty->setObjectName(QStringLiteral("maintenanceLogEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #9CA3AF; font-size: %1px;").arg(int(units.sp(14))));
    outer->addWidget(_empty, 1);
    return;
  }
  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(maintenance_widgets::kThinScrollBar);
  auto *body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("maintenanceLogBody"));
  body->setStyleSheet(QStringLiteral("#maintenanceLogBody { background: #FFFFFF; }"));
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, int(units.h(6)), 0, int(units.h(12)));
  column->setSpacing(0);
  for (size_t i = 0; i < list.size(); ++i) {
    auto *row = new MaintenanceLogRow(list[i], i + 1 == list.size(), body);
    // The handler needs its own copy of the record, since list is local to this call and gone by
    // the time a row is tapped.
    const ordered_json entry = list[i];
    connect(row, &MaintenanceLogRow::tapped, this, [this, entry] { _showLogDetails(entry); });
    column->addWidget(row);
    _rows << row;
  }
  column->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
}

void MaintenanceLogPage::_showLogDetails(const ordered_json &entry) {
  // Replaces details that are still open, so they do not pile up. If the user has closed them
  // already, the QPointer is null and there is nothing to remove.
  if (_details) {
    _details->deleteLater();
  }
  _details = new MaintenanceLogDetails(entry, this);
}

QString MaintenanceLogPage::headerName() const {
  return _name ? _name->property("fullText").toString() : QString();
}

QString MaintenanceLogPage::headerCount() const {
  return _count ? _count->text() : QString();
}

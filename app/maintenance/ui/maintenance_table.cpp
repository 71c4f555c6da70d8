/*
 * Draws a maintenance table as a card and fills it with one row widget per task. rebuild() reads
 * the tasks from the controller, gives the rows their own copies and sizes the card, while the
 * footer count is read from the controller at each paint and can be newer than the rows. Header
 * and rows line up because both take their boxes from tableColumns. A press on a row's details box
 * travels up through detailsPressed, and the highlight colour travels down from the table to its
 * rows.
 */
#include "maintenance/ui/maintenance_table.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_details.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "printers/printers_controller.h"
#include "shell/widgets/clock_animation.h"
#include "shell/widgets/control_areas.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/whole_text.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace maintenance_ui {

namespace {

constexpr QRgb kTableCardBack = 0xFF2A2A2A;
constexpr QRgb kTableHeaderBack = 0xFF333333;
constexpr QRgb kTableText = 0xFFE0E0E0;
constexpr QRgb kTableHighlight = 0xFF4A4A4A;

// Relative widths of the columns.
constexpr std::array<qreal, 8> kTableColumnWeights = {2.4, 0.3, 1.7, 1.3, 1.3, 1.3, 1.4, 0.9};

// One translation key per column, in the order of kTableColumnWeights; the null key keeps the
// spacer column's place in the list.
const char *const kTableHeaderKeys[] = {"maintenanceName",
                                        nullptr,
                                        "routineRemainingLifeSpan",
                                        "PrintedLength",
                                        "RemainingMaintenanceLength",
                                        "TotalPrintLength",
                                        "upToLastMaintenance",
                                        "Actions"};

PrintersController *tablePrintersList() {
  return core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
}

// Pads the text by 6 px at each side, which headerTitleFits repeats when it measures. A line count
// above 1 only switches from eliding to word wrap.
void drawTableCell(QPainter &painter, const QRectF &box, const QString &text, Qt::Alignment align,
                   int lines = 1) {
  if (text.isEmpty()) {
    return;
  }
  const QRectF inner = box.adjusted(6, 0, -6, 0);
  if (lines > 1) {
    painter.drawText(inner, int(align | Qt::AlignVCenter | Qt::TextWordWrap), text);
    return;
  }
  const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(inner.width()));
  painter.drawText(inner, int(align | Qt::AlignVCenter), shown);
}

}  // namespace

// The shortest form drops a whole number's decimals, so 7 comes out as "7" and gets ".0" added;
// infinity and NaN have no point either and are left alone.
QString formatFigure(double value) {
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1String("inf")) &&
      !text.contains(QLatin1String("nan"))) {
    text += QStringLiteral(".0");
  }
  return text;
}

// The test for parts has to come first, as first() needs a non-empty list. An alarm in a second
// part does not count, matching what the row shows.
int alertCount(const QList<Task> &tasks) {
  return int(std::count_if(tasks.begin(), tasks.end(),
                           [](const Task &t) { return !t.parts.isEmpty() && t.parts.first().isAlarm(); }));
}

QString alertFooterText(int count) {
  return maintenance_details::alertCountText(count);
}

void fillScrollViewport(QScrollArea *scroll, QRgb colour) {
  QPalette palette = scroll->viewport()->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(colour));
  scroll->viewport()->setPalette(palette);
  scroll->viewport()->setAutoFillBackground(true);
}

QScrollArea *columnScrollArea(QWidget *parent, QRgb colour) {
  auto *scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  fillScrollViewport(scroll, colour);
  return scroll;
}

// Shares the width, less 10 px at each edge, by weight. The weights add up to 10.6, so a width of
// 1080 leaves 1060: the title runs from 10 to 250, the spacer to 280 and the last box ends at
// 1070. The boxes have no height; callers add it.
QList<QRectF> tableColumns(qreal width) {
  qreal total = 0;
  for (qreal w : kTableColumnWeights) {
    total += w;
  }
  QList<QRectF> boxes;
  qreal x = 10;
  const qreal usable = std::max<qreal>(0, width - 20);
  for (qreal w : kTableColumnWeights) {
    const qreal span = usable * w / total;
    boxes.append(QRectF(x, 0, span, 0));
    x += span;
  }
  return boxes;
}

// The texts are built anew at each paint, so a repaint is enough to follow the printer list or the
// time interval setting, without rebuilding the row.
MaintenanceInfo::MaintenanceInfo(Task task, int index, MaintenanceController &controller, QWidget *parent)
    : QWidget(parent), _task(std::move(task)), _index(index), _controller(&controller) {
  setFixedHeight(Height);
  if (auto *pc = tablePrintersList()) {
    connect(pc, &PrintersController::changed, this, qOverload<>(&QWidget::update));
  }
  if (_controller) {
    connect(_controller, &MaintenanceController::isTimeIntervalEnabledChanged, this,
            qOverload<>(&QWidget::update));
  }
}

// Gives seven texts for eight columns, as the spacer has none: text 0 goes to column 0, and from
// text 1 on, text k goes to column k + 1. With time intervals off the days text is an empty string
// rather than left out, so the last index does not shift.
QStringList MaintenanceInfo::cellTexts() const {
  if (_task.parts.isEmpty()) {
    return {};
  }
  const Part &part = _task.parts.first();
  const QString meter = QLatin1Char(' ') + i18n::tr(QStringLiteral("meter"));
  const bool withDays = _controller && _controller->isTimeIntervalEnabled();
  return {
      task_type::description(_task.taskType),
      part.isAlarm() ? QStringLiteral("0.0")
                     : formatFigure(part.remainingLifePercentage()) + QLatin1Char('%'),
      formatFigure(part.currentPrintLengthUser()) + meter,
      formatFigure(part.remainingPrintLength()) + meter,
      formatFigure(part.totalPrinterLength()) + meter,
      withDays ? formatFigure(part.remainingPrintDate()) + QLatin1Char(' ') + i18n::tr(QStringLiteral("day"))
               : QString(),
      QStringLiteral("···"),
  };
}

// An alarm fills the ring although its text reads "0.0". Otherwise 37.5 % gives 0.375, and the
// clamp covers percentages outside 0 to 100.
qreal MaintenanceInfo::gaugeFill() const {
  if (_task.parts.isEmpty()) {
    return 0;
  }
  const Part &part = _task.parts.first();
  return part.isAlarm() ? 1.0 : std::clamp(part.remainingLifePercentage() / 100.0, 0.0, 1.0);
}

QColor MaintenanceInfo::gaugeColor() const {
  const bool alarm = !_task.parts.isEmpty() && _task.parts.first().isAlarm();
  return QColor::fromRgba(alarm ? AlarmOrange : GaugeBlue);
}

bool MaintenanceInfo::showsHighlight() const {
  const PrintersController *pc = tablePrintersList();
  return pc && pc->pressIndex == _index;
}

// The colour is stored even when the row does not show it, since pressIndex may reach this row
// later; skipping update() then saves a repaint.
void MaintenanceInfo::setHighlight(QColor colour) {
  _highlight = colour;
  if (showsHighlight()) {
    update();
  }
}

// Drawing, hit test and control area share this box. At width 1080 the actions column runs from
// 980 to 1070, so the box spans 1007 to 1043.
QRectF MaintenanceInfo::detailsBox() const {
  const QRectF column = tableColumns(width()).at(7);
  return QRectF(column.center().x() - 18, (Height - 26) / 2.0, 36, 26);
}

void MaintenanceInfo::pressDetails() {
  if (!_task.parts.isEmpty()) {
    emit detailsPressed(_task, _index);
  }
}

// The painted "..." is the row's control.
void MaintenanceInfo::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  ui_widgets::setControlAreas(
      this, _task.parts.isEmpty() ? QList<QRect>() : QList<QRect>{detailsBox().toAlignedRect()});
}

// A press on the box ends here; any other goes to QWidget, which ignores the event so that it can
// reach the parent.
void MaintenanceInfo::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && detailsBox().contains(event->position())) {
    pressDetails();
    return;
  }
  QWidget::mousePressEvent(event);
}

void MaintenanceInfo::paintEvent(QPaintEvent *) {
  const QStringList cells = cellTexts();
  if (cells.isEmpty()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (showsHighlight() && _highlight.alpha() > 0) {
    painter.fillRect(rect(), _highlight);
  }
  painter.setFont(ui_widgets::uiFont(13));
  painter.setPen(QColor::fromRgba(kTableText));
  const QList<QRectF> columns = tableColumns(width());
  auto cell = [&](int column) { return QRectF(columns[column].left(), 0, columns[column].width(), Height); };
  const Qt::Alignment titleAlign = _task.isPreventative ? Qt::AlignLeft : Qt::AlignHCenter;
  // The task's name whole: on two smaller lines when one does not hold it.
  ui_widgets::drawText(painter,
                       ui_widgets::wholeTextIn(cells[0], cell(0).adjusted(6, 0, -6, 0), painter.font(),
                                               int(titleAlign | Qt::AlignVCenter), 10));

  // The remaining life with its ring gauge beside it.
  const QRectF life = cell(2);
  const QRectF ring(life.left() + 8, (Height - 18) / 2.0, 18, 18);
  painter.setPen(QPen(QColor::fromRgba(ui_widgets::colors::disabledFill), 3));
  painter.drawEllipse(ring);
  const qreal fill = gaugeFill();
  if (fill > 0) {
    painter.setPen(QPen(gaugeColor(), 3, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: 90 *
    // 16 starts at the top and the minus sign turns clockwise. A fill of 0.25 gives -1440, a
    // quarter turn.
    painter.drawArc(ring, 90 * 16, -int(fill * 360 * 16));
  }
  painter.setPen(QColor::fromRgba(kTableText));
  drawTableCell(painter, life.adjusted(30, 0, 0, 0), cells[1], Qt::AlignLeft);
  for (int column = 3; column <= 6; ++column) {
    drawTableCell(painter, cell(column), cells[column - 1], Qt::AlignHCenter);
  }
  const QRectF details = detailsBox();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(ui_widgets::colors::disabledFill));
  painter.drawRoundedRect(details, 6, 6);
  painter.setPen(Qt::white);
  painter.drawText(details, Qt::AlignCenter, cells[6]);
}

// The rows' box has no parent until setParent or setWidget hands it over. rebuild() comes last
// because it needs the layout and, for the routine table, the scroll area.
MaintenanceTable::MaintenanceTable(bool isPreventative, MaintenanceController &controller, QWidget *parent)
    : QWidget(parent), _isPreventative(isPreventative), _controller(&controller) {
  _rowsBox = new QWidget;
  _rowsBox->setAttribute(Qt::WA_TranslucentBackground);
  _rowsLayout = new QVBoxLayout(_rowsBox);
  _rowsLayout->setContentsMargins(0, 0, 0, 0);
  _rowsLayout->setSpacing(0);
  _rowsLayout->setAlignment(Qt::AlignTop);
  if (_isPreventative) {
    _rowsBox->setParent(this);
  } else {
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    fillScrollViewport(_scroll, kTableCardBack);
    _scroll->setWidget(_rowsBox);
    // Has to follow setWidget, which turns this property on; the box would then paint its own
    // background over the viewport's card colour.
    _rowsBox->setAutoFillBackground(false);
  }
  connect(&controller, &MaintenanceController::isTimeIntervalEnabledChanged, this,
          qOverload<>(&QWidget::update));
  rebuild();
}

// The static empty list gives the returned reference something to refer to once the controller is
// gone; the table then counts no tasks.
const QList<Task> &MaintenanceTable::tasks() const {
  static const QList<Task> none;
  if (!_controller) {
    return none;
  }
  return _isPreventative ? _controller->preventativeTasks() : _controller->routineTasks();
}

// Header, separator and footer take 94 px, the least height. Two preventative tasks give 230,
// which leaves 26 px of filler below their rows. Three routine tasks give 240, so 146 px remain
// for 165 px of rows and the list scrolls; four give 320 and fit.
int MaintenanceTable::cardHeight(int taskCount) const {
  const int least = HeaderHeight + SeparatorHeight + FooterHeight;
  const int given = _isPreventative ? MaintenanceInfo::Height * taskCount + 120 : 80 * taskCount;
  return std::max(least, given);
}

void MaintenanceTable::rebuild() {
  // Keeps the routine list where the user scrolled it.
  const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
  for (MaintenanceInfo *row : _rows) {
    delete row;
  }
  _rows.clear();
  const QList<Task> &list = tasks();
  for (int i = 0; i < list.size(); ++i) {
    // Dereferencing _controller is sound here because tasks() is empty without one. The new row
    // starts transparent, so it is handed the current highlight next.
    auto *row = new MaintenanceInfo(list[i], i, *_controller, _rowsBox);
    row->setHighlight(_highlight);
    connect(row, &MaintenanceInfo::detailsPressed, this,
            [this](const Task &task, int index) { emit detailsPressed(task, index, _isPreventative); });
    _rowsLayout->addWidget(row);
    _rows.append(row);
  }
  setFixedHeight(cardHeight(int(list.size())));
  // Called directly because setFixedHeight brings no resizeEvent when the height stays the same,
  // and a hidden widget gets it only when shown.
  placeRows();
  if (_scroll) {
    _scroll->verticalScrollBar()->setValue(scrolled);
  }
  update();
}

void MaintenanceTable::setHighlight(QColor colour) {
  _highlight = colour;
  for (MaintenanceInfo *row : _rows) {
    row->setHighlight(colour);
  }
}

// Gives one title per column, blank ones included, so index i is column i. The two special keys
// are tested before the general branch, which would otherwise translate them unconditionally.
QStringList MaintenanceTable::headerTitles() const {
  QStringList titles;
  for (const char *key : kTableHeaderKeys) {
    QString text;
    if (key && QLatin1String(key) == QLatin1String("routineRemainingLifeSpan") && _isPreventative) {
      text = i18n::tr(QStringLiteral("RemainingLifeSpan"));
    } else if (key && QLatin1String(key) == QLatin1String("upToLastMaintenance")) {
      text = _controller && _controller->isTimeIntervalEnabled() ? i18n::tr(QLatin1String(key)) : QString();
    } else if (key) {
      text = i18n::tr(QLatin1String(key));
    }
    titles << text;
  }
  return titles;
}

QString MaintenanceTable::footerText() const {
  return alertFooterText(alertCount(tasks()));
}

// The scroll area takes all the space between header and separator. The preventative box takes
// only its rows' height: 110 of 136 px for two tasks.
void MaintenanceTable::placeRows() {
  const int top = HeaderHeight;
  const int rowsHeight = std::max(0, height() - HeaderHeight - SeparatorHeight - FooterHeight);
  if (_scroll) {
    _scroll->setGeometry(0, top, width(), rowsHeight);
  } else {
    const int column = std::min(rowsHeight, MaintenanceInfo::Height * int(_rows.size()));
    _rowsBox->setGeometry(0, top, width(), column);
  }
}

void MaintenanceTable::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeRows();
}

QFont MaintenanceTable::headerFont() {
  return ui_widgets::uiFont(13, 600);
}

QRectF MaintenanceTable::headerCell(int column) const {
  const QList<QRectF> columns = tableColumns(width());
  return column >= 0 && column < columns.size()
             ? QRectF(columns[column].left(), 0, columns[column].width(), HeaderHeight)
             : QRectF();
}

// An empty title or an index outside the columns counts as fitting. Otherwise the wrapped text
// must stay within the cell's width and two lines of the header font, with half a pixel allowed
// for rounding.
bool MaintenanceTable::headerTitleFits(int column) const {
  const QStringList titles = headerTitles();
  if (column < 0 || column >= titles.size() || titles[column].isEmpty()) {
    return true;
  }
  // As drawTableCell lays it out.
  const QRectF inner = headerCell(column).adjusted(6, 0, -6, 0);
  const QFontMetricsF metrics(headerFont());
  const QRectF needed = metrics.boundingRect(inner, Qt::AlignHCenter | Qt::TextWordWrap, titles[column]);
  return needed.width() <= inner.width() + 0.5 &&
         needed.height() <= std::min(inner.height(), HeaderLines * metrics.lineSpacing()) + 0.5;
}

void MaintenanceTable::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(card, 10, 10);
  painter.fillPath(outline, QColor::fromRgba(kTableCardBack));
  painter.save();
  // The clip gives the header strip the card's rounded upper corners; restore() removes it before
  // the texts are drawn.
  painter.setClipPath(outline);
  painter.fillRect(QRectF(0, 0, width(), HeaderHeight), QColor::fromRgba(kTableHeaderBack));
  painter.restore();

  painter.setFont(headerFont());
  painter.setPen(QColor::fromRgba(ui_widgets::colors::headerGrey));
  const QStringList titles = headerTitles();
  for (int i = 0; i < titles.size(); ++i) {
    const Qt::Alignment align = (i == 0 && _isPreventative) ? Qt::AlignLeft : Qt::AlignHCenter;
    // A title longer than its column ("Total Print Length") takes a second line.
    drawTableCell(painter, headerCell(i), titles[i], align, HeaderLines);
  }
  const int footerTop = height() - FooterHeight;
  painter.fillRect(QRectF(0, footerTop - SeparatorHeight, width(), SeparatorHeight),
                   QColor::fromRgba(ui_widgets::colors::disabledFill));
  // One alarm is enough to turn the footer text orange.
  const int alerts = alertCount(tasks());
  painter.setFont(ui_widgets::uiFont(13, 600));
  painter.setPen(alerts > 0 ? QColor::fromRgba(MaintenanceInfo::AlarmOrange)
                            : QColor::fromRgba(ui_widgets::colors::headerGrey));
  painter.drawText(QRectF(0, footerTop, width() - 24, FooterHeight), Qt::AlignRight | Qt::AlignVCenter,
                   footerText());
}

}  // namespace maintenance_ui

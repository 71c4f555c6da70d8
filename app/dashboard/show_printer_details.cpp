/*
 * Builds two fixed-size cards over a dimmed backdrop and fills them from one printer entry's JSON.
 * The constructor creates the widgets and rows once from empty data, wires the animations, then
 * calls refresh(), which rewrites texts, colours and visibility in place. refresh() runs again on
 * report listener signals, when the second card is toggled, and when the printer's series answer
 * brings a resolution. One animation fades the cards, one dims the backdrop and two slide the
 * cards apart. The first show event starts the series request, a coroutine that must check the
 * overlay still exists before touching it.
 */
#include "dashboard/show_printer_details.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/maker.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "dashboard/dashboard_card.h"
#include "dashboard/printer_detail_rows.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printers/printers_controller.h"
#include "shell/printer_overlay_frame.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"
#include "shell/widgets/ui_style.h"
#include "transport/printer_error_db.h"
#include "transport/printer_status_texts.h"
#include "transport/report_listener.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSvgRenderer>

namespace {

using nlohmann::ordered_json;

constexpr QRgb kDetailOrange = 0xFFE77D1F;
constexpr QRgb kDetailBlue = 0xFF2F80ED;
constexpr QRgb kDetailGrey = 0xFF9B9B9A;
constexpr QRgb kDetailBoxBack = 0xFF3A3938;
// The pill ends at 258 + 38 = 296 and the error box at 258 + 114 = 372, so the rows start 16 or 12
// pixels below whichever is shown. A change to either height needs a matching change here.
constexpr int kRowsTopWithPill = 312;
constexpr int kRowsTopWithError = 384;
constexpr int kSecondRowsTop = 28;
constexpr int kMoreTop = 568;
constexpr int kPillTop = 258;
constexpr int kCopyrightTop = 598;

// Plain text format makes the label show markup characters in printer data or translations
// literally instead of rendering them.
QLabel *detailLabel(QWidget *parent, qreal pixels, int weight, QRgb colour, Qt::Alignment align) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(ui_widgets::uiFont(pixels, weight));
  label->setAlignment(align);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
  palette.setColor(QPalette::Text, QColor::fromRgba(colour));
  label->setPalette(palette);
  return label;
}

// The rounded face of the state pill and the error box.
void paintDetailBoxFace(QPainter &painter, const QRectF &box, qreal radius, const QColor &dot,
                        const QRectF &dotRect) {
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  painter.fillPath(path, QColor::fromRgba(kDetailBoxBack));
  // The painter keeps this missing pen and the dot's brush after the call, so a caller that draws
  // text next must set a pen again.
  painter.setPen(Qt::NoPen);
  painter.setBrush(dot);
  painter.drawEllipse(dotRect);
}

// The USB and network icons, each lit when the entry's connection is of its kind.
void paintDetailConnectionIcons(QPainter &painter, QPointF topRight, int connectType) {
  // Laid out leftwards from the given corner: for a corner at x = 284 the network icon covers 270
  // to 284 and the USB icon 248 to 262.
  const QRectF network(topRight.x() - 14, topRight.y(), 14, 14);
  const QRectF usb(network.left() - 8 - 14, topRight.y(), 14, 14);
  painter.save();
  // 0 lights USB and 1 lights network. Any other value, such as the -1 used when the entry has no
  // connectType, leaves both dimmed.
  painter.setOpacity(connectType == 0 ? 1.0 : 0.3);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/printers/usb_icon.svg"), usb, QColor());
  painter.setOpacity(connectType == 1 ? 1.0 : 0.3);
  ui_widgets::paintIcon(painter, QStringLiteral("assets/printers/network_icon.svg"), network, QColor());
  painter.restore();
}

// The maker's copyright line along the bottom of a card, in small grey text.
void addCopyrightLine(QWidget *card) {
  QLabel *line = detailLabel(card, 10, 400, kDetailGrey, Qt::AlignCenter);
  line->setObjectName(QStringLiteral("copyrightLine"));
  line->setText(QString::fromUtf8(core::kCopyrightLine));
  line->setGeometry(20, kCopyrightTop, ShowPrinterDetails::CardWidth - 40, 16);
}

// The printer's picture, fitted into its box and standing on its bottom edge.
class DetailPicture : public QWidget {
 public:
  using QWidget::QWidget;
  // Set by refresh(); while it is empty nothing is painted.
  QString asset;

 protected:
  void paintEvent(QPaintEvent *) override {
    if (asset.isEmpty()) {
      return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fitted into the box, standing on its bottom edge, centred across.
    QRectF box(rect());
    const QString file = ui_widgets::resolveAsset(asset);
    // An unresolved file, or one the SVG renderer cannot read, gives no usable size; the icon is
    // then painted into the whole box.
    const QSizeF natural = file.isEmpty() ? QSizeF() : QSvgRenderer(file).viewBoxF().size();
    if (natural.width() > 0 && natural.height() > 0) {
      // A square view box of 100 x 100 in the 134 x 168 box scales to 134 x 134 and is placed at y
      // = 34, so it touches the bottom.
      const QSizeF fitted = natural.scaled(box.size(), Qt::KeepAspectRatio);
      box = QRectF(QPointF(box.center().x() - fitted.width() / 2, box.bottom() - fitted.height()), fitted);
    }
    ui_widgets::paintIcon(painter, asset, box, QColor(), false);
  }
};

// The state pill: a dot and the state text in the state's colour, the connection icons
// at its right end.
class DetailStatePill : public QWidget {
 public:
  DetailStatePill(QWidget *parent) : QWidget(parent) { resize(300, 38); }
  // These fields are plain data: changing them does not repaint, so the writer has to call
  // update() afterwards, as refresh() does.
  QString text;
  QColor colour = Qt::white;
  int connectType = -1;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // A radius of 19 is half the height of 38, which gives fully round ends; the dot, at y 15 to
    // 23, is centred on the same line.
    paintDetailBoxFace(painter, QRectF(rect()), 19, colour, QRectF(18, 15, 8, 8));
    painter.setPen(colour);
    painter.setFont(ui_widgets::uiFont(13, 500));
    painter.drawText(QRectF(34, 0, 200, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     text);
    paintDetailConnectionIcons(painter, QPointF(width() - 16, 12), connectType);
  }
};

// The error box's face: background, the orange dot and the connection icons.
class DetailErrorBox : public QWidget {
 public:
  DetailErrorBox(QWidget *parent) : QWidget(parent) { resize(317, 114); }
  int connectType = -1;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    paintDetailBoxFace(painter, QRectF(rect()), 12, QColor::fromRgba(kDetailOrange), QRectF(16, 18, 8, 8));
    paintDetailConnectionIcons(painter, QPointF(width() - 14, 10), connectType);
  }
};

// Prefers the running listener's name for the status. Without a listener the status is mapped to a
// translation key, and a status with no key gives an empty text.
QString detailStatusName(int status) {
  if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
    return listener->exportStatusEx(status);
  }
  const QString key = printer_status::exportStatusExKey(status);
  return key.isEmpty() ? QString() : i18n::tr(key);
}

// The entry of the connected list that is this printer, so the overlay shows what the
// list keeps up to date; the given one when the list has none.
PrinterEntry detailSharedEntry(const PrinterEntry &given) {
  // The first match wins, and either of the two comparisons is enough. With no controller
  // registered the given entry is used as it is.
  auto *pc = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
  if (pc) {
    for (const PrinterEntry &entry : pc->connectedPrinterList) {
      if (entry.sameAs(given) || isSamePrinter(entry, given)) {
        return entry;
      }
    }
  }
  return given;
}

}  // namespace

// The label parameter is moved into _label, so the body must read _label and not the parameter.
MessageDetial::MessageDetial(QString label, QString value, QWidget *parent)
    : QWidget(parent), _label(std::move(label)) {
  resize(LabelWidth + Gap + ValueWidth, Height);
  _labelText = detailLabel(this, 12, 400, kDetailGrey, Qt::AlignRight | Qt::AlignVCenter);
  _labelText->setGeometry(0, 0, LabelWidth, Height);
  // Cut to the width in the label's own font, so the font has to be set first. The tooltip carries
  // the full text.
  _labelText->setText(QFontMetrics(_labelText->font()).elidedText(_label, Qt::ElideRight, LabelWidth));
  _labelText->setToolTip(_label);
  _value = detailLabel(this, 12, 400, 0xFFFFFFFF, Qt::AlignLeft | Qt::AlignVCenter);
  _value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  _value->setGeometry(LabelWidth + Gap, 0, ValueWidth, Height);
  setValue(value);
}

// An empty value is shown as two dashes, and value() then returns the dashes too, not an empty
// string.
void MessageDetial::setValue(const QString &value) {
  _value->setText(value.isEmpty() ? QStringLiteral("--") : value);
}

// The entry is swapped for the list's matching one before anything is built. An empty
// seriesRequest falls back to the real printer query.
ShowPrinterDetails::ShowPrinterDetails(PrinterEntry entry, shell::OverlayControllers &controllers,
                                       SeriesRequest seriesRequest, QWidget *parent)
    : QWidget(parent),
      _entry(detailSharedEntry(entry)),
      _slot(*this, controllers),
      _seriesRequest(std::move(seriesRequest)) {
  if (!_seriesRequest) {
    _seriesRequest = [] { return sdk_func::getPrinterSeries(); };
  }
  setAttribute(Qt::WA_NoSystemBackground);
  // The window's own style sheet (a background) must not paint under every label here.
  setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
  // The second card is created first so that the main card, a later sibling, is stacked above it.
  buildSecondCard();
  buildMainCard();
  _second->hide();
  // The backdrop needs only the repaint and the two slide animations only the move; one shared
  // handler does both on each tick.
  for (ui_widgets::ClockAnimation *animation : {&_backdrop, &_controller1, &_controller2}) {
    connect(animation, &ui_widgets::ClockAnimation::valueChanged, this, [this] {
      placeCards();
      update();
    });
  }
  // Both cards follow the same opacity, so an open second card fades together with the main one.
  connect(&_controller, &ui_widgets::ClockAnimation::valueChanged, this, [this](qreal v) {
    _mainFade->setOpacity(v);
    _secondFade->setOpacity(v);
  });
  _collapseListener = connect(&_controller2, &ui_widgets::ClockAnimation::finished, this,
                              &ShowPrinterDetails::_onCollapseStatus);
  // Without a listener the overlay still opens, but it gets no status-driven refreshes.
  if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
    connect(listener, &ReportListener::updated, this, &ShowPrinterDetails::refresh);
    connect(listener, &ReportListener::refreshed, this, &ShowPrinterDetails::refresh);
  }
  // Fills the cards while their opacity is still 0, so the fade-in never starts on empty rows.
  refresh();
  buildIn();
}

// The flag is shared with the series coroutine, which may outlive this object and reads it before
// using any member.
ShowPrinterDetails::~ShowPrinterDetails() {
  *_alive = false;
  // Members are destroyed after this body, while Qt drops this object's own connections only in
  // the base destructor. Cutting this one here keeps a late finished signal from reaching
  // _onCollapseStatus().
  disconnect(_collapseListener);
}

void ShowPrinterDetails::open(const PrinterEntry &entry) {
  // The lambda captures this copy, so it does not depend on how long the caller's reference stays
  // valid.
  PrinterEntry shown = entry;
  shell::showInOwnSlot([shown](shell::OverlayControllers &controllers) {
    return std::make_unique<ShowPrinterDetails>(shown, controllers);
  });
}

void ShowPrinterDetails::buildMainCard() {
  _main = new DashboardCard(QColor::fromRgba(CardColor), QColor::fromRgba(BorderColor), this);
  _main->resize(CardWidth, CardHeight);
  // A graphics effect can belong to one widget only, hence one per card; the widget takes
  // ownership. Opacity 0 keeps the card invisible until buildIn() starts the fade.
  _mainFade = new QGraphicsOpacityEffect(_main);
  _mainFade->setOpacity(0);
  _main->setGraphicsEffect(_mainFade);

  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { buildOut(ButtonCloseMs); }}, _main);
  _close->setGeometry(CardWidth - 12 - 14, 14, 12, 12);

  auto *picture = new DetailPicture(_main);
  picture->setGeometry((CardWidth - 134) / 2, 28, 134, 168);
  // refresh() finds the picture by this name and casts the result without a check, so the name and
  // the type must stay in step with it.
  picture->setObjectName(QStringLiteral("printerPicture"));

  _model = detailLabel(_main, 20, 700, 0xFFFFFFFF, Qt::AlignCenter);
  _model->setGeometry(20, 202, CardWidth - 40, 28);
  _resolution = detailLabel(_main, 13, 400, kDetailGrey, Qt::AlignCenter);
  _resolution->setGeometry(20, 230, CardWidth - 40, 20);

  _pill = new DetailStatePill(_main);
  _pill->move((CardWidth - 300) / 2, kPillTop);

  _errorBox = new DetailErrorBox(_main);
  // The error box takes the same top as the pill, since refresh() shows exactly one of the two.
  _errorBox->move((CardWidth - 317) / 2, kPillTop);
  _errorNameLabel = detailLabel(_errorBox, 14, 600, 0xFFFFFFFF, Qt::AlignLeft | Qt::AlignVCenter);
  _errorNameLabel->setGeometry(32, 10, 210, 22);
  _errorCodeLabel = detailLabel(_errorBox, 12, 400, kDetailOrange, Qt::AlignLeft | Qt::AlignVCenter);
  _errorCodeLabel->setGeometry(32, 32, 210, 18);
  _descriptionArea = new QScrollArea(_errorBox);
  _descriptionArea->setGeometry(32, 50, 260, 60);
  _descriptionArea->setFrameShape(QFrame::NoFrame);
  _descriptionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _descriptionArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  _descriptionArea->setWidgetResizable(true);
  _descriptionArea->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                     "QScrollBar:vertical { width: 4px; background: transparent; }"
                     "QScrollBar::handle:vertical { background: #5A5A5A; border-radius: 2px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
  // Created without a parent because setWidget() below hands it to the scroll area, which then
  // owns it.
  _descriptionLabel = detailLabel(nullptr, 11, 400, kDetailGrey, Qt::AlignLeft | Qt::AlignTop);
  _descriptionLabel->setWordWrap(true);
  _descriptionArea->setWidget(_descriptionLabel);
  // Lets the user scroll a long description by dragging it with the left mouse button.
  QScroller::grabGesture(_descriptionArea->viewport(), QScroller::LeftMouseButtonGesture);
  _descriptionTip = new ui_widgets::TooltipHover(_descriptionArea, QString());

  // The rows share one container so that refresh() can shift them all with a single move when the
  // error box replaces the pill.
  _rowsBox = new QWidget(_main);
  const QList<printer_detail_rows::DetailRow> rows =
      printer_detail_rows::mainCardRows(ordered_json::object());
  _rowsBox->resize(CardWidth, rows.size() * MessageDetial::Height);
  for (int i = 0; i < rows.size(); ++i) {
    auto *row = new MessageDetial(i18n::tr(rows[i].labelKey), rows[i].value, _rowsBox);
    row->move((CardWidth - row->width()) / 2 - 10, i * MessageDetial::Height);
    _mainRows.push_back(row);
  }

  _more = new ui_widgets::Button({.onPressed = [this] { toggleMore(); },
                                  .width = 188,
                                  .height = 25,
                                  .label = i18n::tr(QStringLiteral("showMore")),
                                  .enabled = true},
                                 _main);
  _more->move((CardWidth - 188) / 2, kMoreTop);
  _more->setCursor(Qt::PointingHandCursor);
  addCopyrightLine(_main);
}

void ShowPrinterDetails::buildSecondCard() {
  _second = new DashboardCard(QColor::fromRgba(CardColor), QColor::fromRgba(BorderColor), this);
  _second->resize(CardWidth, CardHeight);
  _secondFade = new QGraphicsOpacityEffect(_second);
  _secondFade->setOpacity(0);
  _second->setGraphicsEffect(_secondFade);
  const QList<printer_detail_rows::DetailRow> rows =
      printer_detail_rows::secondCardRows(ordered_json::object(), QString());
  for (int i = 0; i < rows.size(); ++i) {
    // A row without a translation key brings its label as ready text.
    const QString label = rows[i].labelKey.isEmpty() ? rows[i].plainLabel : i18n::tr(rows[i].labelKey);
    auto *row = new MessageDetial(label, rows[i].value, _second);
    // One pixel of space is added between rows: row 0 is at 28, row 1 at 51, row 2 at 74. The x is
    // (360 - 310) / 2 - 10 = 15.
    row->move((CardWidth - row->width()) / 2 - 10, kSecondRowsTop + i * (MessageDetial::Height + 1));
    _secondRows.push_back(row);
  }
  addCopyrightLine(_second);
}

bool ShowPrinterDetails::isMounted() const {
  return _slot.isMounted();
}

QString ShowPrinterDetails::resolutionLine() const {
  return _resolution->text();
}

QString ShowPrinterDetails::modelLine() const {
  return _model->text();
}

QString ShowPrinterDetails::errorName() const {
  return _errorName;
}

QString ShowPrinterDetails::errorDescription() const {
  return _errorDescription;
}

QString ShowPrinterDetails::moreButtonLabel() const {
  return _more->params().label;
}

// Safe to call repeatedly: it creates no widgets, and clears the old error texts first so that a
// solved error leaves nothing behind.
void ShowPrinterDetails::refresh() {
  const ordered_json &entry = _entry.json();
  _errorCode = printer_detail_rows::errorCodeOf(entry);
  _statusText = printer_detail_rows::statusTextOf(entry, detailStatusName);
  _errorName.clear();
  _errorDescription.clear();
  if (_errorCode != 0) {
    auto *database = core::ServiceLocator::instance().tryFind<DatabaseController>();
    // The cast gives null both when no localization is registered and when it is of another type;
    // the English column keys are used then.
    auto *localization =
        dynamic_cast<i18n::AppLocalization *>(core::ServiceLocator::instance().tryFind<Localization>());
    const QList<ordered_json> none;
    const printer_detail_rows::ErrorTexts texts = printer_detail_rows::errorTextsOf(
        _errorCode, database ? database->errorTable() : none,
        localization ? localization->printerErrorNameKey() : QStringLiteral("home_en"),
        localization ? localization->printerErrorInfoKey() : QStringLiteral("info_en"));
    _errorName = texts.name;
    _errorDescription = texts.description;
  }
  const int connectType = _entry.integer("connectType").value_or(-1);

  static_cast<DetailPicture *>(_main->findChild<QWidget *>(QStringLiteral("printerPicture")))->asset =
      _entry.text("icon");
  QString model = _entry.text("printerType");
  // Entries without a printer type show their name instead.
  if (model.isEmpty()) {
    model = _entry.text("name");
  }
  _model->setText(model);
  // The index stays 0 until loadPrinterSeries() stores one from the answer.
  _resolution->setText(printer_detail_rows::resolutionText(_resolutionIndex));

  auto *pill = static_cast<DetailStatePill *>(_pill);
  // The pill is compared with translated texts, not status codes, so the colour depends on
  // statusTextOf() using the same translations. White means ready, blue printing, and orange is
  // everything else.
  pill->text = _statusText;
  pill->connectType = connectType;
  pill->colour = _statusText == i18n::tr(QStringLiteral("ready"))      ? QColor(Qt::white)
                 : _statusText == i18n::tr(QStringLiteral("printing")) ? QColor::fromRgba(kDetailBlue)
                                                                       : QColor::fromRgba(kDetailOrange);
  auto *box = static_cast<DetailErrorBox *>(_errorBox);
  box->connectType = connectType;
  const QFontMetrics nameMetrics(_errorNameLabel->font());
  // 210 is the label's width set in buildMainCard(); the two must change together.
  _errorNameLabel->setText(nameMetrics.elidedText(_errorName, Qt::ElideRight, 210));
  _errorCodeLabel->setText(i18n::tr(QStringLiteral("DEF_LANG_ERROR_CODE")) + QString::number(_errorCode));
  _descriptionLabel->setText(_errorDescription);
  _descriptionTip->setMessage(_errorDescription);
  _pill->setVisible(_errorCode == 0);
  _errorBox->setVisible(_errorCode != 0);
  _rowsBox->move(0, _errorCode == 0 ? kRowsTopWithPill : kRowsTopWithError);

  const QList<printer_detail_rows::DetailRow> mainRows = printer_detail_rows::mainCardRows(entry);
  // The double bound guards against differing lengths: surplus values are dropped, and rows
  // without a new value keep the old one.
  for (int i = 0; i < mainRows.size() && i < _mainRows.size(); ++i) {
    _mainRows[i]->setValue(mainRows[i].value);
  }
  const QList<printer_detail_rows::DetailRow> secondRows =
      printer_detail_rows::secondCardRows(entry, globals::label.qvScriptVersion);
  for (int i = 0; i < secondRows.size() && i < _secondRows.size(); ++i) {
    _secondRows[i]->setValue(secondRows[i].value);
  }
  // The whole parameter set is handed over again, handler included, because only the label differs
  // between the two states.
  _more->setParams({.onPressed = [this] { toggleMore(); },
                    .width = 188,
                    .height = 25,
                    .label = i18n::tr(_expanded ? QStringLiteral("hideMore") : QStringLiteral("showMore")),
                    .enabled = true});
  _pill->update();
  _errorBox->update();
  // The picture gets no update() of its own after its asset changes; it is repainted along with
  // the card.
  _main->update();
}

void ShowPrinterDetails::buildIn() {
  _controller.animateTo(1, FadeMs);
  _shown = true;
  _backdrop.setValue(1);  // dark from the first frame
}

QCoro::Task<> ShowPrinterDetails::loadPrinterSeries() {
  // Both guards live in the coroutine's frame, so they can be read after the wait even if the
  // overlay is gone by then.
  QPointer<ShowPrinterDetails> self(this);
  std::shared_ptr<bool> alive = _alive;
  try {
    QCoro::Task<SdkReplyValue> asking = _seriesRequest();
    const SdkReplyValue answer = co_await std::move(asking);
    // Nothing of this object may be used before this check. An answer that arrives after closing
    // is dropped entirely, including the global series map.
    if (!*alive || !self || !self->isMounted()) {
      co_return;
    }
    const ordered_json *map = answer.get<ordered_json>();
    if (map && map->is_object()) {
      // The map is kept for the whole program even when it has no integer tphDpi; only the
      // resolution line then stays as it was.
      globals::printerSeries = *map;
      if (const auto dpi = map->find("tphDpi"); dpi != map->end() && dpi->is_number_integer()) {
        self->_resolutionIndex = dpi->get<int>();
        self->refresh();
      }
    } else if (!answer.isFalse()) {
      throw std::runtime_error("the series answer is no map: " + answer.describe().toStdString());
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[loadPrinterSeries] 获取打印机系列/DPI 失败"),
                    QString::fromUtf8(e.what()));
  }
}

void ShowPrinterDetails::toggleMore() {
  // _expanded turns true as soon as the opening starts, but returns to false only in
  // _onCollapseStatus(), when the closing slide has ended. Until then the button keeps its hide
  // label and another press continues the collapse.
  if (!_expanded) {
    _expanded = true;
    _second->show();
    // Kept beneath the main card, so it appears to slide out from behind it.
    _second->lower();
    _controller1.animateTo(1, MoveMs, QEasingCurve::OutQuad);
    _controller2.animateTo(1, MoveMs, QEasingCurve::OutQuad);
  } else {
    _controller1.animateTo(0, MoveMs, QEasingCurve::OutQuad);
    _controller2.animateTo(0, MoveMs, QEasingCurve::OutQuad);
  }
  refresh();
}

void ShowPrinterDetails::_onCollapseStatus() {
  // The finished signal also arrives at the end of the opening slide, where the value is 1; only a
  // completed collapse may hide the card.
  if (_controller2.value() != 0 || !_expanded) {
    return;
  }
  if (!isMounted()) {
    return;
  }
  _expanded = false;
  _second->hide();
  refresh();
}

void ShowPrinterDetails::buildOut(qint64 waitMs) {
  // Cleared first, so further clicks on the backdrop do not start the closing again.
  _shown = false;
  _backdrop.animateTo(0, FadeMs);
  // The cards fade out only if their fade-in has completed. During the fade-in their animation is
  // left alone and just the backdrop dims.
  if (_controller.value() >= 1 && !_controller.isRunning()) {
    _controller.animateTo(0, FadeMs);
  }
  _slot.hideAfter(waitMs);
}

void ShowPrinterDetails::placeCards() {
  const QPointF centre(width() / 2.0, height() / 2.0);
  // In a 1000 x 800 window both cards start at (320, 90). Fully expanded, the main card moves 180
  // left to x = 140 and the second 216 right to x = 536, leaving a gap of 36 pixels.
  const QPointF mainTopLeft = centre - QPointF(CardWidth / 2.0, CardHeight / 2.0) +
                              QPointF(-0.5 * CardWidth * _controller1.value(), 0);
  const QPointF secondTopLeft = centre - QPointF(CardWidth / 2.0, CardHeight / 2.0) +
                                QPointF(0.6 * CardWidth * _controller2.value(), 0);
  _main->move(mainTopLeft.toPoint());
  _second->move(secondTopLeft.toPoint());
}

void ShowPrinterDetails::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Fully shown, the alpha is int(255 * 0.35) = 89.
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.35 * _backdrop.value())));
}

void ShowPrinterDetails::mousePressEvent(QMouseEvent *event) {
  // Accepting the press stops Qt from passing it on to the parent widget.
  event->accept();
  if (_shown) {
    buildOut(BackdropCloseMs);
  }
}

void ShowPrinterDetails::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Asked once the overlay stands in its slot, so the answer finds it mounted.
  if (!_seriesAsked) {
    _seriesAsked = true;
    // The task object may be dropped here: a QCoro coroutine starts at once and runs on without
    // it.
    auto series = loadPrinterSeries();
    Q_UNUSED(series);
  }
}

void ShowPrinterDetails::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // Positions are computed from the current size, so the cards must be centred again after each
  // resize.
  placeCards();
}

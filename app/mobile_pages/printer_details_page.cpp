/*
 * Shows one printer's details as a page that is loading, failed or filled, depending on the model.
 * The model's changed signal makes rebuild() throw away the content widget and build the one for
 * the current state. Signals from the report listener, and dashboard changes that alter the link
 * health, go to rebuildStatus() instead, which repaints the ring and leaves the list and its
 * scroll position alone. The ring pointers are shared by both paths: rebuild() resets them,
 * buildDetails() sets them for printers that are not BLE, and rebuildStatus() does nothing while
 * they are null.
 */
#include "mobile_pages/printer_details_page.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/printer_connection_state.h"
#include "mobile/printer_detail_format.h"
#include "mobile/printer_detail_view.h"
#include "mobile/printer_details_model.h"
#include "mobile_pages/phone_shell.h"
#include "transport/printer_error_db.h"
#include "transport/report_listener.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace {

const QColor kDetailsBlue(0x3D, 0x7E, 0xFF);
const QColor kDetailsWhite(0xF5, 0xF5, 0xF5);
const QColor kDetailsOrange(0xFF, 0x9F, 0x1C);

// Orange is also the result for a value outside the enum, because the return after the switch
// serves both.
QColor detailsColourOf(printer_detail_view::StatusColour colour) {
  switch (colour) {
    case printer_detail_view::StatusColour::blue:
      return kDetailsBlue;
    case printer_detail_view::StatusColour::white:
      return kDetailsWhite;
    case printer_detail_view::StatusColour::orange:
      break;
  }
  return kDetailsOrange;
}

// A plain function, so that it can be passed by name to printer_detail_view::rows() and status(),
// which are given it as their last argument.
QString detailsTr(const QString &key) {
  return i18n::tr(key);
}

// The role property selects the label's look in the page's style sheet. It is set before the label
// is first shown, so no repolish is needed.
QLabel *detailsLabel(const QString &text, const char *role, QWidget *parent = nullptr) {
  auto *l = new QLabel(text, parent);
  l->setProperty("role", role);
  return l;
}

}  // namespace

// A ring in a colour with a text inside: the status ring (or "Error Code:" above the
// code) and the token ring (its arc the part of the quota left).
class DetailsRing final : public QWidget {
 public:
  explicit DetailsRing(int diameter, QWidget *parent = nullptr) : QWidget(parent), _diameter(diameter) {
    setFixedSize(diameter, diameter);
  }
  // Replaces the whole state of the ring and asks for a repaint. With a fraction the ring is drawn
  // as a gauge and the texts are not painted; with nullopt it is a full circle with text inside.
  void paintWith(const QColor &colour, const QString &top, const QString &main,
                 std::optional<double> fraction) {
    _colour = colour;
    _top = top;
    _main = main;
    _fraction = fraction;
    update();
  }
  // Returns what the ring says as one line, with a space between the parts: "Error Code:" and
  // "1203" give "Error Code: 1203".
  QString text() const { return _top.isEmpty() ? _main : _top + u' ' + _main; }
  QColor colour() const { return _colour; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The line is a sixteenth of the diameter but at least 3 pixels: 7 for the status ring of 120,
    // and 3 for the token ring of 22, where the division gives 1. Moving the box in by a full pen
    // width keeps the stroke inside the widget.
    const int pen = std::max(3, _diameter / 16);
    const QRectF box(pen, pen, _diameter - 2 * pen, _diameter - 2 * pen);
    if (_fraction) {
      p.setPen(QPen(QColor(0x3A, 0x3A, 0x3A), pen));
      p.drawEllipse(box);
      p.setPen(QPen(_colour, pen, Qt::SolidLine, Qt::RoundCap));
      // Qt counts arcs in sixteenths of a degree from three o'clock, counter-clockwise. So 90 * 16
      // starts at the top and the minus sign runs clockwise: 0.25 gives -1440, a quarter turn to
      // the right. The clamp holds values outside 0 to 1 at an empty or a full ring.
      p.drawArc(box, 90 * 16, -int(std::clamp(*_fraction, 0.0, 1.0) * 360 * 16));
      return;
    }
    p.setPen(QPen(_colour, pen));
    p.drawEllipse(box);
    QFont font = p.font();
    // The text box lies two more pen widths inside the ring: at diameter 120 it starts at 7 + 14 =
    // 21 and is 78 wide and high.
    const QRectF inner = box.adjusted(pen * 2, pen * 2, -pen * 2, -pen * 2);
    if (!_top.isEmpty()) {
      font.setPixelSize(_diameter / 10);
      p.setFont(font);
      // The caption sits on the bottom of the upper part and the code hangs from the middle line,
      // so the two meet near the centre. At diameter 120 the caption is 12 pixels high and the
      // code 24.
      p.drawText(QRectF(inner.left(), inner.top(), inner.width(), inner.height() * 0.45),
                 Qt::AlignHCenter | Qt::AlignBottom, _top);
      font.setPixelSize(_diameter / 5);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRectF(inner.left(), inner.center().y(), inner.width(), inner.height() * 0.45),
                 Qt::AlignHCenter | Qt::AlignTop, _main);
      return;
    }
    font.setPixelSize(_diameter / 8);
    font.setBold(true);
    p.setFont(font);
    p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, _main);
  }

 private:
  int _diameter;
  QColor _colour = kDetailsOrange;
  QString _top;
  QString _main;
  std::optional<double> _fraction;
};

namespace {
// The bar is the context of the connection, so the handler, kept as a copy, goes away with the bar
// each time the content is rebuilt.
QWidget *detailsAppBar(QWidget *parent, const std::function<void()> &back) {
  auto *bar = new QWidget(parent);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(6, 6, 6, 6);
  auto *button = new QPushButton(QStringLiteral("‹"), bar);
  button->setProperty("role", "back");
  button->setObjectName(QStringLiteral("detailsBack"));
  QObject::connect(button, &QPushButton::clicked, bar, back);
  row->addWidget(button);
  row->addStretch();
  return bar;
}
}  // namespace

PrinterDetailsPage::PrinterDetailsPage(PrinterDetailsModel *model, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("printerDetailsPage"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral(
      "#printerDetailsPage { background: #1E1E1E; }"
      "QLabel { color: #E8E8E8; }"
      "QLabel[role=\"title\"] { font-size: 16px; font-weight: 600; }"
      "QLabel[role=\"name\"] { font-size: 17px; font-weight: 600; }"
      "QLabel[role=\"dpi\"] { color: #9AA0A6; font-size: 13px; }"
      "QLabel[role=\"rowLabel\"] { color: #9AA0A6; font-size: 13px; }"
      "QLabel[role=\"rowValue\"] { font-size: 13px; }"
      "QLabel[role=\"footer\"] { color: #7A7A7A; font-size: 11px; }"
      "QLabel[role=\"underRing\"] { color: #FF9F1C; font-size: 12px; }"
      "QLabel[role=\"icon\"] { color: #7CC4FF; font-size: 11px; font-weight: 700; border: 1px solid #7CC4FF;"
      " border-radius: 4px; padding: 1px 4px; }"
      "QLabel[role=\"icon\"][dimmed=\"true\"] { color: #555; border-color: #555; }"
      "QPushButton { background: #3D7EFF; color: white; border: none; border-radius: 8px; padding: 8px 22px; "
      "}"
      "QPushButton[role=\"back\"] { background: transparent; font-size: 20px; padding: 4px 10px; }"
      "QFrame[role=\"divider\"] { background: #333; max-height: 1px; }"
      "QScrollArea, #detailsList { background: transparent; border: none; }"
      "QProgressBar { background: #2B2B2B; border: none; max-height: 3px; }"
      "QProgressBar::chunk { background: #3D7EFF; }"));
  auto &locator = core::ServiceLocator::instance();
  // A model created here is a child of the page and is deleted with it.
  _model = model != nullptr ? model : new PrinterDetailsModel(nullptr, nullptr, this);
  // A model passed in without a parent is adopted, which is how the one made in registerRoute()
  // gets its owner. A model that already has a parent stays with it, and that parent must keep it
  // alive as long as the page.
  if (model != nullptr && model->parent() == nullptr)
    model->setParent(this);
  // Both lookups may give null; rebuildStatus() then leaves the matching inputs at their defaults.
  _listener = locator.tryFind<ReportListener>();
  _database = locator.tryFind<DatabaseController>();
  _root = new QVBoxLayout(this);
  _root->setContentsMargins(0, 0, 0, 0);
  _root->setSpacing(0);
  connect(_model, &PrinterDetailsModel::changed, this, &PrinterDetailsPage::rebuild);
  if (auto *dashboard = _model->dashboard())
    connect(dashboard, &MobileDashboardController::changed, this, &PrinterDetailsPage::onDashboardChanged);
  if (_listener) {
    // Reports refresh the status alone. Going through rebuild() here would recreate the list on
    // each report and lose the user's scroll position and text selection.
    connect(_listener, &ReportListener::updated, this, &PrinterDetailsPage::rebuildStatus);
    connect(_listener, &ReportListener::refreshed, this, &PrinterDetailsPage::rebuildStatus);
  }
  // Taken before any dashboard signal can arrive, so that onDashboardChanged() compares with the
  // health the first ring was painted from.
  _lastHealth = _linkHealth();
  rebuild();
  // After the first frame, while the page is still there.
  QPointer<PrinterDetailsPage> self(this);
  // The page is first built from the model's starting state and the load is begun afterwards. The
  // guarded pointer turns null when the page is deleted, and the callback then does nothing.
  core::clock().callAfter(0, this, [self] {
    if (self)
      self->_model->_loadPrinterData();
  });
}

PrinterDetailsPage::~PrinterDetailsPage() = default;

void PrinterDetailsPage::registerRoute() {
  // The lambda takes the push's arguments, so it matches the ArgumentBuilder overload. They go to
  // the model as its printer, and the model is made without a parent so that the page adopts it.
  phone_shell_parts::setRoute(QStringLiteral("/details"), [](const nlohmann::ordered_json &printer) {
    return new PrinterDetailsPage(new PrinterDetailsModel(nullptr, nullptr, nullptr, printer));
  });
}

// Tests loading before failure, in the same order as rebuild(), so the name agrees with the
// content on show even if both flags are set.
QString PrinterDetailsPage::shownState() const {
  if (_model->isLoading)
    return QStringLiteral("loading");
  return _model->loadFailed ? QStringLiteral("failed") : QStringLiteral("details");
}

// Empty while there is no ring: during loading, after a failure and for BLE printers.
QString PrinterDetailsPage::ringText() const {
  return _ring ? _ring->text() : QString();
}
QString PrinterDetailsPage::ringColourName() const {
  return _ring ? _ring->colour().name() : QString();
}
bool PrinterDetailsPage::hasRing() const {
  return _ring != nullptr;
}

// Looks the printer up by the address in the model's target, not in the loaded details, so it also
// works before the details are there. Without a dashboard the answer is untracked.
PrinterLinkHealth PrinterDetailsPage::_linkHealth() const {
  auto *dashboard = _model->dashboard();
  if (dashboard == nullptr)
    return PrinterLinkHealth::untracked;
  return dashboard->linkHealthOf(PrinterConnectionState::getPrinterIP(_model->targetPrinter()));
}

// The dashboard's signal carries no hint of what changed, so the health is read again and
// compared; the ring is repainted when it differs from the last one seen.
void PrinterDetailsPage::onDashboardChanged() {
  const PrinterLinkHealth health = _linkHealth();
  if (health == _lastHealth)
    return;
  _lastHealth = health;
  rebuildStatus();
}

// Pops the nearest shell above the page, or closes the page when no shell holds it. The back
// buttons of all three contents come here.
void PrinterDetailsPage::closePage() {
  for (QWidget *w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(w)) {
      shell->pop();
      return;
    }
  }
  close();
}

void PrinterDetailsPage::rebuild() {
  if (_content != nullptr) {
    _root->removeWidget(_content);
    _content->hide();
    // Deletion waits for the event loop because the rebuild can start inside a click on the old
    // content, such as the retry button's; deleting at once would destroy the button while it is
    // still emitting. Hiding it keeps old and new from showing together until then.
    _content->deleteLater();
  }
  // These point into the content just given up for deletion, so they must be null before anything
  // else uses them. Only buildDetails() sets them again.
  _ring = nullptr;
  _underRing = nullptr;
  _statusHost = nullptr;
  if (_model->isLoading) {
    _content = new QWidget(this);
    auto *box = new QVBoxLayout(_content);
    box->setContentsMargins(0, 0, 0, 0);
    // The way back stays while the printer is read.
    box->addWidget(detailsAppBar(_content, [this] { closePage(); }));
    box->addStretch();
    auto *progress = new QProgressBar(_content);
    // A range of 0 to 0 makes QProgressBar show a busy indicator without a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(120);
    box->addWidget(progress, 0, Qt::AlignHCenter);
    box->addStretch();
  } else if (_model->loadFailed) {
    _content = buildLoadErrorPage();
  } else {
    _content = buildDetails();
  }
  _root->addWidget(_content);
  // The new ring has no text or colour of its own yet; this fills it from the current inputs. For
  // the loading and failure contents the call returns at once.
  rebuildStatus();
}

QWidget *PrinterDetailsPage::buildLoadErrorPage() {
  auto *page = new QWidget(this);
  auto *box = new QVBoxLayout(page);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(detailsAppBar(page, [this] { closePage(); }));
  box->addStretch();
  const auto &target = _model->targetPrinter();
  // The details may not have been read, so the name comes from the target. It is taken just from
  // an object that has the key, since reading a missing key from a const JSON value is not
  // allowed; without a name the label is left out.
  const auto name = target.is_object() && target.contains("name")
                        ? PrinterDetailFormat::textOf(&target["name"])
                        : QString();
  if (!name.isEmpty())
    box->addWidget(detailsLabel(name, "name", page), 0, Qt::AlignHCenter);
  auto *tips = detailsLabel(detailsTr(QStringLiteral("RetrieveFailTips")), "rowValue", page);
  tips->setObjectName(QStringLiteral("retrieveFailTips"));
  box->addWidget(tips, 0, Qt::AlignHCenter);
  auto *retry = new QPushButton(detailsTr(QStringLiteral("retry")), page);
  retry->setObjectName(QStringLiteral("detailsRetry"));
  // Starts the same load as the constructor does. The page changes when the model signals it, not
  // here.
  connect(retry, &QPushButton::clicked, this, [this] { _model->_loadPrinterData(); });
  box->addSpacing(12);
  box->addWidget(retry, 0, Qt::AlignHCenter);
  box->addStretch();
  return page;
}

QWidget *PrinterDetailsPage::buildDetails() {
  const auto &details = _model->details;
  auto *page = new QWidget(this);
  auto *box = new QVBoxLayout(page);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(detailsAppBar(page, [this] { closePage(); }));

  // Header: status ring (not for BLE printers) and the printer picture.
  auto *header = new QHBoxLayout();
  header->setContentsMargins(24, 4, 24, 8);
  _statusHost = new QWidget(page);
  _statusHost->setFixedWidth(140);
  auto *statusBox = new QVBoxLayout(_statusHost);
  statusBox->setContentsMargins(0, 0, 0, 0);
  // For a BLE printer the ring and the label under it stay null, which switches rebuildStatus()
  // off. The empty host keeps its width of 140, so the header looks the same otherwise.
  if (!printer_detail_view::isBle(details)) {
    _ring = new DetailsRing(120, _statusHost);
    statusBox->addWidget(_ring, 0, Qt::AlignHCenter);
    _underRing = detailsLabel({}, "underRing", _statusHost);
    _underRing->setObjectName(QStringLiteral("underRing"));
    _underRing->setAlignment(Qt::AlignHCenter);
    _underRing->setWordWrap(true);
    statusBox->addWidget(_underRing);
  }
  statusBox->addStretch();
  header->addWidget(_statusHost);
  header->addStretch();
  auto *picture = new QLabel(page);
  picture->setFixedSize(120, 120);
  if (const auto it = details.find("image"); it != details.end()) {
    // The image value is a path inside the Qt resources. If it cannot be loaded, the label stays
    // as an empty square of 120 and the layout does not shift; a picture of 300 × 200 is shown as
    // 120 × 80.
    const QPixmap pix(QStringLiteral(":/") + PrinterDetailFormat::textOf(&*it));
    if (!pix.isNull())
      picture->setPixmap(pix.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  header->addWidget(picture);
  box->addLayout(header);

  // Identity: link icons, name, resolution.
  auto *identity = new QHBoxLayout();
  identity->setContentsMargins(24, 0, 24, 8);
  const auto conn = details.find("connection");
  const QString connection = conn == details.end() ? QString() : PrinterDetailFormat::textOf(&*conn);
  const bool bluetooth = connection.contains(QStringLiteral("Bluetooth"));
  if (connection.contains(QStringLiteral("IP"))) {
    auto *net = detailsLabel(QStringLiteral("LAN"), "icon", page);
    net->setObjectName(QStringLiteral("networkIcon"));
    // A connection text that contains both "IP" and "Bluetooth" shows both marks, with LAN greyed
    // out; with "IP" alone LAN keeps its colour. The style sheet matches the boolean as the text
    // "true".
    net->setProperty("dimmed", bluetooth);
    identity->addWidget(net, 0, Qt::AlignTop);
  }
  if (bluetooth) {
    auto *bt = detailsLabel(QStringLiteral("BT"), "icon", page);
    bt->setObjectName(QStringLiteral("bluetoothIcon"));
    identity->addWidget(bt, 0, Qt::AlignTop);
  }
  auto *names = new QVBoxLayout();
  QString name;
  // The order of the keys is the order of preference: name is used when printerType is missing or
  // null. If neither has a value the label stays empty.
  for (const char *key : {"printerType", "name"}) {
    if (const auto it = details.find(key); it != details.end() && !it->is_null()) {
      name = PrinterDetailFormat::textOf(&*it);
      break;
    }
  }
  auto *nameLabel = detailsLabel({}, "name", page);
  nameLabel->setObjectName(QStringLiteral("printerName"));
  // The shown name is cut with an ellipsis at 260 pixels so that it cannot widen the page; the
  // tooltip keeps it whole.
  nameLabel->setText(nameLabel->fontMetrics().elidedText(name, Qt::ElideRight, 260));
  nameLabel->setToolTip(name);
  names->addWidget(nameLabel);
  auto *dpi = detailsLabel(PrinterDetailFormat::resolutionText(_model->tphDpi), "dpi", page);
  dpi->setObjectName(QStringLiteral("printerDpi"));
  names->addWidget(dpi);
  identity->addLayout(names, 1);
  box->addLayout(identity);

  auto *divider = new QFrame(page);
  divider->setProperty("role", "divider");
  divider->setFrameShape(QFrame::HLine);
  box->addWidget(divider);

  // The values.
  auto *scroll = new QScrollArea(page);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *list = new QWidget(scroll);
  list->setObjectName(QStringLiteral("detailsList"));
  auto *grid = new QGridLayout(list);
  grid->setContentsMargins(16, 12, 16, 12);
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(8);
  grid->setColumnStretch(0, 5);
  grid->setColumnStretch(1, 4);
  auto *title = detailsLabel(detailsTr(QStringLiteral("printerDetails")), "title", list);
  grid->addWidget(title, 0, 0, 1, 2);
  // Row 0 holds the title. After the loop this is the first free row: with ten values in rows 1 to
  // 10, the footer goes to 11 and the stretch to 12, which pushes everything up when the list is
  // shorter than the view.
  int line = 1;
  for (const auto &row :
       printer_detail_view::rows(details, _model->tokenBalance, _model->tokenPercent, detailsTr)) {
    // A literal label is shown as it stands; any other is a key to translate.
    auto *name = detailsLabel(row.literal ? row.label : detailsTr(row.label), "rowLabel", list);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A long name (in Spanish) wraps in its column rather than widening the list.
    name->setWordWrap(true);
    grid->addWidget(name, line, 0);
    if (row.isTokenRow) {
      auto *cell = new QWidget(list);
      auto *h = new QHBoxLayout(cell);
      h->setContentsMargins(0, 0, 0, 0);
      auto *ring = new DetailsRing(22, cell);
      // The model holds a percentage and the ring takes a fraction: 50 becomes 0.5, half a circle.
      // The empty texts are not painted, as the balance stands in the label beside the ring.
      ring->paintWith(kDetailsBlue, {}, {}, _model->tokenPercent / 100.0);
      h->addWidget(ring);
      auto *text = detailsLabel(row.value, "rowValue", cell);
      text->setObjectName(QStringLiteral("tokenText"));
      h->addWidget(text, 1);
      grid->addWidget(cell, line, 1);
    } else {
      auto *value = detailsLabel(row.value, "rowValue", list);
      value->setWordWrap(true);
      // Keeps the label as rows() gave it, before translation, so a value can be found by the same
      // name in every language.
      value->setProperty("detailLabel", row.label);
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      grid->addWidget(value, line, 1);
    }
    ++line;
  }
  auto *footer = detailsLabel(
      QStringLiteral("Copyright © Zantor. All rights reserved.\nValues as last read from the printer."),
      "footer", list);
  footer->setAlignment(Qt::AlignHCenter);
  grid->addWidget(footer, line, 0, 1, 2);
  grid->setRowStretch(line + 1, 1);
  scroll->setWidget(list);
  box->addWidget(scroll, 1);
  return page;
}

// Collects what the dashboard, the listener and the error table know, lets
// printer_detail_view::status() decide, and paints the result. Each source is optional, and a
// missing one leaves its inputs at their defaults.
void PrinterDetailsPage::rebuildStatus() {
  if (_ring == nullptr)
    return;
  const auto &details = _model->details;
  printer_detail_view::StatusInputs in;
  if (auto *dashboard = _model->dashboard())
    in.dashboardSaysActive = dashboard->isConnected(details);
  if (_listener) {
    // The listener's status is shared between printers, so status() is also told whether it
    // belongs to this printer's address.
    in.listenerStatusIsOurs = _listener->globalStatusBelongsTo(PrinterConnectionState::getPrinterIP(details));
    in.listenerText = _listener->statusText;
    // The code is taken over when it is present and an integer; any other JSON type leaves the
    // default, where get<int>() on a string would throw.
    const auto code = _listener->statusDetails.find("errorCode");
    if (code != _listener->statusDetails.end() && code->is_number_integer())
      in.listenerErrorCode = code->get<int>();
  }
  if (_database != nullptr)
    in.errorRows = _database->errorTable();
  // Names the column of the error table for the current language, with "home_en" when no
  // localization is registered.
  auto *localization = i18n::registeredLocalization();
  in.errorNameKey = localization ? localization->printerErrorNameKey() : QStringLiteral("home_en");
  in.linkHealth = _linkHealth();
  in.fallbackStatusText = detailsTr(QStringLiteral("ready"));
  const auto s = printer_detail_view::status(details, in, detailsTr);
  // With an error the ring holds the number and the explanation goes below it: code 1203 shows
  // "Error Code:" over 1203. Otherwise the status text is inside the ring, and the label below is
  // cleared and hidden so that an earlier error does not linger.
  if (s.errorCode != 0) {
    _ring->paintWith(kDetailsOrange, QStringLiteral("Error Code:"), QString::number(s.errorCode),
                     std::nullopt);
    _underRing->setText(s.text);
    _underRing->setVisible(true);
  } else {
    _ring->paintWith(detailsColourOf(s.colour), {}, s.text, std::nullopt);
    _underRing->clear();
    _underRing->setVisible(false);
  }
}

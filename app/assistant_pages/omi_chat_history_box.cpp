/*
 * Shows one stored conversation as a card and starts its rename, continue and delete. The
 * constructor reads the record once and fixes every size, so a card does not follow later changes;
 * the history page replaces it instead. Rename, by pencil or long press, goes to the callback
 * given by the owner, while continue and delete call the controller directly. Deletion uses the
 * position the card was made with, so it is dropped if the card has gone by the time the user
 * confirms.
 */
#include "assistant_pages/omi_chat_history_box.h"

#include "assistant/chat_history_view_model.h"
#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_chat_history.h"
#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_svg.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_entry_guard.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/design_units.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScopeGuard>
#include <QSvgRenderer>

namespace {

const QColor kGrey(0x9A, 0xA3, 0xB5);

// Reads a field for display without throwing: a record that is no object, a missing key and a null
// all give an empty string. Other values that are not strings come out as JSON text, so the number
// 12 becomes "12".
QString textOf(const nlohmann::ordered_json &record, const char *key) {
  if (!record.is_object() || !record.contains(key) || record.at(key).is_null()) {
    return {};
  }
  const nlohmann::ordered_json &value = record.at(key);
  return value.is_string() ? QString::fromStdString(value.get<std::string>())
                           : QString::fromStdString(value.dump());
}

// A card's flat button: an icon, a label and an arrow, or an icon alone.
class CardButton : public QAbstractButton {
 public:
  CardButton(QString icon, QString label, bool arrow, QWidget *parent)
      : QAbstractButton(parent), _icon(std::move(icon)), _arrow(arrow) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
    // Without a label or without the arrow flag the button has no panel, and its text serves as
    // accessible name only.
    if (text().isEmpty() || !_arrow) {
      // The icon alone, centred in its target.
      const qreal side = std::min(width(), height()) * 0.45;
      omiDrawSvg(p, _icon, QRectF((width() - side) / 2, (height() - side) / 2, side, side));
      return;
    }
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), u.r(10), u.r(10));
    p.fillPath(panel, QColor(255, 255, 255, isDown() ? 46 : 26));
    const qreal icon = u.w(16);
    const qreal arrow = u.w(11);
    const qreal pad = u.w(10);
    omiDrawSvg(p, _icon, QRectF(pad, (height() - icon) / 2, icon, icon));
    p.setPen(Qt::white);
    p.setFont(omiInterFont(omiSp(this, 12), 500));
    // The room left between icon and arrow: at scale 1 a button 165 wide gives 165 - 20 - 16 - 11
    // - 10 = 108, from 32 to 140, and the arrow starts at 144.
    const QRectF label(pad + icon + u.w(6), 0, width() - 2 * pad - icon - arrow - u.w(10), height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));
    omiDrawSvg(p, QStringLiteral(":/assets/mobile/arrow_right.svg"),
               QRectF(width() - pad - arrow, (height() - arrow) / 2, arrow, arrow));
  }

 private:
  QString _icon;
  bool _arrow;
};

// The outlined pencil of the rename button.
class PencilButton : public QAbstractButton {
 public:
  explicit PencilButton(QWidget *parent) : QAbstractButton(parent) {
    setAccessibleName(i18n::tr(QStringLiteral("rename")));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = omiSp(this, 20);
    // The pencil is drawn on a 24 x 24 grid, centred first and then scaled. The pen scales along:
    // at a side of 20, its 1.6 becomes about 1.3.
    p.translate((width() - side) / 2, (height() - side) / 2);
    p.scale(side / 24, side / 24);
    QPen pen(isDown() ? QColor(Qt::white) : QColor(0xD0, 0xD6, 0xE2), 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath pencil;
    pencil.moveTo(4, 20);
    pencil.lineTo(4.8, 15.8);
    pencil.lineTo(15.5, 5.1);
    pencil.lineTo(18.9, 8.5);
    pencil.lineTo(8.2, 19.2);
    pencil.closeSubpath();
    p.drawPath(pencil);
    // The line across the shaft; both its ends lie on the pencil's long edges, so changing the
    // outline means moving them too.
    p.drawLine(QPointF(13.5, 7.1), QPointF(16.9, 10.5));
  }
};

// Takes the font size from the parent's units now. The font must be in place before elide()
// measures with it.
QLabel *cardText(const QString &text, double sp, const QColor &colour, int weight, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(omiInterFont(omiSp(parent, sp), weight));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setText(text);
  return label;
}

// Cuts the label's text to its width with an ellipsis.
void elide(QLabel *label, const QString &text, int width) {
  label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, width));
  label->setToolTip(text);
}

}  // namespace

OmiChatHistoryBox::OmiChatHistoryBox(ChatSessionEntry entry, int index, std::function<void()> renameRequest,
                                     QWidget *parent)
    : QWidget(parent), _entry(std::move(entry)), _index(index), _renameRequest(std::move(renameRequest)) {
  _controller = core::ServiceLocator::instance().tryFind<OmiChatController>();
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  // The card's design is wider than a narrow window: it then shrinks across, keeping
  // its proportions, so nothing is cut at the right edge.
  _across = parent && parent->width() > 0 ? std::min<qreal>(1, (parent->width() - u.w(16)) / u.w(394)) : 1;
  const auto w = [&](qreal x) { return u.w(x) * _across; };
  // Fixed before anything is placed, because the buttons below are positioned from width() and
  // height().
  setFixedSize(int(w(394)), int(u.h(180)));
  // An entry without a record becomes an empty object, so the lookups below give empty texts and
  // no picture.
  const nlohmann::ordered_json record = _entry.record ? *_entry.record : nlohmann::ordered_json::object();

  if (const std::optional<QString> picture = pictureOf(record)) {
    _hasPicture = true;
    // The stored path is looked up among the application's resources: "a/b.png" becomes
    // ":/a/b.png".
    _picture = QStringLiteral(":/") + *picture;
  }
  const int textLeft = int(w(15 + 85 + 12));
  const int textWidth = int(w(200));
  _title = cardText({}, 16, Qt::white, 600, this);
  _title->setGeometry(textLeft, int(u.h(18)), textWidth, int(u.h(24)));
  elide(_title, ChatHistoryViewModel::sessionDisplayTitle(record), textWidth);
  // This call also sets _networkSymbol, so it must come before the symbol's width is worked out.
  const QString printer = printerLineOf(record, &_networkSymbol);
  _printer = cardText({}, 13, kGrey, 400, this);
  // At full width the 18 units kept free hold the gap of 4 and the symbol of 14 that paintEvent
  // draws after the text.
  const int symbol = _networkSymbol ? int(w(18)) : 0;
  _printer->setGeometry(textLeft, int(u.h(46)), textWidth - symbol, int(u.h(20)));
  elide(_printer, printer, textWidth - symbol);
  _printer->setVisible(!printer.isEmpty());
  QLabel *time = cardText(textOf(record, "last_modified"), 13, kGrey, 400, this);
  time->setGeometry(textLeft, int(u.h(70)), textWidth, int(u.h(20)));

  _rename = new PencilButton(this);
  // 44 x 44 is in plain pixels, not design units, so the touch target keeps its size however small
  // the card gets.
  _rename->setGeometry(width() - int(w(6)) - 44, int(u.h(10)), 44, 44);
  connect(_rename, &QAbstractButton::clicked, this, [this] {
    if (_renameRequest) {
      _renameRequest();
    }
  });

  const int buttonWidth = int(w(165));
  const int buttonHeight = int(u.h(50));
  // Centres the two buttons with their gap: at scale 1, (394 - 330 - 19) / 2 gives 22 in whole
  // numbers. Their top is 180 - 15 - 50 = 115.
  const int left = (width() - 2 * buttonWidth - int(w(19))) / 2;
  const int top = height() - int(u.h(15)) - buttonHeight;
  _continue = new CardButton(QStringLiteral(":/assets/OMI_page/chat.svg"),
                             i18n::tr(QStringLiteral("continueChat")), true, this);
  _continue->setGeometry(left, top, buttonWidth, buttonHeight);
  connect(_continue, &QAbstractButton::clicked, this, [this] { continueChat(); });
  _delete = new CardButton(QStringLiteral(":/assets/pages/topbar/trash_can.svg"),
                           i18n::tr(QStringLiteral("deleteChat")), true, this);
  _delete->setGeometry(left + buttonWidth + int(w(19)), top, buttonWidth, buttonHeight);
  // The dropped task handle does not stop the coroutine; _deleting keeps a second click from
  // starting another.
  connect(_delete, &QAbstractButton::clicked, this, [this] { auto deleting = _handleDelete(_delete); });
}

OmiChatHistoryBox::~OmiChatHistoryBox() {
  // A rebuild can remove the card during a press, and the pending call would then outlive it.
  if (_longPress) {
    core::clock().cancel(*_longPress);
  }
}

QString OmiChatHistoryBox::titleText() const {
  return _title->toolTip();
}

QString OmiChatHistoryBox::printerLine() const {
  // isVisible() is also false while a parent is hidden, so a kept tooltip counts as a line too.
  return _printer->isVisible() || !_printer->toolTip().isEmpty() ? _printer->toolTip() : QString();
}

// The address is added as "name: ip" unless it is empty or the word "nothing", which leaves the
// name alone. The flag pointer may be null when the caller wants just the text.
QString OmiChatHistoryBox::printerLineOf(const nlohmann::ordered_json &record, bool *withNetworkSymbol) {
  const QString ip = textOf(record, "ip");
  const QString name = textOf(record, "printerName");
  const bool network = !ip.isEmpty() && ip != QLatin1String("nothing");
  if (withNetworkSymbol) {
    *withNetworkSymbol = network;
  }
  return network ? name + QStringLiteral(": ") + ip : name;
}

// Accepts only names that end in lower-case png or svg; an absent or different value means the
// card has no picture.
std::optional<QString> OmiChatHistoryBox::pictureOf(const nlohmann::ordered_json &record) {
  const QString image = textOf(record, "image");
  if (image.endsWith(QLatin1String("png")) || image.endsWith(QLatin1String("svg"))) {
    return image;
  }
  return std::nullopt;
}

// Everything above the two buttons, 115 of 180 units in height; this is where a long press counts.
QRect OmiChatHistoryBox::topRow() const {
  return QRect(0, 0, width(), _continue->y());
}

void OmiChatHistoryBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
  // Frosted glass: a light veil with a faint rim.
  QPainterPath panel;
  panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), u.r(16), u.r(16));
  p.fillPath(panel, QColor(255, 255, 255, 22));
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.drawPath(panel);
  // Must use _across like the constructor, or the picture would run into the text on a narrow
  // card.
  const QRectF box(u.w(15) * _across, u.h(15), u.w(85) * _across, u.h(80));
  if (_hasPicture) {
    if (_picture.endsWith(QLatin1String("svg"))) {
      QSvgRenderer svg(_picture);
      if (svg.isValid()) {
        QSizeF size = svg.defaultSize();
        // Fits the drawing into the box without distortion: in 85 x 80, a 100 x 50 drawing becomes
        // 85 x 42.5 and is centred. One that cannot be parsed leaves the box empty.
        size.scale(box.size(), Qt::KeepAspectRatio);
        svg.render(&p, QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size));
      }
    } else {
      QPixmap picture(_picture);
      if (!picture.isNull()) {
        const QPixmap scaled =
            picture.scaled(box.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(
            QPointF(box.center().x() - scaled.width() / 2.0, box.center().y() - scaled.height() / 2.0),
            scaled);
      }
    }
  }
  if (_networkSymbol && _printer->isVisible()) {
    const qreal side = u.w(14);
    // Measures the shortened text on display, not the full one, so that the symbol follows
    // directly after the ellipsis.
    const int textWidth = _printer->fontMetrics().horizontalAdvance(_printer->text());
    omiDrawSvg(
        p, QStringLiteral(":/assets/printers/network_icon.svg"),
        QRectF(_printer->x() + textWidth + u.w(4), _printer->geometry().center().y() - side / 2, side, side));
  }
}

void OmiChatHistoryBox::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !topRow().contains(event->position().toPoint())) {
    QWidget::mousePressEvent(event);
    return;
  }
  QPointer<OmiChatHistoryBox> self(this);
  // Starts the long-press wait. A release before kLongPressMs cancels it, so a short tap on the
  // card does nothing.
  _longPress = core::clock().callAfter(kLongPressMs, this, [self] {
    if (!self) {
      return;
    }
    // Forgotten before the callback runs, so that neither the release nor the destructor cancels a
    // call that has already fired.
    self->_longPress.reset();
    if (self->_renameRequest) {
      self->_renameRequest();
    }
  });
}

void OmiChatHistoryBox::mouseReleaseEvent(QMouseEvent *event) {
  if (_longPress) {
    core::clock().cancel(*_longPress);
    _longPress.reset();
  }
  QWidget::mouseReleaseEvent(event);
}

void OmiChatHistoryBox::continueChat() {
  if (!_controller) {
    return;
  }
  _controller->clearOmiSystemText();
  // Started but not awaited: the chat is restored while the page below is already closing.
  auto restoring = _controller->restoreOmiChatHistory(_entry);
  // Back to the chat it continues: the history's window or phone page closes.
  for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
    if (auto *history = dynamic_cast<OmiChatHistory *>(up)) {
      history->closeWindow();
      return;
    }
  }
  if (_controller->overlayControllers) {
    _controller->overlayControllers->hideOverlay1();
  }
}

QCoro::Task<> OmiChatHistoryBox::_handleDelete(QWidget *context) {
  // Set from the click until the run ends, the open question included, so a repeated click gets
  // the busy note.
  if (_deleting) {
    ToastManager::instance().showInfo(i18n::tr(QStringLiteral("mobileEntryBusy")));
    co_return;
  }
  _deleting = true;
  QPointer<OmiChatHistoryBox> self(this);
  // Cleared however the run ends, a throw included.
  const auto done = qScopeGuard([self] {
    if (self) {
      self->_deleting = false;
    }
  });
  const int index = _index;
  auto deleting = omi_chat_history_page::omiConfirmDeletion(
      context, QStringLiteral("omiDeleteSessionConfirm"), QStringLiteral("omi.history.delete"),
      [self, index]() -> QCoro::Task<> {
        // An update of the list while the question is open replaces the cards. This one is then
        // gone and its index may name another session, so nothing is deleted.
        if (!self || !self->_controller) {
          co_return;
        }
        auto deleted = self->_controller->clearCurrentOmiChatHistory(index);
        co_await std::move(deleted);
      });
  co_await std::move(deleting);
}

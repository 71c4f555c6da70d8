/*
 * Builds an overlay card with a box for saving a configuration and setting a port above a box
 * listing saved configurations. Clicks are passed to callbacks with the field text or the row's
 * name, and nothing is stored or sent here. The owner feeds results back through the loading flag
 * and the entries, and either change rebuilds the whole list area. That area holds one of three
 * things at a time: the busy ring, the empty text or the scrolling rows.
 */
#include "visual_check_pages/product_config_dialog.h"

#include "i18n/app_localization.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace visual_check {

namespace {

// The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would give
// the labels inside the box a background and rounded corners too.
const QString kBoxStyle =
    QStringLiteral("QFrame#productConfigBox { background: #262524; border-radius: 6px; }");

// A small glyph button of a row, named by its tooltip.
QPushButton *rowButton(const QString &glyph, const QString &tooltipKey, QWidget *parent) {
  auto *button = new QPushButton(glyph, parent);
  button->setToolTip(i18n::tr(tooltipKey));
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedSize(28, 28);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: #CFCFCF; background: transparent; border: none; "
                     "font-size: 15px; } QPushButton:hover { background: #3A3937; }"));
  return button;
}

QFrame *box(QWidget *parent) {
  auto *frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("productConfigBox"));
  frame->setStyleSheet(kBoxStyle);
  return frame;
}

// The list's busy mark: a three-quarter ring.
class LoadingRing : public QWidget {
 public:
  explicit LoadingRing(QWidget *parent) : QWidget(parent) { setFixedSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1E, 0x88, 0xE5), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, and negative spans run clockwise. The arc
    // starts at twelve o'clock and covers 270 degrees to nine o'clock, leaving the upper left
    // quarter open. The 3 pixel inset keeps the 2.5 pixel pen inside the widget.
    p.drawArc(QRectF(3, 3, 18, 18), 90 * 16, -270 * 16);
  }
};

}  // namespace

QString ProductConfigDialog::savedAtText(const QDateTime &at) {
  const QDate d = at.date();
  const QTime t = at.time();
  // Pads to two digits in base 10, so 9 becomes "09" and 12 stays "12".
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return QString::number(d.year()) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day()) +
         QLatin1Char(' ') + two(t.hour()) + QLatin1Char(':') + two(t.minute());
}

// The callbacks are public members set after construction, so the click handlers look them up at
// click time and do nothing while they are empty. present() comes last, once the body has its
// contents.
ProductConfigDialog::ProductConfigDialog(QWidget *window, int switchPort)
    : SettingsOverlay(window, i18n::tr(QStringLiteral("visualCheckProductConfig")), false) {
  // The save box: the name and Save, the switch port and its button.
  QFrame *saveBox = box(card());
  auto *save = new QVBoxLayout(saveBox);
  save->setContentsMargins(12, 10, 12, 12);
  save->setSpacing(8);
  save->addWidget(
      settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckSaveCurrentConfig")), 14, true));
  // The field and button are references to member pointers. Each call creates the widgets and
  // stores them in the members, which must happen before the lines below use _name, _port and the
  // buttons.
  const auto fieldRow = [&](const char *labelKey, QLineEdit *&field, QPushButton *&button,
                            const char *buttonKey) {
    auto *row = new QHBoxLayout;
    QLabel *label = settings_look::settingsText(i18n::tr(QString::fromUtf8(labelKey)), 13, false, saveBox);
    label->setFixedWidth(104);
    label->setWordWrap(false);
    row->addWidget(label);
    field = new QLineEdit(saveBox);
    field->setStyleSheet(settings_look::fieldStyle());
    row->addWidget(field, 1);
    button = settings_look::dialogButton(i18n::tr(QString::fromUtf8(buttonKey)), true, saveBox);
    button->setMinimumWidth(96);
    row->addWidget(button);
    save->addLayout(row);
  };
  fieldRow("visualCheckProductName", _name, _save, "visualCheckSave");
  fieldRow("visualCheckSwitchPort", _port, _portButton, "DEF_LANG_YES");
  _name->setObjectName(QStringLiteral("productConfigName"));
  _port->setObjectName(QStringLiteral("productConfigPort"));
  _port->setText(QString::number(switchPort));
  // The pattern accepts digits only but also an empty field, and sets no upper limit. onPort
  // receives the text as typed, not a number.
  _port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _port));
  _port->setInputMethodHints(Qt::ImhDigitsOnly);
  body()->addWidget(saveBox);
  connect(_save, &QPushButton::clicked, this, [this] {
    if (onSave)
      onSave(_name->text());
  });
  // Enter in the port field goes through the button's click, so both ways reach onPort by the same
  // handler.
  connect(_port, &QLineEdit::returnPressed, _portButton, &QPushButton::click);
  connect(_portButton, &QPushButton::clicked, this, [this] {
    if (onPort)
      onPort(_port->text());
  });

  // The list box.
  QFrame *listBox = box(card());
  _listBox = new QVBoxLayout(listBox);
  _listBox->setContentsMargins(12, 10, 12, 12);
  _listBox->setSpacing(8);
  _listBox->addWidget(
      settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckSavedConfigs")), 14, true));
  body()->addWidget(listBox);
  // _loading starts as true, so the first build shows the busy ring until setLoading(false) is
  // called.
  rebuildList();

  _close = settings_look::dialogButton(i18n::tr(QStringLiteral("visualCheckClose")), false, card());
  connect(_close, &QPushButton::clicked, this, &SettingsOverlay::closeOverlay);
  body()->addWidget(_close, 0, Qt::AlignRight);
  present();
}

// Leaves 16 pixels on each side, within limits: a window of 1000 gives 480, 400 gives 368, and 300
// gives the minimum of 320.
int ProductConfigDialog::cardWidthFor(int windowWidth) const {
  return std::min(Width, std::max(320, windowWidth - 32));
}

// The list is as tall as its rows up to ListMaxHeight and scrolls beyond that, whatever the
// window's height. With the ring or the empty text shown there is no scroll area and nothing to
// size.
void ProductConfigDialog::fitToWindow(int windowHeight) {
  Q_UNUSED(windowHeight);
  if (_scroll && _scroll->widget())
    _scroll->setFixedHeight(std::min(ListMaxHeight, _scroll->widget()->sizeHint().height()));
}

void ProductConfigDialog::mousePressEvent(QMouseEvent *event) {
  event->accept();  // only Close closes it
}

// The entries are kept while loading, so switching it off shows the latest list again.
void ProductConfigDialog::setLoading(bool loading) {
  _loading = loading;
  rebuildList();
}

// While loading is on, new entries are stored but the ring stays. They appear after
// setLoading(false).
void ProductConfigDialog::setEntries(const QList<QVariantMap> &entries) {
  _entries = entries;
  rebuildList();
}

// Drops the old widget, clears everything that pointed into it, then builds the one that fits the
// state. Loading takes priority over the entries.
void ProductConfigDialog::rebuildList() {
  for (QWidget *old : {_ring, _empty, static_cast<QWidget *>(_scroll)})
    if (old) {
      _listBox->removeWidget(old);
      old->hide();
      // A rebuild can be triggered from a click on one of the row buttons, for example when
      // onDelete leads to setEntries. Immediate deletion would destroy the button while its signal
      // is still being delivered, so the widget is hidden now and deleted by the event loop later.
      old->deleteLater();
    }
  _ring = nullptr;
  _empty = nullptr;
  _scroll = nullptr;
  // These lists must be emptied along with the rows, since their buttons are deleted with the old
  // scroll area.
  _rowTexts.clear();
  _importButtons.clear();
  _deleteButtons.clear();
  QWidget *owner = _listBox->parentWidget();
  if (_loading) {
    _ring = new LoadingRing(owner);
    _listBox->addWidget(_ring, 0, Qt::AlignHCenter);
  } else if (_entries.isEmpty()) {
    QLabel *empty = settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckNoSavedProductConfigs")),
                                                13, false, owner);
    empty->setStyleSheet(empty->styleSheet() + QStringLiteral(" color: #9E9E9E;"));
    _empty = empty;
    _listBox->addWidget(_empty);
  } else {
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(4);
    for (qsizetype i = 0; i < _entries.size(); ++i) {
      const QVariantMap &entry = _entries[i];
      const QString name = entry.value(QStringLiteral("name")).toString();
      const QDateTime at = entry.value(QStringLiteral("savedAt")).toDateTime();
      if (i > 0) {
        auto *divider = new QFrame(content);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: #3F3E3C;"));
        rows->addWidget(divider);
      }
      auto *row = new QHBoxLayout;
      QLabel *icon = settings_look::settingsText(QStringLiteral("🗎"), 16, false, content);
      icon->setFixedWidth(22);
      row->addWidget(icon);
      auto *texts = new QVBoxLayout;
      texts->setSpacing(1);
      auto *title = new QLabel(content);
      title->setStyleSheet(QStringLiteral("color: #E6E6E6; font-size: 13px;"));
      // Only the visible label is shortened, at 300 pixels. The tooltip, the row text and the
      // callbacks keep the full name.
      title->setText(title->fontMetrics().elidedText(name, Qt::ElideRight, 300));
      title->setToolTip(name);
      texts->addWidget(title);
      QString rowText = name;
      // A missing or unreadable savedAt gives an invalid time. The row then has no second line and
      // its text is the name alone, otherwise for example "A | 2024-03-07 09:05".
      if (at.isValid()) {
        QLabel *when = settings_look::settingsText(savedAtText(at), 11, false, content);
        when->setStyleSheet(when->styleSheet() + QStringLiteral(" color: #9E9E9E;"));
        texts->addWidget(when);
        rowText += QStringLiteral(" | ") + savedAtText(at);
      }
      row->addLayout(texts, 1);
      QPushButton *import =
          rowButton(QStringLiteral("⤓"), QStringLiteral("visualCheckImportThisConfig"), content);
      QPushButton *remove =
          rowButton(QStringLiteral("🗑"), QStringLiteral("visualCheckDeleteThisConfig"), content);
      // The name is captured by value, because entry refers into _entries, which setEntries
      // replaces.
      connect(import, &QPushButton::clicked, this, [this, name] {
        if (onImport)
          onImport(name);
      });
      connect(remove, &QPushButton::clicked, this, [this, name] {
        if (onDelete)
          onDelete(name);
      });
      row->addWidget(import);
      row->addWidget(remove);
      rows->addLayout(row);
      // The three lists grow together, so index i means the same row in each.
      _rowTexts << rowText;
      _importButtons << import;
      _deleteButtons << remove;
    }
    rows->addStretch(1);
    _scroll = new QScrollArea(owner);
    // The scroll area takes ownership of content, which was created without a parent, so deleting
    // the scroll area removes the rows too.
    _scroll->setWidget(content);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; } "
                       "QScrollArea > QWidget > QWidget { background: transparent; }"));
    _listBox->addWidget(_scroll);
    _scroll->show();
  }
  // Children added to a parent that is already visible stay hidden until shown, which matters for
  // rebuilds after the overlay has opened.
  for (QWidget *shown : {_ring, _empty, static_cast<QWidget *>(_scroll)})
    if (shown)
      shown->show();
  // The new contents may need another height, so an open overlay is laid out again. The
  // constructor's first rebuild runs before present() and skips this.
  if (isVisible())
    place();
}

}  // namespace visual_check

/*
 * Builds the editor's top bar and keeps its title and print picture in step with the document
 * through signals. The menu is made anew at each opening from a fixed table, and a choice travels
 * as the entry's value to _onMenuSelected, which starts the matching action. Actions that wait are
 * coroutines handed to detach, which logs their failures. The controller is held weakly, so
 * methods test it before use.
 */
#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"

#include "core/logger.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/shape/mobile_shape_clipboard_notifier.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_routes.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

const QColor kAppBarAccent(0x2F, 0x80, 0xED);
const QColor kAppBarGrey(0x8E, 0x8E, 0x93);
const QColor kAppBarDim(0x5C, 0x5C, 0x60);
const QColor kAppBarLight(0xE6, 0xE8, 0xEC);

// The button has no parent yet; adding it to a layout hands it to the widget that owns the layout.
QToolButton *appBarButton(const ui_widgets::DesignUnits &u, const char *name) {
  auto *button = new QToolButton;
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  // A tap does not take the keyboard focus from a field being edited; dropKeyboardFocus clears it
  // where an action needs that.
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(qRound(u.w(44)), qRound(u.h(44)));
  button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  return button;
}

}  // namespace

// The table's order is the menu's order. Each value is also the action's object name and must
// match a string tested in _onMenuSelected, or the entry does nothing; "paste" is tested in
// openMenu as well. textKey is looked up when the menu opens. The array reference keeps the count
// in the type, so callers can loop over it directly.
const MobileEditorAppBar::MenuEntry (&MobileEditorAppBar::menuEntries())[kMenuEntryCount] {
  static const MenuEntry entries[kMenuEntryCount] = {
      {"save", "assets/mobile/dropDownIcons/icon_saveFile.svg", "saveFile"},
      {"open", "assets/mobile/dropDownIcons/icon_openFile.svg", "openFile"},
      {"share", "assets/mobile/labelEditor/builtin_share.svg", "mobileLabelEditorShare"},
      {"labelSpec", "assets/mobile/labelEditor/builtin_ruler.svg", "DEF_LANG_LABEL_FORMATS"},
      {"paste", "assets/mobile/labelEditor/icon_paste.svg", "mobileLabelEditorPasteComponent"},
      {"delete", "assets/mobile/dropDownIcons/icon_delete.svg", "mobileLabelEditorDeleteContent"},
      {"help", "assets/mobile/dropDownIcons/icon_userBook.svg", "mobileUserManualTitle"},
  };
  return entries;
}

MobileEditorAppBar::MobileEditorAppBar(MobileLabelContentEditorController &controller,
                                       std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), _controller(&controller), _onBack(std::move(onBack)) {
  setObjectName(QStringLiteral("mobileEditorAppBar"));
  const auto u = ui_widgets::DesignUnits::of(parent);
  setFixedHeight(sizeHint().height());
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(qRound(u.w(4)), 0, qRound(u.w(10)), qRound(u.h(1)));
  row->setSpacing(0);

  const int icon = qRound(u.sp(24));
  _back = appBarButton(u, "mobileEditorBackButton");
  _back->setIcon(ui_widgets::tintedIcon(QStringLiteral("assets/mobile/labelEditor/builtin_chevron_left.svg"),
                                        icon, Qt::white));
  _back->setIconSize(QSize(icon, icon));
  _back->setAccessibleName(i18n::tr(QStringLiteral("returnBack")));
  connect(_back, &QToolButton::clicked, this, [this] {
    // An empty std::function would throw when called.
    if (_onBack) {
      _onBack();
    }
  });
  _title = new QLabel;
  _title->setObjectName(QStringLiteral("mobileEditorTitle"));
  _title->setAlignment(Qt::AlignCenter);
  // With the width hint ignored, a long label name is cut off instead of pushing the buttons aside
  // or widening the bar.
  _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  _title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(u.sp(18))));

  _print = appBarButton(u, "mobileEditorPrintButton");
  _print->setIconSize(QSize(icon, icon));
  _print->setAccessibleName(i18n::tr(QStringLiteral("print")));
  connect(_print, &QToolButton::clicked, this, [this] { detach("print preview", _openPrintPreview()); });
  _menuButton = appBarButton(u, "mobileEditorMenuButton");
  _menuButton->setIcon(ui_widgets::tintedIcon(QStringLiteral("assets/mobile/labelEditor/icon_dropDown.svg"),
                                              icon, kAppBarGrey));
  _menuButton->setIconSize(QSize(icon, icon));
  _menuButton->setAccessibleName(i18n::tr(QStringLiteral("mobileLabelEditorMoreSettings")));
  connect(_menuButton, &QToolButton::clicked, this, &MobileEditorAppBar::openMenu);

  // The title stays centred on the bar: the left side is as wide as the right.
  auto *leftSide = new QWidget;
  auto *leftRow = new QHBoxLayout(leftSide);
  leftRow->setContentsMargins(0, 0, 0, 0);
  leftRow->addWidget(_back);
  leftRow->addStretch(1);
  // Two buttons of the same width stand on the right, so at one pixel per unit each side takes 88.
  // Adding or removing a button there means changing this factor.
  leftSide->setFixedWidth(2 * _back->width());
  row->addWidget(leftSide);
  row->addWidget(_title, 1);
  row->addWidget(_print);
  row->addWidget(_menuButton);

  connectEach(&controller.document(),
              {&MobileLabelDocument::shapesChanged, &MobileLabelDocument::textContentChanged}, this,
              [this] { refreshPrint(); });
  connectEach(&controller, {&MobileLabelContentEditorController::updated}, this, [this] { refreshPrint(); });
  connectEach(&controller.codes(), {&MobileLabelCodesAndData::rfidRevisionChanged}, this,
              [this] { refreshPrint(); });
  connect(&controller.document(), &MobileLabelDocument::labelNameChanged, this, [this] { refreshTitle(); });
  // The signals report only later changes, so the first state is drawn by hand. It must follow
  // setIconSize on the print button, whose icon size refreshPrint reads.
  refreshPrint();
  refreshTitle();
}

// The pointer is null once a closed menu has deleted itself, so this touches only a menu that
// still exists.
MobileEditorAppBar::~MobileEditorAppBar() {
  if (_menu) {
    _menu->deleteLater();
  }
}

void MobileEditorAppBar::refreshTitle() {
  if (!_controller) {
    return;
  }
  // Trimming serves only the test: a name of spaces shows the unnamed text, while any other name
  // is shown with its spaces kept.
  const QString name = _controller->document().labelName();
  _title->setText(name.trimmed().isEmpty() ? i18n::tr(QStringLiteral("mobileLabelEditorUnnamedLabel"))
                                           : name);
}

void MobileEditorAppBar::refreshPrint() {
  const bool sendable = _controller && _controller->document().hasSendableContent();
  // The signals come often, so the picture is tinted again only when the state changes. The null
  // test covers the first call: _printShownEnabled starts false, and an empty label would
  // otherwise leave the button without a picture. Grey does not disable the button; a tap then
  // gets a message from _openPrintPreview.
  if (_print->icon().isNull() || sendable != _printShownEnabled) {
    _printShownEnabled = sendable;
    _print->setIcon(ui_widgets::tintedIcon(QStringLiteral("assets/mobile/labelEditor/icon_print.svg"),
                                           _print->iconSize().width(),
                                           sendable ? kAppBarAccent : kAppBarGrey));
  }
}

void MobileEditorAppBar::openMenu() {
  // At most one menu is kept. Deletion is deferred, so the old one stays valid until control is
  // back in the event loop.
  if (_menu) {
    _menu->close();
    _menu->deleteLater();
  }
  const auto u = ui_widgets::DesignUnits::of(this);
  _menu = new QMenu(this);
  _menu->setObjectName(QStringLiteral("mobileEditorMenu"));
  _menu->setAttribute(Qt::WA_DeleteOnClose);
  // Each arg() fills the lowest marker left, so the calls must stay in the order of the numbers %1
  // to %9. The left padding of 44 units holds the 12 before the icon, its 20 and a gap of 12.
  _menu->setStyleSheet(
      QStringLiteral("QMenu { background: #2C2C2E; border: 1px solid #3A3A3C; border-radius: %1px; "
                     "padding: %2px 0; }"
                     "QMenu::item { color: %3; font-size: %4px; min-height: %5px; "
                     "padding: 0 %6px 0 %7px; }"
                     "QMenu::item:disabled { color: %8; }"
                     "QMenu::item:selected { background: #3A3A3C; }"
                     "QMenu::icon { padding-left: %9px; }")
          .arg(qRound(u.r(8)))
          .arg(qRound(u.h(4)))
          .arg(kAppBarLight.name())
          .arg(qRound(u.sp(14)))
          .arg(qRound(u.h(44)))
          .arg(qRound(u.w(20)))
          .arg(qRound(u.w(20 + 12 + 12)))
          .arg(kAppBarDim.name())
          .arg(qRound(u.w(12))));
  const int icon = qRound(u.sp(20));
  // Paste is offered as the clipboard is when the menu opens.
  const bool canPaste = MobileLabelEditing::shapeClipboardAvailable();
  for (const MenuEntry &entry : menuEntries()) {
    const QString value = QString::fromLatin1(entry.value);
    // Paste alone depends on a condition; the other entries can be chosen at any time.
    const bool enabled = value != QStringLiteral("paste") || canPaste;
    QIcon states;
    // Both states get their own picture; without the disabled one, Qt would derive a greyed
    // version in the style's own colour.
    states.addPixmap(
        ui_widgets::tintedIcon(QString::fromLatin1(entry.asset), icon, kAppBarLight).pixmap(icon),
        QIcon::Normal);
    states.addPixmap(ui_widgets::tintedIcon(QString::fromLatin1(entry.asset), icon, kAppBarDim).pixmap(icon),
                     QIcon::Disabled);
    QAction *action = _menu->addAction(states, i18n::tr(QString::fromLatin1(entry.textKey)));
    action->setObjectName(value);
    action->setEnabled(enabled);
    QPointer<MobileEditorAppBar> self(this);
    // value is captured by copy, because the loop's string is gone by the time of the click.
    connect(action, &QAction::triggered, this, [self, value] {
      if (self) {
        self->_onMenuSelected(value);
      }
    });
  }
  // Lines up the right edges of menu and button: a button 44 wide and a menu 200 wide give x =
  // -156, with y just under the button. popup returns at once, without a nested event loop.
  _menu->popup(_menuButton->mapToGlobal(
      QPoint(_menuButton->width() - _menu->sizeHint().width(), _menuButton->height())));
}

// Two focuses are cleared: the one the controller's watcher tracks, and Qt's own, which may sit on
// a widget outside the bar. Either may be absent.
void MobileEditorAppBar::dropKeyboardFocus() {
  if (_controller && _controller->focusWatcher()) {
    _controller->focusWatcher()->unfocus();
  }
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
}

void MobileEditorAppBar::detach(const char *what, QCoro::Task<> task) {
  // The task and the text are passed as parameters because a coroutine keeps those in its own
  // frame. Captures would live in the lambda, a temporary that is gone at the end of this
  // statement while the coroutine still waits.
  [](QCoro::Task<> task, QString what) -> QCoro::Task<> {
    try {
      co_await std::move(task);
    } catch (const std::exception &error) {
      // A failed save logs "[MobileEditorAppBar] save failed: " followed by the exception's text;
      // other thrown types have no text to add.
      Logger::error(what + QString::fromUtf8(error.what()));
    } catch (...) {
      Logger::error(what);
    }
  }(std::move(task), QStringLiteral("[MobileEditorAppBar] %1 failed: ").arg(QString::fromLatin1(what)));
}

// Focus is dropped first, so a field being edited loses it before the action reads or changes the
// document. A value that matches no branch does nothing.
void MobileEditorAppBar::_onMenuSelected(const QString &value) {
  dropKeyboardFocus();
  if (!_controller) {
    return;
  }
  if (value == QStringLiteral("save")) {
    detach("save", _handleSave());
  } else if (value == QStringLiteral("open")) {
    detach("open", _handleOpen());
  } else if (value == QStringLiteral("share")) {
    detach("share", _handleShare());
  } else if (value == QStringLiteral("labelSpec")) {
    detach("label setup", _handleLabelSpec());
  } else if (value == QStringLiteral("paste")) {
    // Tested again although the entry is greyed out without a clipboard shape: the clipboard may
    // change while the menu is open, and this method can also be called directly.
    if (!_controller->editing().pasteShapeFromClipboard()) {
      ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileLabelEditorPasteEmpty")));
    }
  } else if (value == QStringLiteral("delete")) {
    detach("delete", _handleDelete());
  } else if (value == QStringLiteral("help")) {
    mobile_editor_routes::openUserManual(this);
  }
}

// The 56 is in plain pixels, and the bottom line adds at least one more: if u.h(1) is 0.4 it
// rounds to 0, is raised to 1 and gives a height of 57. The constructor fixes the bar's height
// from this.
QSize MobileEditorAppBar::sizeHint() const {
  const auto u = ui_widgets::DesignUnits::of(parentWidget());
  return QSize(qRound(u.w(360)), 56 + std::max(1, qRound(u.h(1))));
}

void MobileEditorAppBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x18, 0x19, 0x1c));
  const auto u = ui_widgets::DesignUnits::of(this);
  // Rounded as in sizeHint, so the line fills the extra height added there and never vanishes on
  // small screens.
  const int line = std::max(1, qRound(u.h(1)));
  painter.fillRect(QRect(0, height() - line, width(), line), QColor(0x33, 0x36, 0x3b));
}

#include "mobile_label_editor_pages/chrome/mobile_editor_app_bar.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_open_document.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_paste_button.h"
#include "mobile_label_editor_pages/desktop_mobile_file_picker.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

MobileEditorAppBar::MobileEditorAppBar(MobileLabelContentEditorController &controller,
                                       std::function<void()> onBack, QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("mobileEditorAppBar"));
  const auto u = ui_widgets::DesignUnits::of(parent);
  setFixedHeight(sizeHint().height());
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(qRound(u.w(4)), 0, qRound(u.w(16)), 0);
  _back = new QToolButton;
  _back->setObjectName(QStringLiteral("mobileEditorBackButton"));
  const int icon = qRound(u.sp(22));
  QPixmap pixmap(icon * 2, icon * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/builtin_back.svg"),
                          QRectF(0, 0, icon, icon), Qt::white);
  }
  _back->setIcon(QIcon(pixmap));
  _back->setIconSize(QSize(icon, icon));
  _back->setFixedSize(qRound(u.w(44)), qRound(u.w(44)));
  _back->setAutoRaise(true);
  _back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  connect(_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] {
    if (onBack) {
      onBack();
    }
  });
  _title = new QLabel;
  _title->setObjectName(QStringLiteral("mobileEditorTitle"));
  _title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(u.sp(17))));
  _open = new QToolButton;
  _open->setObjectName(QStringLiteral("mobileEditorOpenButton"));
  QPixmap openPixmap(icon * 2, icon * 2);
  openPixmap.setDevicePixelRatio(2);
  openPixmap.fill(Qt::transparent);
  {
    QPainter painter(&openPixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/builtin_folder_open.svg"),
                          QRectF(0, 0, icon, icon), Qt::white);
  }
  _open->setIcon(QIcon(openPixmap));
  _open->setIconSize(QSize(icon, icon));
  _open->setFixedSize(qRound(u.w(44)), qRound(u.w(44)));
  _open->setAutoRaise(true);
  _open->setStyleSheet(_back->styleSheet());
  connect(_open, &QToolButton::clicked, this, [this] { runOpen(); });
  const auto iconButton = [&](const char *name, const QString &asset) {
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    QPixmap art(icon * 2, icon * 2);
    art.setDevicePixelRatio(2);
    art.fill(Qt::transparent);
    {
      QPainter painter(&art);
      painter.setRenderHint(QPainter::Antialiasing);
      ui_widgets::paintIcon(painter, asset, QRectF(0, 0, icon, icon), Qt::white);
    }
    button->setIcon(QIcon(art));
    button->setIconSize(QSize(icon, icon));
    button->setFixedSize(qRound(u.w(40)), qRound(u.w(44)));
    button->setAutoRaise(true);
    button->setStyleSheet(_back->styleSheet());
    return button;
  };
  _save = iconButton("mobileEditorSaveButton", QStringLiteral("assets/mobile/labelEditor/builtin_save.svg"));
  _share =
      iconButton("mobileEditorShareButton", QStringLiteral("assets/mobile/labelEditor/builtin_share.svg"));
  connect(_save, &QToolButton::clicked, this, [this] { runSave(); });
  connect(_share, &QToolButton::clicked, this, [this] { runShare(); });
  row->addWidget(_back);
  row->addWidget(_title, 1);
  row->addWidget(makeMobileEditorPasteButton(controller, this));
  row->addWidget(_open);
  row->addWidget(_save);
  row->addWidget(_share);
  _print = new QToolButton;
  _print->setObjectName(QStringLiteral("mobileEditorPrintButton"));
  _print->setIconSize(QSize(icon, icon));
  _print->setFixedSize(qRound(u.w(44)), qRound(u.w(44)));
  _print->setAutoRaise(true);
  _print->setStyleSheet(_back->styleSheet());
  connect(_print, &QToolButton::clicked, this, [this] { runPrint(); });
  row->addWidget(_print);
  for (auto changed : {&MobileLabelContentEditorController::shapesChanged,
                       &MobileLabelContentEditorController::textContentChanged,
                       &MobileLabelContentEditorController::rfidRevisionChanged}) {
    connect(&controller, changed, this, [this] { refreshPrint(); });
  }
  refreshPrint();
  const auto showName = [this] {
    if (_controller) {
      _title->setText(_controller->labelName());
    }
  };
  connect(&controller, &MobileLabelContentEditorController::labelNameChanged, this, showName);
  showName();
}

QCoro::Task<> MobileEditorAppBar::runOpen() {
  if (_opening || !_controller) {
    co_return;  // a second tap while the picker is up is ignored
  }
  _opening = true;
  QPointer<MobileEditorAppBar> self(this);
  try {
    co_await openDocumentInEditor(*_controller);
  } catch (...) {
    // The load reports and rolls back its own failures; nothing may leave a slot.
  }
  if (self) {
    _opening = false;
  }
}

namespace {
// Outside the coroutines: GCC 12 cannot compile QStringLiteral in a coroutine body.
void showSaveOutcome(const std::optional<QString> &path, bool cancelled) {
  if (path) {
    ToastManager::instance().showSuccess(i18n::tr(QStringLiteral("saveSuccess")));
  } else if (!cancelled) {
    ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileLabelEditorSaveCancelledOrFailed")));
  }
}
}  // namespace

QCoro::Task<std::optional<QString>> MobileEditorAppBar::runSave() {
  if (_saving || !_controller) {
    co_return std::nullopt;  // one save at a time
  }
  _saving = true;
  QPointer<MobileEditorAppBar> self(this);
  QPointer<MobileLabelContentEditorController> controller = _controller;
  DesktopMobileFilePicker::installIfNone();
  std::optional<QString> path;
  try {
    path = co_await controller->saveToZnte();
  } catch (...) {
    // The save reports its own failures; nothing may leave a slot.
  }
  if (!self) {
    co_return path;
  }
  _saving = false;
  showSaveOutcome(path, controller && controller->lastSaveCancelled);
  co_return path;
}

QCoro::Task<std::optional<QString>> MobileEditorAppBar::runShare() {
  if (_saving || !_controller) {
    co_return std::nullopt;
  }
  _saving = true;
  QPointer<MobileEditorAppBar> self(this);
  QPointer<MobileLabelContentEditorController> controller = _controller;
  std::optional<QString> path;
  try {
    // Until the share sheet asks whether to share the passwords, they are blanked.
    path = co_await controller->saveToZnte(true, true);
  } catch (...) {
  }
  if (!self) {
    co_return path;
  }
  _saving = false;
  if (path) {
    emit sharedFileReady(*path);
  } else {
    showSaveOutcome(path, false);
  }
  co_return path;
}

void MobileEditorAppBar::refreshPrint() {
  const bool sendable = _controller && _controller->hasSendableContent();
  if (_print->icon().isNull() || sendable != _printShownEnabled) {
    _printShownEnabled = sendable;
    const int icon = _print->iconSize().width();
    QPixmap pixmap(icon * 2, icon * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/builtin_print.svg"),
                          QRectF(0, 0, icon, icon), sendable ? QColor(Qt::white) : QColor(0x6b, 0x6e, 0x75));
    painter.end();
    _print->setIcon(QIcon(pixmap));
  }
}

void MobileEditorAppBar::runPrint() {
  if (!_controller) {
    return;
  }
  if (!_controller->hasSendableContent()) {
    ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileLabelEditorNoContent")));
    return;
  }
  if (!_controller->canPrintCurrentLabel()) {
    ToastManager::instance().showError(
        i18n::tr(QStringLiteral("mobileEditorZntePrintBlocked"),
                 {{QStringLiteral("components"), _controller->unsupportedZnteWidgetDetails()}}));
    return;
  }
  // The print preview opens here once it exists; it checks the label again before sending.
}

QSize MobileEditorAppBar::sizeHint() const {
  const auto u = ui_widgets::DesignUnits::of(parentWidget());
  return QSize(qRound(u.w(360)), std::max(48, qRound(u.h(48))));
}

void MobileEditorAppBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x18, 0x19, 0x1c));
}

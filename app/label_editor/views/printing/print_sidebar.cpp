#include "label_editor/views/printing/print_sidebar.h"

#include "command/cmd_info.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/models/editor_print_settings.h"
#include "label_editor/services/print_transport_service.h"
#include "label_editor/utils/help_widget.h"
#include "label_editor/views/printing/desktop_command_file_ui.h"
#include "link/globals.h"
#include "link/globals_error_log.h"
#include "printers/printers_controller.h"
#include "shell/completion.h"
#include "shell/overlay_controllers.h"
#include "shell/tips.h"

#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

const QString kSidebarStyle = QStringLiteral(
    "QWidget#PrintSidebar { background: #2F2E2D; }"
    "QLabel { color: #E6E6E6; font-size: 12px; }"
    "QLabel[caption=\"true\"] { color: #9A9A9A; }"
    "QLineEdit, QComboBox { background: #3C3B3A; color: #F0F0F0; border: 1px solid #555; border-radius: 4px;"
    " padding: 2px 6px; min-height: 20px; }"
    "QCheckBox { color: #E6E6E6; }"
    "QPushButton { background: #555; color: white; border: none; border-radius: 4px; min-height: 26px;"
    " padding: 0 14px; }"
    "QPushButton#PrintButton { background: #2D8CF0; }"
    "QPushButton#ProgressCancel { background: #E04848; min-height: 20px; }"
    "QPushButton#ProgressCancel:disabled { background: #777; }"
    "QProgressBar { background: #444; border: none; max-height: 4px; min-height: 4px; }"
    "QProgressBar::chunk { background: #2D8CF0; }");

QLabel *sidebarCaption(const QString &text) {
  auto *label = new QLabel(text);
  label->setProperty("caption", true);
  return label;
}

// A field bound to one of the preview's text models: it shows the model and hands its
// text over when editing ends.
QLineEdit *boundField(ui_widgets::TextModel *model, QWidget *owner,
                      std::function<void(const QString &)> commit) {
  auto *field = new QLineEdit();
  if (model) {
    field->setText(model->text());
    QObject::connect(model, &ui_widgets::TextModel::textChanged, field, [field](const QString &text) {
      if (field->text() != text)
        field->setText(text);
    });
  }
  QObject::connect(field, &QLineEdit::editingFinished, owner, [field, commit] { commit(field->text()); });
  return field;
}

QWidget *pairRow(const QString &a, QWidget *fa, const QString &b, QWidget *fb) {
  auto *row = new QWidget();
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(new QLabel(a));
  layout->addWidget(fa, 1);
  layout->addSpacing(8);
  layout->addWidget(new QLabel(b));
  layout->addWidget(fb, 1);
  return row;
}

}  // namespace

PrintSidebar::PrintSidebar(shell::OverlayControllers &overlayControllers, PrintAndPreviewController &preview,
                           LabelEditorController &editor, std::function<void()> closeCallback,
                           QWidget *parent)
    : QWidget(parent),
      _overlay(overlayControllers),
      _preview(&preview),
      _labelEditorController(&editor),
      _closeCallback(std::move(closeCallback)) {
  setObjectName(QStringLiteral("PrintSidebar"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(kSidebarStyle);
  setFixedWidth(kWidth);
  setFocusPolicy(Qt::StrongFocus);
  if (!editor.commandFileUi)
    editor.commandFileUi = std::make_shared<label_editor::DesktopCommandFileUi>();

  _transport = new PrintTransportService(this);
  QPointer<PrintSidebar> self(this);
  _printJob = new PrintJobViewModel(
      [self]() -> QCoro::Task<bool> {
        if (!self)
          co_return false;
        co_return co_await self->_showPrintBoundsDialog();
      },
      &editor,
      [](int sent, int total) {
        help_widget::ShowDialogTips(
            shell::Tips::customTips(QStringLiteral("0"), false, sendFailureText(sent, total)),
            QStringLiteral("tips"))
            .show();
      },
      &preview, _transport, this);
  connect(_printJob, &PrintJobViewModel::changed, this, &PrintSidebar::_onPrintJobChanged);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(15, 12, 15, 15);
  column->setSpacing(8);

  auto *title = new QWidget();
  auto *titleRow = new QHBoxLayout(title);
  titleRow->setContentsMargins(0, 0, 0, 0);
  auto *titleText = new QLabel(i18n::tr(QStringLiteral("printAndPreview")));
  titleText->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
  titleRow->addWidget(titleText, 1);
  _titleClose = new QPushButton(QStringLiteral("\u00D7"));
  _titleClose->setObjectName(QStringLiteral("TitleClose"));
  _titleClose->setFixedSize(24, 24);
  _titleClose->setStyleSheet(QStringLiteral("padding: 0; background: transparent; font-size: 16px;"));
  connect(_titleClose, &QPushButton::clicked, this, [this] {
    if (_closeCallback)
      _closeCallback();
    QPointer<PrintSidebar> guard(this);
    const qint64 generation = _overlay.generation();
    const std::weak_ptr<bool> alive = _overlay.aliveToken();
    core::clock().callAfter(450, this, [guard, alive, generation] {
      if (guard && !alive.expired())
        guard->_overlay.hideOverlay(generation);
    });
  });
  titleRow->addWidget(_titleClose);
  column->addWidget(title);

  column->addWidget(sidebarCaption(i18n::tr(QStringLiteral("printAndCopy")) + QStringLiteral(":")));
  _amount = boundField(preview.printAmountController, this, [this](const QString &text) {
    if (_preview)
      _preview->updateLabelNum(text);
  });
  _amount->setObjectName(QStringLiteral("AmountField"));
  _amount->setValidator(new QIntValidator(0, 999999, _amount));
  _amount->setToolTip(i18n::tr(QStringLiteral("printAmount")));
  _copies = boundField(preview.printCopiesController, this, [this](const QString &text) {
    if (_preview)
      _preview->updateLabelCopy(text);
  });
  _copies->setObjectName(QStringLiteral("CopiesField"));
  _copies->setValidator(new QIntValidator(0, 999999, _copies));
  _copies->setToolTip(i18n::tr(QStringLiteral("printCopies")));
  column->addWidget(pairRow(QStringLiteral("P"), _amount, QStringLiteral("C"), _copies));

  column->addWidget(
      sidebarCaption(i18n::tr(QStringLiteral("DEF_LANG_FEED_OFFSET_TITLE")) + QStringLiteral(":")));
  _offsetTop = boundField(preview.offsetTopController, this, [this](const QString &text) {
    if (_preview)
      _preview->updatePrintOffsetTop(text);
  });
  _offsetTop->setToolTip(i18n::tr(QStringLiteral("DEF_LANG_VERTICAL_OFFSET")));
  _offsetLeft = boundField(preview.offsetLeftController, this, [this](const QString &text) {
    if (_preview)
      _preview->updatePrintOffsetLeft(text);
  });
  _offsetLeft->setToolTip(i18n::tr(QStringLiteral("DEF_LANG_HORIZONTAL_OFFSET")));
  column->addWidget(pairRow(QStringLiteral("T"), _offsetTop, QStringLiteral("L"), _offsetLeft));

  column->addWidget(sidebarCaption(i18n::tr(QStringLiteral("printerSpecificSetting")) + QStringLiteral(":")));
  const auto comboRow = [column](const QString &caption, QComboBox *combo) {
    auto *row = new QWidget();
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption + QStringLiteral(":")));
    layout->addWidget(combo, 1);
    column->addWidget(row);
  };
  _speed = new QComboBox();
  _speed->setEditable(true);
  _speed->addItems({QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
  comboRow(i18n::tr(QStringLiteral("DEF_LANG_PRINT_SPEED")), _speed);
  _darkness = new QComboBox();
  _darkness->setEditable(true);
  for (int i = 0; i <= 20; ++i)
    _darkness->addItem(QString::number(i));
  comboRow(i18n::tr(QStringLiteral("DEF_LANG_DARKNESS")), _darkness);
  _mode = new QComboBox();
  _mode->addItems({i18n::tr(QStringLiteral("DEF_LANG_DIRECT_THERMAL")),
                   i18n::tr(QStringLiteral("DEF_LANG_THERMAL_TRANSFER"))});
  comboRow(i18n::tr(QStringLiteral("DEF_LANG_MODE")), _mode);
  _media = new QComboBox();
  _media->addItems(
      {i18n::tr(QStringLiteral("noncontinuousPaper")), i18n::tr(QStringLiteral("continuousPaper"))});
  comboRow(i18n::tr(QStringLiteral("mediaType")), _media);
  _toFile = new QCheckBox(i18n::tr(QStringLiteral("printToFile")));
  _toFile->setLayoutDirection(Qt::RightToLeft);
  column->addWidget(_toFile, 0, Qt::AlignRight);
  column->addStretch(1);

  _actions = new QStackedWidget();
  auto *buttons = new QWidget();
  auto *buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->addStretch(1);
  _cancel = new QPushButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")));
  _print = new QPushButton(i18n::tr(QStringLiteral("print")));
  _print->setObjectName(QStringLiteral("PrintButton"));
  buttonRow->addWidget(_cancel);
  buttonRow->addWidget(_print);
  auto *progressArea = new QWidget();
  auto *progressColumn = new QVBoxLayout(progressArea);
  progressColumn->setContentsMargins(0, 0, 0, 0);
  _progress = new QProgressBar();
  _progress->setTextVisible(false);
  _progress->setRange(0, 1000);
  progressColumn->addWidget(_progress);
  auto *progressRow = new QHBoxLayout();
  _progressLabel = new QLabel();
  _progressCancel = new QPushButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL")));
  _progressCancel->setObjectName(QStringLiteral("ProgressCancel"));
  progressRow->addWidget(_progressLabel, 1);
  progressRow->addWidget(_progressCancel);
  progressColumn->addLayout(progressRow);
  _actions->addWidget(buttons);
  _actions->addWidget(progressArea);
  column->addWidget(_actions);

  connect(_speed, &QComboBox::activated, this, [this](int i) {
    static const double speeds[] = {0.5, 1, 2, 3, 4, 5, 6};
    if (_preview && i >= 0 && i < 7)
      _preview->setPrintSpeed(speeds[i]);
  });
  connect(_darkness, &QComboBox::activated, this, [this](int i) {
    if (_preview && i >= 0)
      _preview->setPrintDensity(i);
  });
  connect(_mode, &QComboBox::activated, this, [this](int i) {
    if (_preview)
      _preview->setPrintMode(i);
  });
  connect(_media, &QComboBox::activated, this, [this](int i) {
    if (_preview)
      _preview->setMediaType(i == 0 ? 0 : 1);
  });
  connect(_toFile, &QCheckBox::toggled, this, [this](bool on) {
    if (_preview && _preview->printToFile != on)
      _preview->updatePrintToFile(on);
  });
  connect(_cancel, &QPushButton::clicked, this, [this] { [[maybe_unused]] auto closing = _closeOverlay(); });
  connect(_print, &QPushButton::clicked, this, [this] { _runPrint(); });
  connect(_progressCancel, &QPushButton::clicked, this, [this] { _printJob->cancel(); });
  connect(&preview, &PrintAndPreviewController::changed, this, &PrintSidebar::_syncFromPreview);

  // The speed and darkness fields in their display form.
  if (preview.printSpeedController)
    preview.printSpeedController->setText(EditorPrintSettings::formatSpeed(preview.printSpeed()));
  if (preview.printDensityController)
    preview.printDensityController->setText(EditorPrintSettings::formatDarkness(preview.printDensity()));
  _syncFromPreview();
  _onPrintJobChanged();
  core::clock().callAfter(0, this, [self] {
    if (!self)
      return;
    [[maybe_unused]] auto reading = self->_syncPrinterProperty();
    self->setFocus();
  });
}

PrintSidebar::~PrintSidebar() {
  if (_printJob)
    _printJob->dispose();
}

QString PrintSidebar::sendFailureText(int sent, int total) {
  return i18n::tr(QStringLiteral("sendFailTips")) + QStringLiteral(" (") + QString::number(sent) +
         QStringLiteral(" / ") + QString::number(total) + QStringLiteral(")");
}

QString PrintSidebar::progressText() const {
  return QString::number(_printJob->current()) + QStringLiteral(" / ") + QString::number(_printJob->total());
}

bool PrintSidebar::isShowingProgress() const {
  return _actions->currentIndex() == 1;
}

void PrintSidebar::_syncFromPreview() {
  if (!_preview)
    return;
  if (_preview->printSpeedController && _speed->currentText() != _preview->printSpeedController->text())
    _speed->setEditText(_preview->printSpeedController->text());
  if (_preview->printDensityController &&
      _darkness->currentText() != _preview->printDensityController->text())
    _darkness->setEditText(_preview->printDensityController->text());
  _mode->setCurrentIndex(_preview->printMode == 0 ? 0 : 1);
  _media->setCurrentIndex(_preview->mediaType == 0 ? 0 : 1);
  if (_toFile->isChecked() != _preview->printToFile)
    _toFile->setChecked(_preview->printToFile);
}

void PrintSidebar::_onPrintJobChanged() {
  const bool running = _printJob->isRunning();
  _actions->setCurrentIndex(running ? 1 : 0);
  const int total = _printJob->total();
  _progress->setValue(total < 1 ? 0 : int(1000.0 * _printJob->current() / total));
  _progressLabel->setText(progressText());
  _progressCancel->setEnabled(!_printJob->isCancelled());
  _titleClose->setEnabled(!running);
}

QCoro::Task<bool> PrintSidebar::_showPrintBoundsDialog() {
  shell::Completion answered;
  auto confirmed = std::make_shared<bool>(false);
  help_widget::ShowDialogTips dialog(
      shell::Tips::customTips(QStringLiteral("0"), false, i18n::tr(QStringLiteral("printWidgetOutOfBounds"))),
      QStringLiteral("withCancel"),
      [answered, confirmed]() mutable {
        *confirmed = true;
        answered.complete();
      },
      [answered]() mutable { answered.complete(); });
  QWidget *shown = dialog.show();
  if (!shown)
    co_return false;
  // A dialog replaced before it was answered counts as cancelled.
  QObject::connect(shown, &QObject::destroyed, [answered]() mutable { answered.complete(); });
  co_await answered;
  co_return *confirmed;
}

void PrintSidebar::_runPrint() {
  [](QPointer<PrintSidebar> self) -> QCoro::Task<void> {
    try {
      if (self)
        co_await self->onPrintClick();
    } catch (const std::exception &error) {
      const QString message = QStringLiteral("print failed: ") + QString::fromUtf8(error.what());
      sdk_func::error(message);
      globals::errorLogs(message);
    }
  }(this);
}

QCoro::Task<void> PrintSidebar::onPrintClick() {
  if (!_preview || !_labelEditorController || _printJob->isRunning() || _overlay.shown1() ||
      _preview->isClosing())
    co_return;
  const QPointer<PrintSidebar> self = this;
  _preview->updateLabelNum(_amount->text());
  _preview->updateLabelCopy(_copies->text());
  // Operator input is asked by its own dialog; until then input links print their
  // default values.
  auto running = _printJob->run();
  co_await std::move(running);
  if (!self || !_labelEditorController)
    co_return;
  _labelEditorController->onPrintDone(_printJob->printedCount());
  co_await _closeOverlay();
}

QCoro::Task<void> PrintSidebar::_closeOverlay() {
  if (_closeCallback)
    _closeCallback();
  const QPointer<PrintSidebar> self = this;
  const qint64 generation = _overlay.generation();
  const std::weak_ptr<bool> alive = _overlay.aliveToken();
  co_await core::clock().delay(kCloseDelayMs);
  if (self && !alive.expired())
    _overlay.hideOverlay(generation);
}

QCoro::Task<void> PrintSidebar::_syncPrinterProperty() {
  auto *printers = core::ServiceLocator::instance().tryFind<PrintersController>(QStringLiteral("pc"));
  if (!printers || printers->getMainPrinterIndex() == -1 || globals::isOldPrinter ||
      globals::compatibilityMode)
    co_return;
  const QPointer<PrintSidebar> self = this;
  const bool read = co_await sdk_func::getAllproperty();
  if (!read || !self || !_preview)
    co_return;
  const nlohmann::ordered_json &all = globals::allProperty;
  if (all.contains("printSpeed"))
    _preview->setPrintSpeed(
        EditorPrintSettings::speedFromSdkValue(all["printSpeed"], _preview->printSpeed()));
  if (all.contains("printDarkness")) {
    const auto &value = all["printDarkness"];
    std::optional<double> darkness;
    if (value.is_number()) {
      darkness = value.get<double>();
    } else {
      bool ok = false;
      const double parsed =
          QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump())
              .trimmed()
              .toDouble(&ok);
      if (ok && std::isfinite(parsed))
        darkness = parsed;
    }
    if (darkness)
      _preview->setPrintDensity(*darkness);
  }
  if (all.contains("printMode")) {
    const auto &mode = all["printMode"];
    const QString text = mode.is_string() ? QString::fromStdString(mode.get<std::string>())
                                          : QString::fromStdString(mode.dump());
    _preview->setPrintMode(text == QStringLiteral("0") ? 0 : 1);
  }
  const auto media = all.contains("mediaType") ? all["mediaType"] : nlohmann::ordered_json(0);
  if (media.is_number_integer())
    _preview->setMediaType(media.get<int>());
  else if (media.is_string()) {
    bool ok = false;
    const int type = QString::fromStdString(media.get<std::string>()).toInt(&ok);
    if (ok)
      _preview->setMediaType(type);
  }
}

void PrintSidebar::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return && !event->isAutoRepeat()) {
    if (!_enterLatch) {
      _enterLatch = true;
      _runPrint();
    }
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PrintSidebar::keyReleaseEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return && !event->isAutoRepeat()) {
    _enterLatch = false;
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

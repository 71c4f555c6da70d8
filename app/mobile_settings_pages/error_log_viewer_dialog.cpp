#include "mobile_settings_pages/error_log_viewer_dialog.h"

#include "core/exception_text.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "mobile/phone_notices.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/design_units.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

ErrorLogReadTrace ErrorLogViewerDialog::lastReadTrace;

namespace {

QPointer<ErrorLogViewerDialog> &shownViewer() {
  static QPointer<ErrorLogViewerDialog> viewer;
  return viewer;
}

struct ViewerText {
  const char *english;
  const char *chinese;
};

const ViewerText kViewerTexts[] = {
    {"Error Log Viewer", "错误日志查看器"},
    {"Copy", "复制"},
    {"Clear", "清空"},
    {"Refresh", "刷新"},
    {"Loading log file...", "正在加载日志文件..."},
    {"No log content available.", "无日志内容。"},
    {"Tap any log line to see details", "点击任意日志行查看详情"},
    {"Log file not found.", "日志文件未找到。"},
    {"Log file is empty.", "日志文件为空。"},
    {"... (File too large, showing last 256KB)", "... (文件过大，仅显示最后256KB内容)"},
    {"Error reading log file: ", "读取日志文件时出错："},
    {"Confirm Clear", "确认清空"},
    {"Are you sure you want to clear all log content?", "确定要清空所有日志内容吗？"},
    {"Log cleared.", "日志已清空。"},
    {"Failed to clear log: ", "清空日志失败："},
    {"Log content copied to clipboard", "日志内容已复制到剪贴板"},
};

QPixmap bugIcon(int side, qreal dpr) {
  QPixmap pixmap(QSize(side, side) * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xFF, 0x8A, 0x3A), side / 12.0));
  painter.setBrush(Qt::NoBrush);
  const qreal s = side;
  painter.drawEllipse(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.55));
  painter.drawEllipse(QRectF(s * 0.38, s * 0.12, s * 0.24, s * 0.22));
  for (qreal y : {0.42, 0.58, 0.74}) {
    painter.drawLine(QPointF(s * 0.3, s * y), QPointF(s * 0.12, s * (y - 0.06)));
    painter.drawLine(QPointF(s * 0.7, s * y), QPointF(s * 0.88, s * (y - 0.06)));
  }
  return pixmap;
}

// The layer under the viewer: a tap on it closes the viewer.
class ViewerLayer : public QWidget {
 public:
  explicit ViewerLayer(QWidget *window) : QWidget(window) {
    setObjectName(QStringLiteral("errorLogViewerLayer"));
    setGeometry(window->rect());
  }
  ErrorLogViewerDialog *viewer = nullptr;
  void place() {
    if (!viewer) {
      return;
    }
    const int margin = 12;
    const int high = int(height() * 0.8);
    viewer->setGeometry(margin, (height() - high) / 2, width() - 2 * margin, high);
  }

 protected:
  void resizeEvent(QResizeEvent *) override { place(); }
  void mousePressEvent(QMouseEvent *) override {
    if (viewer) {
      viewer->close();
    }
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 130));
  }
};

}  // namespace

QString ErrorLogViewerDialog::text(const char *english) {
  for (const ViewerText &entry : kViewerTexts) {
    if (qstrcmp(entry.english, english) == 0) {
      return QString::fromUtf8(globals::isNonChineseLanguage ? entry.english : entry.chinese);
    }
  }
  return QString::fromUtf8(english);
}

ErrorLogViewerDialog::ErrorLogViewerDialog(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("errorLogViewer"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral(
      "#errorLogViewer { background: #24242B; border-radius: 14px; }"
      "QLabel { background: transparent; color: #FFFFFF; }"
      "QPushButton { color: #FFFFFF; background: #33333C; border: none; border-radius: 8px; padding: 8px; }"
      "QToolButton { color: #FFFFFF; background: transparent; border: none; font-size: 18px; }"
      "QPlainTextEdit { background: #17171C; color: #D8D8DE; border: 1px solid #3A3A44; border-radius: 6px; }"
      "QScrollBar:vertical { background: #24242B; width: 8px; }"
      "QScrollBar::handle:vertical { background: #5A5A66; border-radius: 4px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent ? parent : this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(units.w(12)), int(units.h(12)), int(units.w(12)), int(units.h(12)));
  column->setSpacing(int(units.h(8)));

  auto *header = new QHBoxLayout;
  auto *icon = new QLabel;
  icon->setPixmap(bugIcon(22, devicePixelRatioF()));
  header->addWidget(icon);
  auto *title = new QLabel(text("Error Log Viewer"));
  title->setObjectName(QStringLiteral("errorLogViewerTitle"));
  title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;").arg(int(units.sp(16))));
  header->addWidget(title, 1);
  _close = new QToolButton;
  _close->setObjectName(QStringLiteral("errorLogViewerClose"));
  _close->setText(QStringLiteral("✕"));
  connect(_close, &QToolButton::clicked, this, [this] { close(); });
  header->addWidget(_close);
  column->addLayout(header);

  auto *buttons = new QHBoxLayout;
  _copy = new QPushButton(QStringLiteral("⧉ ") + text("Copy"));
  _copy->setObjectName(QStringLiteral("errorLogViewerCopy"));
  connect(_copy, &QPushButton::clicked, this, [this] { _copyToClipboard(); });
  buttons->addWidget(_copy, 1);
  _clear = new QPushButton(QStringLiteral("⌫ ") + text("Clear"));
  _clear->setObjectName(QStringLiteral("errorLogViewerClear"));
  connect(_clear, &QPushButton::clicked, this, [this] {
    printer_hooks::runDetached(_clearLog(), QStringLiteral("ErrorLogViewerDialog/_clearLog"));
  });
  buttons->addWidget(_clear, 1);
  _refresh = new QToolButton;
  _refresh->setObjectName(QStringLiteral("errorLogViewerRefresh"));
  _refresh->setText(QStringLiteral("⟳"));
  _refresh->setToolTip(text("Refresh"));
  connect(_refresh, &QToolButton::clicked, this, [this] {
    printer_hooks::runDetached(_loadLogContent(), QStringLiteral("ErrorLogViewerDialog/_loadLogContent"));
  });
  buttons->addWidget(_refresh);
  column->addLayout(buttons);

  _body = new QStackedWidget;
  auto *loading = new QWidget;
  auto *loadingColumn = new QVBoxLayout(loading);
  loadingColumn->addStretch(1);
  auto *spinner = new QProgressBar;
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(int(units.w(120)));
  loadingColumn->addWidget(spinner, 0, Qt::AlignHCenter);
  auto *loadingText = new QLabel(text("Loading log file..."));
  loadingText->setAlignment(Qt::AlignCenter);
  loadingColumn->addWidget(loadingText);
  loadingColumn->addStretch(1);
  _body->addWidget(loading);
  _text = new QPlainTextEdit;
  _text->setObjectName(QStringLiteral("errorLogViewerText"));
  _text->setReadOnly(true);
  _text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  _text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  _text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(int(units.sp(11)));
  _text->setFont(mono);
  _body->addWidget(_text);
  column->addWidget(_body, 1);

  auto *footer = new QLabel(text("Tap any log line to see details"));
  footer->setAlignment(Qt::AlignCenter);
  footer->setStyleSheet(QStringLiteral("color: #8A8A94; font-size: %1px;").arg(int(units.sp(11))));
  column->addWidget(footer);
  refresh();
}

ErrorLogViewerDialog::~ErrorLogViewerDialog() {
  _closed = true;
}

ErrorLogViewerDialog *ErrorLogViewerDialog::shown() {
  return shownViewer();
}

ErrorLogViewerDialog *ErrorLogViewerDialog::open(QWidget *context) {
  QWidget *window = context ? context->window() : QApplication::activeWindow();
  if (!window) {
    return nullptr;
  }
  auto *layer = new ViewerLayer(window);
  auto *viewer = new ErrorLogViewerDialog(layer);
  layer->viewer = viewer;
  shownViewer() = viewer;
  layer->show();
  layer->raise();
  layer->place();
  viewer->show();
  return viewer;
}

void ErrorLogViewerDialog::close() {
  if (_closed) {
    return;
  }
  _closed = true;
  QWidget *host = parentWidget();
  if (host && host->objectName() == QStringLiteral("errorLogViewerLayer")) {
    host->hide();
    host->deleteLater();
  } else {
    hide();
    deleteLater();
  }
}

bool ErrorLogViewerDialog::showsSpinner() const {
  return _body->currentIndex() == 0;
}

void ErrorLogViewerDialog::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!_firstShown) {
    _firstShown = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
      printer_hooks::runDetached(_loadLogContent(), QStringLiteral("ErrorLogViewerDialog/_loadLogContent"));
    });
  }
}

void ErrorLogViewerDialog::refresh() {
  _body->setCurrentIndex(_loading ? 0 : 1);
  if (!_loading) {
    _text->setPlainText(_content.isEmpty() ? text("No log content available.") : _content);
  }
}

QCoro::Task<> ErrorLogViewerDialog::_loadLogContent() {
  QPointer<ErrorLogViewerDialog> self(this);
  _loading = true;
  refresh();
  QString result;
  try {
    auto reading = _readLogFileInBackground();
    QString read = co_await std::move(reading);
    result = std::move(read);
  } catch (...) {
    result = text("Error reading log file: ") + core::exceptionText(std::current_exception());
  }
  if (!self || _closed) {
    co_return;
  }
  _content = result;
  _loading = false;
  refresh();
  // Jump to the end once the text is laid out.
  QTimer::singleShot(0, this,
                     [this] { _text->verticalScrollBar()->setValue(_text->verticalScrollBar()->maximum()); });
  _text->verticalScrollBar()->setValue(_text->verticalScrollBar()->maximum());
}

QCoro::Task<QString> ErrorLogViewerDialog::_readFileInChunks(QFile &file, qint64 length) {
  QByteArray bytes;
  bytes.reserve(length);
  lastReadTrace = {};
  for (qint64 offset = 0; offset < length; offset += kChunkSize) {
    if (!file.seek(offset)) {
      throw std::runtime_error(file.errorString().toStdString());
    }
    const QByteArray chunk = file.read(std::min(kChunkSize, length - offset));
    if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
      throw std::runtime_error(file.errorString().toStdString());
    }
    bytes += chunk;
    ++lastReadTrace.chunks;
    lastReadTrace.lastChunkBytes = chunk.size();
    if (offset % kYieldEvery == 0) {
      ++lastReadTrace.pauses;
      co_await core::clock().delay(kYieldMs);  // lets the screen draw
    }
  }
  co_return QString::fromUtf8(bytes);
}

QCoro::Task<QString> ErrorLogViewerDialog::_readLogFileInBackground() {
  try {
    QFile file(sdk_func::getLogFile());
    if (!file.exists()) {
      co_return text("Log file not found.");
    }
    const qint64 length = file.size();
    if (length == 0) {
      co_return text("Log file is empty.");
    }
    if (!file.open(QIODevice::ReadOnly)) {
      throw std::runtime_error(file.errorString().toStdString());
    }
    if (length <= kWholeReadLimit) {
      const QByteArray bytes = file.readAll();
      file.close();
      QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
      QString decoded = strict(bytes);
      if (strict.hasError()) {
        throw std::runtime_error("FormatException: Unexpected extension byte or malformed UTF-8");
      }
      co_return decoded;
    }
    if (length <= kTailWindow) {
      QString decoded;
      try {
        auto reading = _readFileInChunks(file, length);
        QString read = co_await std::move(reading);
        decoded = std::move(read);
      } catch (...) {
        file.close();
        throw;
      }
      file.close();
      co_return decoded;
    }
    if (!file.seek(length - kTailWindow)) {
      throw std::runtime_error(file.errorString().toStdString());
    }
    const QByteArray tail = file.read(kTailWindow);
    file.close();
    QString decoded = QString::fromUtf8(tail);
    const qsizetype firstBreak = decoded.indexOf(QLatin1Char('\n'));
    if (firstBreak > 0) {
      decoded = decoded.mid(firstBreak + 1);  // the cut first line
    }
    co_return text("... (File too large, showing last 256KB)") + QStringLiteral("\n\n") + decoded;
  } catch (...) {
    const QString error = core::exceptionText(std::current_exception());
    sdk_func::printConsole(QStringLiteral("Error in _readLogFileInBackground: ") + error);
    sdk_func::printConsole(QStringLiteral("Stack trace: "));
    co_return text("Error reading log file: ") + error;
  }
}

QCoro::Task<> ErrorLogViewerDialog::_clearLog() {
  QPointer<ErrorLogViewerDialog> self(this);
  PhoneNotices::ConfirmRequest request;
  request.message = text("Are you sure you want to clear all log content?");
  request.title = text("Confirm Clear");
  request.confirmText = text("Clear");
  request.iconType = DialogIconType::warning;
  auto asking = phoneNotices().confirm(std::move(request));
  const MobileDialogResult answer = co_await std::move(asking);
  if (answer != MobileDialogResult::confirm) {
    co_return;
  }
  try {
    QFile file(sdk_func::getLogFile());
    if (!file.exists()) {
      co_return;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      throw std::runtime_error(file.errorString().toStdString());
    }
    file.close();
    if (self && !_closed) {
      _content = text("Log cleared.");
      refresh();
    }
  } catch (...) {
    if (self && !_closed) {
      phoneNotices().showError(text("Failed to clear log: ") + core::exceptionText(std::current_exception()));
    }
  }
}

void ErrorLogViewerDialog::_copyToClipboard() {
  QGuiApplication::clipboard()->setText(_content);
  close();
  phoneNotices().showSuccess(text("Log content copied to clipboard"), 2000);
}

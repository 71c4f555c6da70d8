/*
 * Shows the phone's issue-report form over the app window and hands its fields, as one
 * FeedbackPayload, to the callback given to open(). open() places a dimming layer and the dialog
 * on the window, then waits until close() or the destructor delivers an answer. Confirm runs
 * _submit(), which validates, locks the form and sends _submitAction() through the guard:
 * connectivity first, then the log snapshot, then the callback. The dialog can be closed or
 * destroyed during an await, so code that resumes checks a QPointer before it touches members. The
 * snapshot file belongs to the dialog until a report succeeds.
 */
#include "mobile_settings_pages/report_issue_dialog.h"

#include "core/exception_text.h"

#include "cloud/auth_controller.h"
#include "core/completion.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/mobile_permission_manager.h"
#include "mobile/phone_notices.h"
#include "mobile_pages/button_drop_down.h"
#include "mobile_pages/mobile_keyboard_inset.h"
#include "mobile_settings/feedback_time_limit.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/desktop_file_dialog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// In logical pixels. makeTile() multiplies by the device pixel ratio when it decodes, so at a
// ratio of 2 a tile gets a 160 pixel thumbnail.
constexpr int kTileSide = 80;
constexpr int kTileGap = 10;

// Holds the replaceable picker for the whole process. An empty function stands for the default, so
// setting an empty one brings pickWithDesktopDialog() back. The connectivity and snapshot seams
// follow the same rule with their own defaults.
ReportIssueDialog::MediaPicker &pickerSeam() {
  static ReportIssueDialog::MediaPicker picker;
  return picker;
}
ReportIssueDialog::ConnectivityQuery &connectivitySeam() {
  static ReportIssueDialog::ConnectivityQuery query;
  return query;
}
ReportIssueDialog::SnapshotMaker &snapshotSeam() {
  static ReportIssueDialog::SnapshotMaker maker;
  return maker;
}
// Being a QPointer, it turns null when the dialog is destroyed, so shown() does not return a
// dangling address.
QPointer<ReportIssueDialog> &shownDialog() {
  static QPointer<ReportIssueDialog> dialog;
  return dialog;
}

// The key must be plain Latin-1; the result depends on the language in use when the call is made,
// so texts already set on widgets are not translated again here.
QString reportTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// One picture or video from the user's files.
QCoro::Task<std::optional<QString>> pickWithDesktopDialog() {
  // The second group lets any file through, so the file type is not settled here; _pickMedia()
  // puts the chosen path to FeedbackAttachmentPolicy afterwards.
  const QList<ui_widgets::FileTypeGroup> types{
      {QStringLiteral("Images and videos"),
       {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
        QStringLiteral("heic"), QStringLiteral("mp4"), QStringLiteral("mov")}},
      {QStringLiteral("All files"), {QStringLiteral("*")}}};
  auto chosen = co_await ui_widgets::DesktopFileDialog::openFile(types);
  if (!chosen) {
    co_return std::nullopt;
  }
  co_return chosen->path;
}

// Nothing is awaited inside. The coroutine form gives the system query the same type as an
// injected one, so _submitAction() can put either under its time limit.
QCoro::Task<platform::ConnectivityKinds> systemConnectivity() {
  co_return platform::connectivity().current();
}

QLabel *sectionLabel(const QString &text, qreal fontPx) {
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  // The size is cut to whole pixels: 14.9 becomes 14px.
  label->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: %1px;").arg(int(fontPx)));
  return label;
}

// A film frame for a picked video, and a picture frame for one the system cannot decode.
QPixmap placeholderIcon(int side, bool film, qreal dpr) {
  // The pixmap has side times dpr real pixels, but once the ratio is set the painter works in
  // logical units. Side 80 at ratio 2 gives 160 by 160 pixels drawn with coordinates from 0 to 80.
  QPixmap pixmap(QSize(side, side) * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(QColor(0x3A, 0x3A, 0x44));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xC8, 0xC8, 0xD0), 2));
  // The frame sits in the upper part so that a caption fits below it. For side 80 it spans 17.6 to
  // 44.8 vertically, while makeTile() puts the file name at 60 to 78.
  const QRectF box(side * 0.28, side * 0.22, side * 0.44, side * 0.34);
  painter.drawRoundedRect(box, 3, 3);
  if (film) {
    QPolygonF play{QPointF(box.left() + box.width() * 0.38, box.top() + box.height() * 0.25),
                   QPointF(box.left() + box.width() * 0.38, box.top() + box.height() * 0.75),
                   QPointF(box.left() + box.width() * 0.68, box.center().y())};
    painter.setBrush(QColor(0xC8, 0xC8, 0xD0));
    painter.drawPolygon(play);
  } else {
    painter.drawEllipse(QPointF(box.left() + box.width() * 0.3, box.top() + box.height() * 0.35), 2.5, 2.5);
    painter.drawLine(QPointF(box.left() + 3, box.bottom() - 3), QPointF(box.center().x(), box.center().y()));
    painter.drawLine(QPointF(box.center().x(), box.center().y()), QPointF(box.right() - 3, box.bottom() - 3));
  }
  return pixmap;
}

// The submit button's busy mark: three quarters of a ring.
QPixmap spinnerArc(int side, qreal dpr) {
  QPixmap pixmap(QSize(side, side) * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 2.2, Qt::SolidLine, Qt::RoundCap));
  // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The arc
  // starts at twelve o'clock and runs through nine and six to three, which leaves the upper right
  // quarter open.
  painter.drawArc(QRectF(2, 2, side - 4, side - 4), 90 * 16, 270 * 16);
  return pixmap;
}

// Decoded at width pixels, never at full size; cropped to a square for a tile.
QPixmap decodeAtWidth(const QString &path, int width, bool square) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (full.isValid() && full.width() > 0) {
    const qreal scale = qreal(width) / full.width();
    // The height follows the width in proportion and is kept at 1 or more, because a very wide,
    // flat picture would otherwise round down to 0.
    QSize scaled(width, std::max(1, int(full.height() * scale)));
    // A square crop needs both sides to reach the width. For 4000 x 3000 at width 160 the first
    // result is 160 x 120, too low, so the height is fixed at 160 and the width becomes 213. A
    // 3000 x 4000 picture already gives 160 x 213 and stays.
    if (square && scaled.height() < width) {
      scaled = QSize(std::max(1, int(full.width() * qreal(width) / full.height())), width);
    }
    // Must be set before read(), since the reader scales while it decodes.
    reader.setScaledSize(scaled);
  }
  QImage image = reader.read();
  if (image.isNull()) {
    // The null pixmap tells makeTile() to fall back to the placeholder icon.
    return {};
  }
  if (square) {
    // Takes the middle of the longer side: 213 x 160 is cut from x = 26 to a 160 x 160 square.
    const int side = std::min(image.width(), image.height());
    image = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
  }
  return QPixmap::fromImage(std::move(image));
}

// The layer under the dialog: it covers the window, shows nothing, and a tap on it only
// takes the keyboard focus away.
class ReportLayer : public QWidget {
 public:
  explicit ReportLayer(QWidget *window) : QWidget(window) {
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    // A child widget is not resized along with its parent unless a layout does it, so the layer
    // watches the window's own Resize events. Qt drops the filter when the layer is destroyed.
    window->installEventFilter(this);
  }
  ReportIssueDialog *dialog = nullptr;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
      placeDialog();
    }
    // Returning false lets the window handle the event as usual; the layer only listens.
    return false;
  }
  void resizeEvent(QResizeEvent *) override { placeDialog(); }
  // The base handler is left out on purpose of control flow: it would ignore the press, and Qt
  // would then pass the tap on to the window beneath.
  void mousePressEvent(QMouseEvent *) override {
    if (QWidget *focused = QApplication::focusWidget()) {
      focused->clearFocus();
    }
  }
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // Alpha 110 of 255 darkens the window by about 43 percent and leaves it visible.
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
  }

 public:
  void placeDialog() {
    // The layer exists before its dialog: open() sets the pointer only after both are built, and a
    // resize may arrive before that.
    if (!dialog) {
      return;
    }
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    const int width = std::min(int(units.w(340)), this->width() - 16);
    // The dialog takes its preferred height up to 80 percent of the layer and scrolls inside
    // beyond that. In a layer 800 high the limit is 640; a form that wants 500 gets 500 and starts
    // at y = 150. The width leaves at least 16 in total at the sides.
    const int most = int(height() * 0.8);
    const int wanted = std::min(most, dialog->preferredHeight());
    dialog->setGeometry((this->width() - width) / 2, (height() - wanted) / 2, width, wanted);
  }
};

}  // namespace

void ReportIssueDialog::setMediaPicker(MediaPicker picker) {
  pickerSeam() = std::move(picker);
}
void ReportIssueDialog::setConnectivityQuery(ConnectivityQuery query) {
  connectivitySeam() = std::move(query);
}
void ReportIssueDialog::setSnapshotMaker(SnapshotMaker maker) {
  snapshotSeam() = std::move(maker);
}
ReportIssueDialog *ReportIssueDialog::shown() {
  return shownDialog();
}

// Builds the whole form top to bottom in one scrolling column. The closing refresh() touches the
// buttons, fields and error label, so it has to stay after the last of them is created.
ReportIssueDialog::ReportIssueDialog(OnSubmit onSubmit, QWidget *parent)
    : QWidget(parent), _onSubmit(std::move(onSubmit)) {
  setObjectName(QStringLiteral("reportIssueDialog"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral(
      "#reportIssueDialog { background: #24242B; border-radius: 14px; }"
      "QPlainTextEdit, QLineEdit { background: #33333C; color: #FFFFFF; border: 1px solid #4A4A55;"
      " border-radius: 8px; padding: 6px; }"
      "QPlainTextEdit:disabled, QLineEdit:disabled { color: #8A8A94; }"
      "QLabel { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 4px 2px; }"
      "QScrollBar::handle:vertical { background: #5A5A66; border-radius: 2px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
  // The translated text itself is the value: the chosen entry is stored in _issueType and goes
  // into the payload in the wording the user saw.
  _issueTypes = {reportTr("functionalIssue"), reportTr("uiIssue"), reportTr("connectionIssue"),
                 reportTr("performanceIssue"), reportTr("otherIssue")};
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent ? parent : this);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea;
  _scroll->setWidgetResizable(true);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  outer->addWidget(_scroll);
  auto *content = new QWidget;
  _scroll->setWidget(content);
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(int(units.w(16)), int(units.h(16)), int(units.w(16)), int(units.h(12)));
  column->setSpacing(int(units.h(8)));

  auto *title = new QLabel(reportTr("reportIssue"));
  title->setObjectName(QStringLiteral("reportIssueTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(
      QStringLiteral("color: #FFFFFF; font-size: %1px; font-weight: 600;").arg(int(units.sp(17))));
  column->addWidget(title);

  auto *typeRow = new QHBoxLayout;
  auto *typeLabel = sectionLabel(reportTr("issueTypeRequired"), units.sp(14));
  typeLabel->setMaximumHeight(typeLabel->fontMetrics().lineSpacing() * 2 + 4);
  typeRow->addWidget(typeLabel, 1);
  ButtonDropDown::Options typeOptions;
  typeOptions.items = _issueTypes;
  typeOptions.itemHeight = units.h(35);
  // Nothing is selected at first, so _issueType stays empty and _validateInputs() can tell that
  // the user has not chosen yet.
  typeOptions.selectedIndex = -1;
  typeOptions.trailingGap = false;
  typeOptions.scrollController = _scroll;
  typeOptions.onSelected = [this](int index) {
    if (index < 0 || index >= _issueTypes.size()) {
      return;
    }
    _issueType = _issueTypes.at(index);
    // The button is moved to the new index here, so its display and _issueType change together.
    _typeButton->setSelectedIndex(index);
    refresh();
  };
  _typeButton = new ButtonDropDown(std::move(typeOptions), content);
  _typeButton->setObjectName(QStringLiteral("reportIssueType"));
  _typeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  typeRow->addWidget(_typeButton, 0, Qt::AlignRight | Qt::AlignVCenter);
  column->addLayout(typeRow);

  column->addWidget(sectionLabel(reportTr("issueDescriptionRequired"), units.sp(14)));
  _description = new QPlainTextEdit;
  _description->setObjectName(QStringLiteral("reportIssueDescription"));
  _description->setPlaceholderText(reportTr("describeIssueInDetail"));
  // Room for five lines of text plus 20 pixels for padding and border.
  _description->setFixedHeight(_description->fontMetrics().lineSpacing() * 5 + 20);
  column->addWidget(_description);
  // The red "please input" goes as soon as there is a description, not at the next Confirm.
  connect(_description, &QPlainTextEdit::textChanged, this, [this] {
    if (_descriptionError && !_description->toPlainText().trimmed().isEmpty()) {
      _descriptionError.reset();
      refresh();
    }
  });
  _descriptionErrorLabel = new QLabel;
  _descriptionErrorLabel->setObjectName(QStringLiteral("reportIssueDescriptionError"));
  _descriptionErrorLabel->setStyleSheet(
      QStringLiteral("color: #FF5A5A; font-size: %1px;").arg(int(units.sp(12))));
  _descriptionErrorLabel->hide();
  column->addWidget(_descriptionErrorLabel);

  column->addWidget(sectionLabel(reportTr("contactInfo"), units.sp(14)));
  _contact = new QLineEdit;
  _contact->setObjectName(QStringLiteral("reportIssueContact"));
  _contact->setPlaceholderText(reportTr("contactInfoOptional"));
  // A convenience for signed-in users: the phone number is only a starting value that can be
  // edited or cleared. Without an auth controller or a user the field stays empty, which
  // validation accepts.
  if (auto *auth = core::ServiceLocator::instance().tryFind<AuthController>()) {
    if (const auto &user = auth->currentUser()) {
      _contact->setText(user->phoneNumber);
    }
  }
  column->addWidget(_contact);

  column->addWidget(sectionLabel(reportTr("uploadAttachmentsOptional"), units.sp(14)));
  _strip = new QWidget;
  _strip->setObjectName(QStringLiteral("reportIssueAttachments"));
  _strip->setFixedHeight(kTileSide);
  _stripLayout = new QHBoxLayout(_strip);
  _stripLayout->setContentsMargins(0, 0, 0, 0);
  _stripLayout->setSpacing(kTileGap);
  _strip->hide();
  auto *stripScroll = new QScrollArea;
  stripScroll->setObjectName(QStringLiteral("reportIssueAttachmentScroll"));
  stripScroll->setFrameShape(QFrame::NoFrame);
  stripScroll->setFixedHeight(kTileSide);
  stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stripScroll->setWidget(_strip);
  // The strip keeps the exact width that rebuildStrip() gives it instead of being stretched or
  // squeezed to the viewport.
  stripScroll->setWidgetResizable(false);
  // Strip and scroll area are both hidden while there are no attachments, so the column keeps no
  // empty row; rebuildStrip() shows the two together.
  stripScroll->hide();
  column->addWidget(stripScroll);

  _addBox = new QPushButton(reportTr("addImageOrVideo"));
  _addBox->setObjectName(QStringLiteral("reportIssueAddMedia"));
  _addBox->setIcon(QIcon(placeholderIcon(24, false, devicePixelRatioF())));
  _addBox->setMinimumHeight(int(units.h(56)));
  _addBox->setStyleSheet(QStringLiteral(
      "QPushButton { color: #C8C8D0; background: #2E2E36; border: 1px dashed #5A5A66; border-radius: 8px; }"
      "QPushButton:disabled { color: #6A6A74; }"));
  connect(_addBox, &QPushButton::clicked, this, [this] {
    // The click handler cannot await, so the coroutine runs detached; the name identifies it to
    // the runner.
    printer_hooks::runDetached(_pickMedia(), QStringLiteral("ReportIssueDialog/_pickMedia"));
  });
  column->addWidget(_addBox);

  _submitButton = new QPushButton(reportTr("confirm"));
  _submitButton->setObjectName(QStringLiteral("feedback-submit-button"));
  _submitButton->setMinimumHeight(int(units.h(44)));
  _submitButton->setStyleSheet(QStringLiteral("QPushButton { color: #FFFFFF; background: #2F7CF6; border: "
                                              "none; border-radius: 10px; font-size: %1px; }"
                                              "QPushButton:disabled { background: #1F4E99; color: #C8C8D0; }")
                                   .arg(int(units.sp(15))));
  connect(_submitButton, &QPushButton::clicked, this,
          [this] { printer_hooks::runDetached(_submit(), QStringLiteral("ReportIssueDialog/_submit")); });
  column->addWidget(_submitButton);

  _cancelButton = new QPushButton(reportTr("DEF_LANG_CANCEL_2"));
  _cancelButton->setObjectName(QStringLiteral("reportIssueCancel"));
  _cancelButton->setMinimumHeight(int(units.h(44)));
  _cancelButton->setStyleSheet(QStringLiteral("QPushButton { color: #FFFFFF; background: transparent; "
                                              "border: 1px solid #5A5A66; border-radius: 10px;"
                                              " font-size: %1px; } QPushButton:disabled { color: #6A6A74; }")
                                   .arg(int(units.sp(15))));
  connect(_cancelButton, &QPushButton::clicked, this, [this] { close(std::nullopt); });
  column->addWidget(_cancelButton);
  // The free space under the form grows by the on-screen keyboard, so the fields can be
  // scrolled above it.
  _keyboardSpace = new QWidget;
  _keyboardSpace->setObjectName(QStringLiteral("reportIssueKeyboardSpace"));
  _keyboardSpace->setFixedHeight(int(MobileKeyboardInset::instance().bottom()));
  connect(&MobileKeyboardInset::instance(), &MobileKeyboardInset::bottomChanged, this,
          [this] { _keyboardSpace->setFixedHeight(int(MobileKeyboardInset::instance().bottom())); });
  column->addWidget(_keyboardSpace);
  column->addStretch(1);
  refresh();
}

ReportIssueDialog::~ReportIssueDialog() {
  dispose();
}

// Runs from the destructor and covers the ways a dialog can end without close(), such as its
// window being destroyed.
void ReportIssueDialog::dispose() {
  // The check matters because close() deletes later: a newer dialog may already be registered when
  // this one is destroyed, and its entry must stay.
  if (shownDialog() == this) {
    shownDialog() = nullptr;
  }
  // No report took the snapshot: it is ours to remove.
  if (_logSnapshot) {
    const QString path = *_logSnapshot;
    _logSnapshot.reset();
    try {
      if (QFile::exists(path) && !QFile::remove(path)) {
        // Thrown only to reach the log line below. The handler has to stay inside this function,
        // because an exception leaving a destructor ends the program.
        throw std::runtime_error(("cannot remove " + path).toStdString());
      }
    } catch (const std::exception &error) {
      sdk_func::info(QStringLiteral("[ReportIssueDialog/dispose] 清理日志快照失败: ") +
                     QString::fromUtf8(error.what()) + QLatin1Char('\n'));
    }
  }
  // open() is still waiting if close() never ran, so it gets an empty answer here. After close()
  // this block is skipped, and the caller is answered once.
  if (!_closed) {
    _closed = true;
    if (onClosed) {
      auto closed = std::move(onClosed);
      closed(std::nullopt);
    }
  }
}

// The answer is true after an accepted report and empty after cancel or back. Later calls do
// nothing.
void ReportIssueDialog::close(std::optional<bool> answer) {
  if (_closed) {
    return;
  }
  // Set before anything else so that coroutines resuming later see the dialog as closed, and so
  // that dispose() does not answer a second time.
  _closed = true;
  auto closed = std::move(onClosed);
  QWidget *host = parentWidget();
  // Only the layer made by open() goes away with its dialog; under any other parent just the
  // dialog is removed. Hiding gives an immediate effect, while deleteLater() waits for the event
  // loop, so members remain usable until this call has returned.
  if (host && host->objectName() == QStringLiteral("reportIssueLayer")) {
    host->hide();
    host->deleteLater();
  } else {
    hide();
    deleteLater();
  }
  if (closed) {
    closed(answer);
  }
}

// Uses the content's size hint, not the current size, so the result shows what the form would like
// even while it is scrolled; placeDialog() applies the upper limit.
int ReportIssueDialog::preferredHeight() const {
  return _scroll->widget()->sizeHint().height() + 2;
}

// Found by object name at each call, because rebuildStrip() replaces the buttons and a stored list
// would go stale.
QList<QPushButton *> ReportIssueDialog::removeButtons() const {
  return _strip->findChildren<QPushButton *>(QStringLiteral("reportIssueRemove"));
}

// Adds the sizes noted when the files were picked; the files are not looked at again.
qint64 ReportIssueDialog::attachmentsTotal() const {
  qint64 total = 0;
  for (qint64 size : _attachmentSizes) {
    total += size;
  }
  return total;
}

QString ReportIssueDialog::_attachmentErrorMessage(FeedbackAttachmentRejection rejection) const {
  const QString key = FeedbackAttachmentPolicy::messageKey(rejection);
  // Only this message has a placeholder for the limit; the other texts are used as they are.
  if (rejection == FeedbackAttachmentRejection::tooManyFiles) {
    return i18n::tr(key,
                    {{QStringLiteral("count"), QString::number(FeedbackAttachmentPolicy::kMaxAttachments)}});
  }
  return i18n::tr(key);
}

// Adds one file at a time: permission, picker, file check, policy check, then the strip. Leaving
// at any step before the append keeps the attachment list unchanged.
QCoro::Task<> ReportIssueDialog::_pickMedia() {
  if (_submitting) {
    co_return;
  }
  // Checked before the picker opens, so that a user with a full list does not choose a file in
  // vain.
  if (_attachments.size() >= FeedbackAttachmentPolicy::kMaxAttachments) {
    phoneNotices().showInfo(_attachmentErrorMessage(FeedbackAttachmentRejection::tooManyFiles));
    co_return;
  }
  QPointer<ReportIssueDialog> self(this);
  try {
    if (!co_await MobilePermissionManager::ensureMediaPickerPermission()) {
      co_return;
    }
    // The permission prompt can outlast the dialog, hence a check here and another after the
    // picker. The pointer is tested first, as _closed may only be read while the object lives.
    if (!self || self->_closed) {
      co_return;
    }
    const MediaPicker picker = pickerSeam() ? pickerSeam() : MediaPicker(&pickWithDesktopDialog);
    const std::optional<QString> picked = co_await picker();
    if (!picked || !self || self->_closed) {
      co_return;
    }
    const QFileInfo file(*picked);
    if (!file.exists() || !file.isFile()) {
      phoneNotices().showError(reportTr("attachmentReadFailed"));
      co_return;
    }
    const qint64 size = file.size();
    // The policy gets the count and total without the candidate, plus the candidate's own path and
    // size. An empty result means accepted.
    if (const auto rejection = FeedbackAttachmentPolicy::validateCandidate(
            int(_attachments.size()), attachmentsTotal(), *picked, size)) {
      phoneNotices().showError(_attachmentErrorMessage(*rejection));
      co_return;
    }
    // Paths and sizes are parallel lists: entry i in one belongs to entry i in the other. They
    // must grow and shrink together, or attachmentsTotal() would count the wrong files.
    _attachments.append(*picked);
    _attachmentSizes.append(size);
    rebuildStrip();
  } catch (...) {
    sdk_func::info(QStringLiteral("[ReportIssueDialog/_pickMedia] 读取附件失败: ") +
                   core::exceptionText(std::current_exception()) + QLatin1Char('\n'));
    if (self && !self->_closed) {
      phoneNotices().showError(reportTr("attachmentReadFailed"));
    }
  }
}

void ReportIssueDialog::_removeItem(int index) {
  // Also catches the -1 that the layout returns for a tile it does not hold.
  if (index < 0 || index >= _attachments.size()) {
    return;
  }
  _attachments.removeAt(index);
  _attachmentSizes.removeAt(index);
  rebuildStrip();
}

bool ReportIssueDialog::_validateInputs() {
  // Both errors are cleared first, so a message from an earlier attempt cannot survive a corrected
  // field.
  _descriptionError.reset();
  _issueTypeError.reset();
  bool valid = true;
  // Spaces alone count as empty. One error is reported at a time: with both the text and the type
  // missing, the user hears about the description first and about the type at the next Confirm.
  if (_description->toPlainText().trimmed().isEmpty()) {
    _descriptionError = reportTr("pleaseInput") + reportTr("issueDescription");
    valid = false;
  } else if (!_issueType) {
    _issueTypeError = reportTr("selectIssueType");
    valid = false;
  }
  refresh();
  return valid;
}

// The guarded part of a submission: network, snapshot, then the receiver's answer.
QCoro::Task<bool> ReportIssueDialog::_submitAction() {
  QPointer<ReportIssueDialog> self(this);
  const ConnectivityQuery query =
      connectivitySeam() ? connectivitySeam() : ConnectivityQuery(&systemConnectivity);
  QCoro::Task<platform::ConnectivityKinds> asking = query();
  const QString step = QStringLiteral("connectivity");
  auto limited =
      feedback_time_limit::within<platform::ConnectivityKinds>(std::move(asking), kConnectivityLimitMs, step);
  const platform::ConnectivityKinds kinds = co_await std::move(limited);
  if (!kinds.any()) {
    phoneNotices().showError(reportTr("networkErrorTips"));
    co_return false;
  }
  // From here on members are read, so the dialog has to exist still after the connectivity wait.
  if (!self) {
    co_return false;
  }
  // Made once per dialog. After a failed attempt the next Confirm sends the same file instead of
  // creating a second snapshot.
  if (!_logSnapshot) {
    const SnapshotMaker maker =
        snapshotSeam() ? snapshotSeam() : SnapshotMaker(&sdk_func::createLogSnapshotForReport);
    _logSnapshot = maker();
  }
  FeedbackPayload payload;
  payload.issueType = _issueType.value_or(QString());
  payload.description = _description->toPlainText().trimmed();
  payload.contactInfo = _contact->text().trimmed();
  payload.attachments = _attachments;
  // A report without a log is still sent: if no snapshot was made or the file has gone, logFile
  // and the deletion mark stay at their defaults.
  if (_logSnapshot && QFile::exists(*_logSnapshot)) {
    payload.logFile = *_logSnapshot;
    payload.deleteLogSnapshot = true;
  }
  // The local copy lives in the coroutine frame, so the callable remains valid while its task runs
  // even if the dialog is destroyed. No member is used after this await.
  const OnSubmit submit = _onSubmit;
  if (!submit) {
    co_return false;
  }
  auto answering = submit(std::move(payload));
  co_return co_await std::move(answering);
}

QCoro::Task<> ReportIssueDialog::_submit() {
  // Stops a second run; refresh() disables the button as well, but only once _submitting has been
  // set.
  if (_submitting) {
    co_return;
  }
  if (!_validateInputs()) {
    // A failed validation leaves exactly one of the two errors set, and the notice shows that one.
    phoneNotices().showError(_descriptionError ? *_descriptionError : _issueTypeError.value_or(QString()));
    co_return;
  }
  _submitting = true;
  refresh();
  QPointer<ReportIssueDialog> self(this);
  // Looks at the pointer and the flag anew at each call, so it is usable after every await and in
  // the handler.
  auto stillOpen = [self] { return self && !self->_closed; };
  try {
    std::function<QCoro::Task<bool>()> action = [this] { return _submitAction(); };
    const FeedbackSubmissionResult result = co_await _guard.run(std::move(action));
    if (!stillOpen()) {
      co_return;
    }
    switch (result) {
      case FeedbackSubmissionResult::success:
        // Has to come before close(): a path left here would make dispose() try to remove a file
        // that is no longer the dialog's.
        _logSnapshot.reset();  // the receiver owns the file now
        phoneNotices().showSuccess(reportTr("feedbackSubmittedSuccess"));
        _submitting = false;
        close(true);
        co_return;
      case FeedbackSubmissionResult::failure:
        phoneNotices().showError(reportTr("submissionFailedCheckNetwork"));
        break;
      case FeedbackSubmissionResult::alreadySubmitting:
        break;
    }
  } catch (...) {
    sdk_func::info(QStringLiteral("[ReportIssueDialog/_submit] 提交反馈失败: ") +
                   core::exceptionText(std::current_exception()) + QLatin1Char('\n'));
    if (stillOpen()) {
      phoneNotices().showError(reportTr("submissionFailedCheckNetwork"));
    }
  }
  // Reached after a failure or an exception. The form is unlocked with its text, attachments and
  // snapshot kept, so the user can try again.
  if (stillOpen()) {
    _submitting = false;
    refresh();
  }
}

// Derives the look of the form from _submitting and _descriptionError alone. Code that changes
// either of them has to call this, or the widgets keep their old state.
void ReportIssueDialog::refresh() {
  const bool enabled = !_submitting;
  _typeButton->setEnabled(enabled);
  _typeButton->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
  _description->setReadOnly(!enabled);
  _description->setEnabled(enabled);
  _contact->setEnabled(enabled);
  _addBox->setEnabled(enabled);
  _submitButton->setEnabled(enabled);
  _cancelButton->setEnabled(enabled);
  // While busy, the text is empty and the ring stands alone on the button.
  _submitButton->setText(_submitting ? QString() : reportTr("confirm"));
  _submitButton->setIcon(_submitting ? QIcon(spinnerArc(18, devicePixelRatioF())) : QIcon());
  _submitButton->setIconSize(QSize(18, 18));
  for (QPushButton *remove : removeButtons()) {
    remove->setEnabled(enabled);
  }
  _descriptionErrorLabel->setText(_descriptionError.value_or(QString()));
  _descriptionErrorLabel->setVisible(_descriptionError.has_value());
  // The empty style sheet removes the red border, and the field falls back to the grey one from
  // the dialog's own sheet.
  _description->setStyleSheet(
      _descriptionError ? QStringLiteral("QPlainTextEdit { border: 1px solid #FF5A5A; }") : QString());
}

// The index must be valid in _attachments. Siblings created later lie on top in Qt, so the face
// comes first, then the caption, then the remove button, which could not be clicked beneath the
// face.
QWidget *ReportIssueDialog::makeTile(int index) {
  const QString path = _attachments.at(index);
  auto *tile = new QWidget;
  tile->setObjectName(QStringLiteral("reportIssueTile"));
  tile->setFixedSize(kTileSide, kTileSide);
  auto *face = new QPushButton(tile);
  face->setObjectName(QStringLiteral("reportIssueTileFace"));
  face->setGeometry(0, 0, kTileSide, kTileSide);
  face->setFlat(true);
  face->setIconSize(QSize(kTileSide, kTileSide));
  face->setStyleSheet(
      QStringLiteral("QPushButton { border: none; border-radius: 6px; background: #3A3A44; }"));
  const qreal dpr = devicePixelRatioF();
  const QString name = QFileInfo(path).fileName();
  if (FeedbackAttachmentPolicy::isImagePath(path)) {
    QPixmap thumbnail = decodeAtWidth(path, int(kTileSide * dpr), true);
    if (thumbnail.isNull()) {
      // No decoder for it here (HEIC): an image icon with the name.
      face->setIcon(QIcon(placeholderIcon(kTileSide, false, dpr)));
      face->setProperty("tileKind", QStringLiteral("imageIcon"));
      auto *caption = new QLabel(name, tile);
      caption->setGeometry(2, kTileSide - 20, kTileSide - 4, 18);
      caption->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 10px; background: transparent;"));
    } else {
      // Turns the real pixels back into logical size: 160 pixels at ratio 2 fill the 80 wide tile
      // sharply.
      thumbnail.setDevicePixelRatio(dpr);
      face->setIcon(QIcon(thumbnail));
      face->setProperty("tileKind", QStringLiteral("thumbnail"));
      face->setProperty("decodedWidth", thumbnail.width());
      // Captures the path, not the index, since an index would shift when an earlier attachment is
      // removed. Only pictures that could be decoded open in full.
      connect(face, &QPushButton::clicked, this, [this, path] { showFullScreenImage(path); });
    }
  } else {
    face->setIcon(QIcon(placeholderIcon(kTileSide, true, dpr)));
    face->setProperty("tileKind", QStringLiteral("video"));
    auto *caption = new QLabel(name, tile);
    caption->setGeometry(2, kTileSide - 20, kTileSide - 4, 18);
    caption->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 10px; background: transparent;"));
  }
  auto *remove = new QPushButton(QStringLiteral("✕"), tile);
  remove->setObjectName(QStringLiteral("reportIssueRemove"));
  remove->setGeometry(kTileSide - 22, 2, 20, 20);
  remove->setStyleSheet(
      QStringLiteral("QPushButton { color: #FFFFFF; background: #E53935; border-radius: 10px; font-size: "
                     "11px; border: none; }"
                     "QPushButton:disabled { background: #7A2A2A; }"));
  remove->setEnabled(!_submitting);
  connect(remove, &QPushButton::clicked, this, [this, tile] {
    // The tile's place in the layout equals its index in _attachments, because rebuildStrip() adds
    // the tiles in list order. It is looked up at the click instead of being stored.
    const int at = _stripLayout->indexOf(tile);
    _removeItem(at);
  });
  return tile;
}

void ReportIssueDialog::rebuildStrip() {
  while (QLayoutItem *item = _stripLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (int i = 0; i < _attachments.size(); ++i) {
    _stripLayout->addWidget(makeTile(i));
  }
  const int count = int(_attachments.size());
  // The gaps lie only between tiles: three of them need 3 * 80 + 2 * 10 = 260, and none need 0.
  _strip->setFixedWidth(std::max(0, count * kTileSide + std::max(0, count - 1) * kTileGap));
  _strip->setVisible(count > 0);
  // The object name marks the layer made by open(), which is what makes the cast valid; under
  // another parent there is nothing to place.
  if (auto *layer = parentWidget(); layer && layer->objectName() == QStringLiteral("reportIssueLayer")) {
    static_cast<ReportLayer *>(layer)->placeDialog();
  }
  // The strip's parent is the scroll area's viewport, and the parent of that is the scroll area
  // itself, which was hidden in the constructor.
  if (QWidget *holder = _strip->parentWidget() ? _strip->parentWidget()->parentWidget() : nullptr) {
    holder->setVisible(count > 0);
  }
  refresh();
}

void ReportIssueDialog::showFullScreenImage(const QString &path) {
  QWidget *window = this->window();
  // A child of the window, not of the dialog, so it can cover the whole window. It deletes itself
  // on a tap on the picture or the back button.
  auto *page = new QWidget(window);
  page->setObjectName(QStringLiteral("reportIssueFullImage"));
  page->setAttribute(Qt::WA_StyledBackground);
  page->setStyleSheet(QStringLiteral("#reportIssueFullImage { background: #000000; }"));
  page->setGeometry(window->rect());
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  auto *back = new QPushButton(QStringLiteral("‹"));
  back->setObjectName(QStringLiteral("reportIssueFullImageBack"));
  back->setFlat(true);
  back->setStyleSheet(QStringLiteral("color: #FFFFFF; font-size: 28px; text-align: left; padding: 8px;"));
  connect(back, &QPushButton::clicked, page, &QWidget::deleteLater);
  column->addWidget(back, 0, Qt::AlignLeft);
  const qreal dpr = devicePixelRatioF();
  // Decodes just enough for the screen: a window 400 wide at ratio 3 asks for 1200 pixels, which
  // are then shown 400 wide.
  QPixmap full = decodeAtWidth(path, int(window->width() * dpr), false);
  full.setDevicePixelRatio(dpr);
  auto *image = new QPushButton;
  image->setFlat(true);
  image->setIcon(QIcon(full));
  image->setIconSize(full.deviceIndependentSize().toSize());
  image->setStyleSheet(QStringLiteral("border: none;"));
  connect(image, &QPushButton::clicked, page, &QWidget::deleteLater);
  column->addWidget(image, 1, Qt::AlignCenter);
  page->show();
  page->raise();
}

void ReportIssueDialog::keyPressEvent(QKeyEvent *event) {
  // The back action: refused while a submission runs.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    if (!_submitting) {
      close(std::nullopt);
    }
    // Accepted even when refused, so that the key does not travel on to the window and trigger its
    // own back action.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ReportIssueDialog::mousePressEvent(QMouseEvent *event) {
  if (QWidget *focused = QApplication::focusWidget()) {
    focused->clearFocus();
  }
  // The base handler ignores the press, so it goes on to the layer, which clears the focus too and
  // stops it there.
  QWidget::mousePressEvent(event);
}

// The caller's coroutine sleeps until the dialog ends. The result is empty when there is no
// window, or when the user cancels or the dialog is destroyed unanswered, and true after an
// accepted report.
QCoro::Task<std::optional<bool>> ReportIssueDialog::open(QWidget *context, OnSubmit onSubmit) {
  QWidget *window = context ? context->window() : QApplication::activeWindow();
  if (!window) {
    co_return std::nullopt;
  }
  auto *layer = new ReportLayer(window);
  layer->setObjectName(QStringLiteral("reportIssueLayer"));
  auto *dialog = new ReportIssueDialog(std::move(onSubmit), layer);
  layer->dialog = dialog;
  shownDialog() = dialog;
  core::Completion done;
  // Shared between this coroutine and the callback, so the value outlives the dialog, which may be
  // gone by the time it is read.
  auto answer = std::make_shared<std::optional<bool>>();
  dialog->onClosed = [done, answer](std::optional<bool> result) mutable {
    *answer = result;
    done.complete();
  };
  layer->show();
  layer->raise();
  layer->placeDialog();
  dialog->show();
  // Gives the dialog the key events, so Escape and Back reach keyPressEvent() before any field is
  // tapped.
  dialog->setFocus();
  co_await done;
  co_return *answer;
}

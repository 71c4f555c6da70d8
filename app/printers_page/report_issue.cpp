/*
 * Shows the issue report form in an overlay and hands the finished report to the caller. Confirm
 * starts a coroutine that checks the connection, validates the fields, copies the log and calls
 * the form's _onSubmit. The overlay supplies that callback: it closes itself first and passes the
 * report on after a delay. Picked types and error texts go through rebuild(), whose contentResized
 * signal makes the overlay fit its card to the form again.
 */
#include "printers_page/report_issue.h"

#include "cloud/internet_check.h"
#include "printers_page/plain_label.h"
#include "printers_page/printers_page_tips.h"

#include "cloud/auth_controller.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <stdexcept>

namespace report_issue {

// There are three outcomes: null when no log exists, an exception when reading or copying fails,
// and otherwise an open temporary file. The file is deleted with the last shared_ptr, so whoever
// reads it by name must hold the pointer until done.
std::shared_ptr<QTemporaryFile> snapshotLog() {
  QFile log(sdk_func::getLogFile());
  if (!log.exists()) {
    return nullptr;
  }
  if (!log.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read the log: " + log.errorString().toStdString());
  }
  // A unique private file: a name planted in the shared folder is never written
  // through. The upload takes the object's extension from the name.
  auto copy =
      std::make_shared<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("report_log_XXXXXX.txt")));
  if (!copy->open()) {
    throw std::runtime_error("cannot create the log copy: " + copy->errorString().toStdString());
  }
  // Copying in pieces keeps memory use at 256 KiB however large the log is. A 600 KiB log takes
  // three rounds: 256, 256 and 88 KiB.
  while (!log.atEnd()) {
    const QByteArray chunk = log.read(256 * 1024);
    // read() returns an empty array both at the end of the file and on failure, so error() has to
    // tell the two apart.
    if (chunk.isEmpty() && log.error() != QFile::NoError) {
      throw std::runtime_error("cannot read the log: " + log.errorString().toStdString());
    }
    if (copy->write(chunk) != chunk.size()) {
      throw std::runtime_error("cannot write the log copy: " + copy->errorString().toStdString());
    }
  }
  // write() may only have filled the buffer. Flushing puts the last bytes in the file for readers
  // that open it by name, and brings out a write error, such as a full disk, that has not shown
  // until now.
  if (!copy->flush()) {
    throw std::runtime_error("cannot write the log copy: " + copy->errorString().toStdString());
  }
  return copy;
}

// The order matters: the dialog translates the keys one by one, so a list index means the same
// entry here and in _issueTypes. The list is built on the first call and lives until the program
// ends, so the reference may be kept.
const QStringList &issueTypeKeys() {
  static const QStringList keys{QStringLiteral("functionalIssue"), QStringLiteral("uiIssue"),
                                QStringLiteral("connectionIssue"), QStringLiteral("performanceIssue"),
                                QStringLiteral("otherIssue")};
  return keys;
}

}  // namespace report_issue

namespace {

QLabel *reportLabel(const QString &text, qreal pixelSize, int weight, QRgb color, QWidget *parent) {
  QLabel *label = printers_page::plainLabel(parent, pixelSize, weight, color);
  label->setText(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

ReportIssueDialogWrapper::ReportIssueDialogWrapper(std::function<void()> onCancel,
                                                   std::function<void(report_issue::IssueReport)> onSubmit,
                                                   QWidget *parent)
    : QWidget(parent),
      _onCancel(std::move(onCancel)),
      _onSubmit(std::move(onSubmit)),
      _contact(std::make_unique<ui_widgets::TextModel>()) {
  // The translations are taken once, when the form is built, and the report later carries this
  // displayed text, not the key.
  for (const QString &key : report_issue::issueTypeKeys()) {
    _issueTypes.append(i18n::tr(key));
  }
  // A logged-in user finds the phone number already filled in and may change or clear it. Without
  // a registered controller or a current user the field starts empty.
  if (AuthController *auth = AuthController::registered();
      auth && auth->isLoggedIn() && auth->currentUser()) {
    _contact->setText(auth->currentUser()->phoneNumber);
  }
  setFixedWidth(Width);
  setAttribute(Qt::WA_NoSystemBackground);
  const int fieldWidth = Width - 40;

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(8);
  layout->addWidget(reportLabel(i18n::tr(QStringLiteral("reportIssue")), 16, 700, 0xFFFFFFFF, this));
  layout->addSpacing(6);

  auto *typeRow = new QHBoxLayout();
  typeRow->addWidget(reportLabel(i18n::tr(QStringLiteral("issueTypeRequired")), 12, 400, 0xFFFFFFFF, this));
  // The list shows entry 0 from the start, but _chosenType stays empty until typePicked() runs,
  // and validation looks at _chosenType.
  _typeList = new ui_widgets::WidgetList(
      {.items = _issueTypes,
       .onChanged = [this](int index, const QString &value,
                           const std::optional<QString> &) { typePicked(index, value); },
       .active = true,
       .selectedIndex = 0,
       .width = ui_widgets::WidgetList::widthFor(_issueTypes, 200)},
      this);
  typeRow->addStretch(1);
  typeRow->addWidget(_typeList);
  layout->addLayout(typeRow);
  layout->addWidget(
      reportLabel(i18n::tr(QStringLiteral("issueDescriptionRequired")), 12, 400, 0xFFFFFFFF, this));

  _description = new QPlainTextEdit(this);
  _description->setPlaceholderText(i18n::tr(QStringLiteral("describeIssueInDetail")));
  _description->setFont(ui_widgets::uiFont(12));
  _description->setFrameShape(QFrame::NoFrame);
  _description->setStyleSheet(
      QStringLiteral("QPlainTextEdit { background: #3A3938; color: white; border-radius: 5px; "
                     "padding: 4px; }"));
  const QFontMetrics metrics(_description->font());
  // The height is fixed, so long text scrolls inside the field and does not stretch the form. With
  // a line spacing of 15 it is 15 * 5 + 18 = 93 pixels.
  _description->setFixedSize(fieldWidth, metrics.lineSpacing() * DescriptionLines + 18);
  layout->addWidget(_description);
  _descriptionErrorLabel = reportLabel(QString(), 11, 400, ui_widgets::colors::deleteRed, this);
  // A hidden label takes no room in the layout, so the form only grows once there is an error to
  // show.
  _descriptionErrorLabel->setVisible(false);
  layout->addWidget(_descriptionErrorLabel);

  layout->addWidget(reportLabel(i18n::tr(QStringLiteral("contactInfo")), 12, 400, 0xFFFFFFFF, this));
  _contactField =
      new ui_widgets::EditorTextNew({.controller = _contact.get(),
                                     .onChanged = [](const QString &) {},
                                     .active = true,
                                     .width = qreal(fieldWidth),
                                     .isNumber = false,
                                     .placeholder = i18n::tr(QStringLiteral("contactInfoOptional"))},
                                    this);
  layout->addWidget(_contactField);
  layout->addSpacing(10);

  auto *buttons = new QHBoxLayout();
  _cancel = new ui_widgets::Button({.onPressed =
                                        [this] {
                                          if (_onCancel) {
                                            _onCancel();
                                          }
                                        },
                                    .width = 100,
                                    .height = 30,
                                    .label = i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")),
                                    .color = QColor::fromRgba(ui_widgets::colors::disabledFill),
                                    .enabled = true},
                                   this);
  // A button callback cannot await, so the task goes to runDetached together with a name for it.
  _confirm = new ui_widgets::Button(
      {.onPressed =
           [this] { printer_hooks::runDetached(confirm(), QStringLiteral("ReportIssueDialog.confirm")); },
       .width = 100,
       .height = 30,
       .label = i18n::tr(QStringLiteral("confirm")),
       .enabled = true},
      this);
  buttons->addStretch(1);
  buttons->addWidget(_confirm);
  buttons->addSpacing(12);
  buttons->addWidget(_cancel);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // This must come last, because rebuild() uses the type list and the error label. Nobody is
  // connected to contentResized yet, so the owner has to do its first fitting itself.
  rebuild();
}

// Defined here because the header only forward-declares TextModel, and unique_ptr needs the
// complete type to delete it.
ReportIssueDialogWrapper::~ReportIssueDialogWrapper() = default;

// Brings the widgets in line with _chosenType and _descriptionError. Call it after changing either
// of them; it does not touch the text in the description or contact fields.
void ReportIssueDialogWrapper::rebuild() {
  // indexOf gives -1 for a text that is not in the list, and std::max below turns that into entry
  // 0. With the third type chosen, the index is 2.
  const int shown = _chosenType ? int(_issueTypes.indexOf(*_chosenType)) : 0;
  ui_widgets::WidgetList::Params params{.items = _issueTypes,
                                        .onChanged = {},
                                        .active = true,
                                        .selectedIndex = std::max(shown, 0),
                                        .width = ui_widgets::WidgetList::widthFor(_issueTypes, 200)};
  // The parameters are handed over as a whole, so the callback has to be supplied again along with
  // the items.
  params.onChanged = [this](int index, const QString &value, const std::optional<QString> &) {
    typePicked(index, value);
  };
  _typeList->setParams(std::move(params));
  _descriptionErrorLabel->setText(_descriptionError);
  _descriptionErrorLabel->setVisible(!_descriptionError.isEmpty());
  // The overlay's scroll area does not resize the form, so the form must take its new size itself
  // before it announces the change.
  adjustSize();
  emit contentResized();
}

// Only the index decides which type is stored; value serves just to recognise the opening notice.
// An ignored call leaves the earlier choice in place.
void ReportIssueDialogWrapper::typePicked(int index, const QString &value) {
  // "modified" only says that the list is opening.
  if (value == QLatin1String(ui_widgets::WidgetList::OpeningValue) || index < 0 ||
      index >= _issueTypes.size()) {
    return;
  }
  _chosenType = _issueTypes[index];
  rebuild();
}

// Both fields are checked even when the first one fails, so both texts are current afterwards.
// Only the description error has a label in the form; the type error reaches the user through the
// tip in confirm().
bool ReportIssueDialogWrapper::_validateInputs() {
  _descriptionError.clear();
  _issueTypeError.clear();
  // Text made up only of spaces or line breaks counts as empty, in keeping with the trimming done
  // when the report is built.
  if (_description->toPlainText().trimmed().isEmpty()) {
    _descriptionError =
        i18n::tr(QStringLiteral("pleaseInput")) + i18n::tr(QStringLiteral("issueDescription"));
  }
  if (!_chosenType) {
    _issueTypeError = i18n::tr(QStringLiteral("selectIssueType"));
  }
  rebuild();
  return _descriptionError.isEmpty() && _issueTypeError.isEmpty();
}

QCoro::Task<> ReportIssueDialogWrapper::confirm() {
  // The check below can take a while, and a second press during it would otherwise start a second
  // run and hand over two reports.
  if (_confirming) {
    co_return;
  }
  _confirming = true;
  // The form can be destroyed while the coroutine waits. Members may therefore be used again only
  // after self has been tested following the co_await.
  QPointer<ReportIssueDialogWrapper> self(this);
  auto checking = internet_check::isOnline(internet_check::probeHosts());
  const bool online = co_await std::move(checking);
  if (!self) {
    co_return;
  }
  // Nothing below suspends again, so the flag can be cleared here, ahead of the early returns, and
  // a failed attempt can be repeated.
  _confirming = false;
  if (!online) {
    printers_page::showCustomTip(false, i18n::tr(QStringLiteral("networkErrorTips")));
    co_return;
  }
  if (!_validateInputs()) {
    // One tip is shown per attempt. With both fields missing it names the description, and the
    // type comes up on the next try.
    printers_page::showCustomTip(false, !_descriptionError.isEmpty() ? _descriptionError : _issueTypeError);
    co_return;
  }
  // _chosenType certainly holds a value here, because _validateInputs() returns false without one.
  report_issue::IssueReport report{.issueType = *_chosenType,
                                   .description = _description->toPlainText().trimmed(),
                                   .contactInfo = _contact->text().trimmed(),
                                   .attachments = {},
                                   .logFile = nullptr};
  try {
    report.logFile = report_issue::snapshotLog();
  } catch (const std::exception &e) {
    // The report still goes, without the log.
    sdk_func::error(QStringLiteral("[ReportIssueDialog.confirm] log snapshot failed"),
                    QString::fromUtf8(e.what()));
  }
  // The form neither closes nor clears itself; that is left to the callback, which becomes the
  // report's owner.
  if (_onSubmit) {
    _onSubmit(std::move(report));
  }
}

// The 400 given as the height is only a starting size, since fitCard() sets the real one from the
// form's content.
ReportIssueOverlay::ReportIssueOverlay(shell::OverlayControllers &slot,
                                       std::function<void(report_issue::IssueReport)> onSubmit,
                                       QWidget *parent)
    : PrinterOverlayFrame(slot, QSize(ReportIssueDialogWrapper::Width, 400), parent),
      _onSubmit(std::move(onSubmit)) {
  setFadeMs(FadeInOutMs);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  _scroll->viewport()->setAutoFillBackground(false);
  _dialog = new ReportIssueDialogWrapper([this] { close(); },
                                         [this](report_issue::IssueReport report) {
                                           close();
                                           // The report goes once the form has faded; the
                                           // hand-over does not need this overlay.
                                           auto submit = _onSubmit;
                                           // The report sits behind a shared_ptr so that the
                                           // delayed callback can be copied without copying the
                                           // report, and the single call then moves it out. The
                                           // callback captures submit and not this, and the null
                                           // context does not tie it to the overlay. The 330 ms
                                           // delay ends 50 ms after the 280 ms fade.
                                           auto shared =
                                               std::make_shared<report_issue::IssueReport>(std::move(report));
                                           core::clock().callAfter(SubmitDelayMs, nullptr, [submit, shared] {
                                             if (submit) {
                                               submit(std::move(*shared));
                                             }
                                           });
                                         });
  // The form's constructor has already sent its first contentResized by now; showEvent() makes up
  // for it by calling fitCard().
  connect(_dialog, &ReportIssueDialogWrapper::contentResized, this, [this] { fitCard(); });
  _scroll->setWidget(_dialog);
  // The form keeps its own height, and the area scrolls when the card is lower than that.
  _scroll->setWidgetResizable(false);
  // The card under the form is the frame's drawing. setWidget turns the form's
  // background filling on, which marks it opaque: the frame's card under it was then
  // never painted, and on a real display the window beneath showed through.
  _dialog->setAutoFillBackground(false);
}

// The removal waits for the same FadeInOutMs that was given to setFadeMs, so change both together
// or the fade is cut short.
void ReportIssueOverlay::close() {
  setVisibleFlag(false);
  hideSelfAfter(FadeInOutMs);
}

// A press beside the card does not close the overlay, so the text already typed stays.
void ReportIssueOverlay::backdropPressed() {
  // The backdrop only takes the keyboard focus from the fields.
  if (QWidget *focused = focusWidget()) {
    focused->clearFocus();
  }
  setFocus();
}

// The card is as tall as the form, up to 80 % of the overlay. At an overlay height of 1000 the
// limit is 800: a form of 450 gets 450, and one of 900 gets 800 and scrolls. While the overlay has
// no height the limit is 0 and the content height is used.
void ReportIssueOverlay::fitCard() {
  const int content = _dialog->sizeHint().height();
  const int limit = int(height() * MaxHeightShare);
  setCardSize(QSize(ReportIssueDialogWrapper::Width, limit > 0 ? std::min(content, limit) : content));
}

void ReportIssueOverlay::layoutCard(const QRectF &card) {
  // Before the constructor has created the scroll area there is nothing to place.
  if (_scroll) {
    _scroll->setGeometry(card.toRect());
  }
}

void ReportIssueOverlay::resizeEvent(QResizeEvent *event) {
  PrinterOverlayFrame::resizeEvent(event);
  // The height limit depends on the overlay's own height, so every resize calls for a new fit.
  fitCard();
}

void ReportIssueOverlay::showEvent(QShowEvent *event) {
  PrinterOverlayFrame::showEvent(event);
  // Later show events must neither refit the card nor raise the visible flag again, for instance
  // after close() has lowered it.
  if (_started) {
    return;
  }
  _started = true;
  fitCard();
  QPointer<ReportIssueOverlay> self(this);
  // The flag is raised from a timer and not in the show event itself, so the overlay is first
  // shown in its hidden state and fades in from there.
  core::clock().callAfter(1, this, [self] {
    if (self) {
      self->setVisibleFlag(true);
    }
  });
}

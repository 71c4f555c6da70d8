/*
 * Builds a contact form of three text fields, an attachment grid, an add button and a submit
 * button in one column on a painted card. _attachments is the single list of chosen paths: picking
 * and removing change it, and attachmentsChanged() then brings the grid, the badge and the form's
 * size into line. Picking is a coroutine that waits for the file dialog, during which the form may
 * be destroyed, so it watches _alive before it touches a member again. Submitting passes the texts
 * and paths to the chat controller if one is registered.
 */
#include "assistant_pages/omi_get_user_info.h"

#include "assistant/omi_chat_controller.h"
#include "assistant_pages/omi_entrance.h"
#include "assistant_pages/omi_fonts.h"
#include "assistant_pages/omi_user_attachment_grid.h"
#include "core/logger.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_pages/mobile_toast.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/ui_style.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The size is written into the style sheet as well, because a size given there wins over
// setFont(); the caller uses the same fontPx for both.
QString fieldStyle(int radius, int fontPx) {
  return QStringLiteral(
             "QLineEdit { color: #F2F2F2; background: rgba(255,255,255,0.08); border: 1px solid "
             "rgba(255,255,255,0.14); border-radius: %1px; padding: 0 10px; font-size: %2px; }"
             " QLineEdit:focus { border: 1px solid rgba(255,255,255,0.42); }")
      .arg(radius)
      .arg(fontPx);
}

// The add button: a plus, the label and, while files are attached, the count badge.
class AddButton : public QAbstractButton {
 public:
  // The badge text is fetched in each paint and not stored, so whoever changes the count must call
  // update().
  AddButton(std::function<QString()> badge, QWidget *parent)
      : QAbstractButton(parent), _badge(std::move(badge)) {
    setText(i18n::tr(QStringLiteral("addImageOrVideo")));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(this);
    // The half pixel inset keeps the one pixel outline, which is drawn centred on its path, wholly
    // inside the widget.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, isDown() ? 120 : 70), 1, Qt::DashLine));
    painter.setBrush(QColor(255, 255, 255, underMouse() ? 18 : 8));
    painter.drawRoundedRect(face, u.r(8), u.r(8));
    const QFont font = omiAssistantFont(omiSp(this, 14));
    const QFontMetricsF metrics(font);
    const QString badge = _badge();
    const qreal plus = u.w(14);
    const qreal gap = u.w(8);
    const qreal badgeWidth = badge.isEmpty() ? 0 : metrics.horizontalAdvance(badge) + u.w(14);
    // Plus, label and badge are centred as one group. With a plus of 14, gaps of 8, a label of 100
    // and a badge of 30 the total is 160, so in a button 360 wide the plus starts at 100. Without
    // a badge its gap is left out too.
    const qreal total =
        plus + gap + metrics.horizontalAdvance(text()) + (badge.isEmpty() ? 0 : gap + badgeWidth);
    qreal x = (width() - total) / 2;
    const qreal mid = height() / 2.0;
    painter.setPen(QPen(QColor(0xE6, 0xE6, 0xE6), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, mid), QPointF(x + plus, mid));
    painter.drawLine(QPointF(x + plus / 2, mid - plus / 2), QPointF(x + plus / 2, mid + plus / 2));
    x += plus + gap;
    painter.setFont(font);
    // The extra pixel keeps rounding from clipping the last letter.
    const QRectF label(x, 0, metrics.horizontalAdvance(text()) + 1, height());
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
    x = label.right() + gap;
    if (!badge.isEmpty()) {
      const QRectF pill(x, mid - metrics.height() / 2 - 1, badgeWidth, metrics.height() + 2);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor::fromRgba(ui_widgets::colors::orange));
      painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
      painter.setPen(Qt::white);
      painter.drawText(pill, Qt::AlignCenter, badge);
    }
  }
  // The fill depends on underMouse(), so entering and leaving must each ask for a repaint.
  void enterEvent(QEnterEvent *) override { update(); }
  void leaveEvent(QEvent *) override { update(); }

 private:
  std::function<QString()> _badge;
};

// The card behind the form's column.
class Card : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = ui_widgets::DesignUnits::of(this).r(12);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, QColor(255, 255, 255, 14));
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
    painter.drawPath(shape);
  }
};

}  // namespace

const QStringList &OmiGetUserInfo::pickableExtensions() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QStringList extensions = {
      QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp"),
      QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("mp4"), QStringLiteral("mov"),
      QStringLiteral("avi"), QStringLiteral("mkv"),  QStringLiteral("webm")};
  return extensions;
}

OmiGetUserInfo::OmiGetUserInfo(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OmiGetUserInfo"));
  // May be null when no controller is registered, so each use of _chat tests it first.
  _chat = core::ServiceLocator::instance().tryFind<OmiChatController>();
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(parent);
  const int padding = int(u.w(10));
  // The added 20 units are the left and right padding of 10 each.
  const int width = omiFitWidth(parent, OmiUserAttachmentGrid::Width + 20);
  const int inner = width - 2 * padding;
  // The remove buttons reach this far beyond the grid, into the right padding.
  const int reach = int(u.w(OmiUserAttachmentGrid::RemoveReach));
  const int fieldHeight = int(u.h(36));
  const int fontPx = int(omiSp(parent, 14));

  _card = new Card(this);
  _column = new QVBoxLayout(_card);
  // The right margin gives up what the grid's remove buttons need. With a width of 340, a padding
  // of 10 and a reach of 6, the content is 326 wide and the margins are 10 and 4, which is 340
  // again.
  _column->setContentsMargins(padding, int(u.h(12)), padding - reach, int(u.h(12)));
  _column->setSpacing(0);
  // Makes the layout resize the card to its content by itself; fitToContent() relies on that when
  // it reads the card's size.
  _column->setSizeConstraint(QLayout::SetFixedSize);
  // As wide with as without the grid.
  _column->addSpacerItem(new QSpacerItem(inner + reach, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
  // Adds a label and its box to the end of the column, so the order of the calls below is the
  // order on screen.
  auto field = [&](const char *labelKey) {
    auto *label = new QLabel(i18n::tr(QLatin1String(labelKey)), _card);
    label->setTextFormat(Qt::PlainText);
    label->setFont(omiAssistantFont(omiSp(parent, 13)));
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, QColor(0xC8, 0xC8, 0xC8));
    label->setPalette(grey);
    auto *edit = new QLineEdit(_card);
    edit->setFixedSize(inner, fieldHeight);
    edit->setFont(omiInterFont(fontPx));
    edit->setStyleSheet(fieldStyle(int(u.r(8)), fontPx));
    edit->setInputMethodHints(Qt::ImhNone);
    edit->setFrame(false);
    _column->addWidget(label, 0, Qt::AlignLeft);
    _column->addSpacing(int(u.h(6)));
    _column->addWidget(edit, 0, Qt::AlignLeft);
    _column->addSpacing(int(u.h(12)));
    return edit;
  };
  _name = field("DEF_LANG_NAME");
  _email = field("email");
  _phone = field("phoneNumber");
  connect(_name, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (_chat) {
      _chat->setSendButtonHighlight(!text.isEmpty());
    }
  });

  _grid = new OmiUserAttachmentGrid(_card);
  // A hidden widget takes no room in the layout, so the form stays short until the first file is
  // attached.
  _grid->hide();
  connect(_grid, &OmiUserAttachmentGrid::removeRequested, this, &OmiGetUserInfo::_removeItem);
  _column->addWidget(_grid, 0, Qt::AlignLeft);
  _column->addSpacing(int(u.h(4)));

  _add = new AddButton([this] { return badgeText(); }, _card);
  _add->setFixedSize(inner, int(u.h(40)));
  connect(_add, &QAbstractButton::clicked, this, &OmiGetUserInfo::addImageOrVideo);
  _column->addWidget(_add, 0, Qt::AlignLeft);
  _column->addSpacing(int(u.h(10)));

  auto *submit = new QPushButton(i18n::tr(QStringLiteral("submitInfo")), _card);
  submit->setFixedSize(inner, int(u.h(40)));
  submit->setCursor(Qt::PointingHandCursor);
  submit->setFont(omiAssistantFont(omiSp(parent, 15), 600));
  submit->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                       " border-radius: %2px; } QPushButton:pressed { background: %3; }")
                            .arg(QColor::fromRgba(ui_widgets::colors::orange).name())
                            .arg(int(u.r(8)))
                            .arg(QColor::fromRgba(ui_widgets::colors::orange).darker(120).name()));
  connect(submit, &QPushButton::clicked, this, &OmiGetUserInfo::submitInfo);
  _submit = submit;
  _column->addWidget(_submit, 0, Qt::AlignLeft);

  // Needs the complete column, so it comes after the last widget.
  fitToContent();
  _entrance = new OmiEntrance(_card, omiAnimateChat());
}

OmiGetUserInfo::~OmiGetUserInfo() {
  _disposed = true;
  *_alive = false;
  try {
    // The fields are child widgets, deleted by the QWidget destructor after this body, so they can
    // still be used here.
    for (QLineEdit *field : {_name, _email, _phone}) {
      field->clearFocus();
    }
  } catch (const std::exception &e) {
    Logger::error(QStringLiteral("[OmiGetUserInfo] FocusNode处理错误: ") + QString::fromUtf8(e.what()));
  }
}

QString OmiGetUserInfo::badgeText() const {
  return _attachments.isEmpty()
             ? QString()
             : QString::number(_attachments.size()) + QLatin1Char('/') + QString::number(MaxAttachments);
}

void OmiGetUserInfo::fitToContent() {
  // Showing or hiding the grid only marks the layout as outdated. Without activating it first, the
  // card would still have its old size on the next line.
  _column->activate();
  setFixedSize(_card->size());
}

void OmiGetUserInfo::safeUnfocus() {
  for (QLineEdit *field : {_name, _email, _phone}) {
    if (field->hasFocus()) {
      field->clearFocus();
    }
  }
}

void OmiGetUserInfo::submitInfo() {
  if (_disposed) {
    return;
  }
  safeUnfocus();
  // The dialogs belong to the window: the chat takes the form away once it is recorded.
  QWidget *context = window();
  if (!_name->text().isEmpty() && !_email->text().isEmpty() && !_phone->text().isEmpty()) {
    if (_chat) {
      // The controller gets the texts and paths as they are now; the confirmation below does not
      // wait for the recording to end.
      auto recording = _chat->recordUserInfo(_name->text(), _email->text(), _phone->text(), _attachments);
    }
    auto telling = ShowMobileDialogTips::showInfoDialog(
        i18n::tr(QStringLiteral("confirm")), i18n::tr(QStringLiteral("infoHasRecord")), context, {});
    return;
  }
  auto telling = ShowMobileDialogTips::showErrorDialog(
      i18n::tr(QStringLiteral("confirm")), i18n::tr(QStringLiteral("infoNotCompleted")), context, {});
}

void OmiGetUserInfo::showLimitDialog() {
  ShowMobileDialogTips request;
  request.title = i18n::tr(QStringLiteral("DEF_LANG_DEVICES_INFO"));
  // The number in the text comes from MaxAttachments, so the message follows a change of the
  // limit.
  request.message = i18n::tr(QStringLiteral("maximumAttachmentsAllowed"),
                             {{QStringLiteral("count"), QString::number(MaxAttachments)}});
  request.confirmText = i18n::tr(QStringLiteral("confirm"));
  request.iconType = DialogIconType::info;
  auto telling = ShowMobileDialogTips::showWithContext(std::move(request), window());
}

void OmiGetUserInfo::addImageOrVideo() {
  // A full list is reported before any dialog opens. A click while a file dialog is already open
  // is dropped without a message.
  if (_attachments.size() >= MaxAttachments) {
    showLimitDialog();
    return;
  }
  if (_picking) {
    return;
  }
  auto picking = _pickImage();
}

QCoro::Task<> OmiGetUserInfo::_pickImage() {
  // Set before the first co_await, so a second click already finds it true.
  _picking = true;
  // Held in the coroutine, not in the form, so it can be tested after the form is gone. It expires
  // when the form's own _alive member is destroyed.
  const std::weak_ptr<bool> alive = _alive;
  QString failure;
  try {
    QList<ui_widgets::FileTypeGroup> types{ui_widgets::FileTypeGroup{QString(), pickableExtensions()}};
    auto choosing = ui_widgets::DesktopFileDialog::openFile(std::move(types));
    const std::optional<ui_widgets::ChosenFile> chosen = co_await std::move(choosing);
    if (alive.expired()) {
      co_return;  // the form went while the dialog was open
    }
    // A cancelled dialog brings no value and changes nothing.
    if (chosen && !chosen->path.isEmpty()) {
      // Checked again because _pickImage() is public and can be called without passing the test in
      // addImageOrVideo().
      if (_attachments.size() >= MaxAttachments) {
        showLimitDialog();
      } else {
        _attachments << chosen->path;
        attachmentsChanged();
      }
    }
  } catch (const std::exception &e) {
    // Only kept here; the message is shown further down, once it is certain that the form still
    // exists.
    failure = QString::fromUtf8(e.what());
  }
  // An exception skips the first check, so the form's life has to be tested once more before
  // _picking is written.
  if (alive.expired()) {
    co_return;
  }
  // Reached after a choice, a cancel and a failure alike; if it stayed true, the add button would
  // ignore further clicks.
  _picking = false;
  if (!failure.isEmpty()) {
    OmiNotify::error(QStringLiteral("选择文件失败"), failure);
  }
}

void OmiGetUserInfo::_removeItem(int index) {
  // An index outside the list is ignored. Positions match because the grid is given this same list
  // in the same order.
  if (index < 0 || index >= _attachments.size()) {
    return;
  }
  _attachments.removeAt(index);
  attachmentsChanged();
}

// Must follow each change of _attachments. The grid is shown or hidden before fitToContent(),
// because its visibility decides the height measured there.
void OmiGetUserInfo::attachmentsChanged() {
  _grid->setFiles(_attachments);
  _grid->setVisible(!_attachments.isEmpty());
  // The button reads its badge only when painting, so the new count needs a repaint.
  _add->update();
  fitToContent();
  // The chat list lays its column out anew for the form's new height.
  updateGeometry();
}

/*
 * Builds the modal import panel and turns the way it is closed into a yes or no. The buttons share
 * one heap-held bool with the dialog: each writes its answer there and then closes the topmost
 * dialog. ask() keeps its own reference to that bool, so it can read the answer once the dialog
 * has gone. The height is settled in resizeEvent, which lays the panel out twice and caps the
 * scroll area in between.
 */
#include "mobile_label_editor_pages/mobile_data_import_dialog.h"

#include "core/completion.h"
#include "i18n/app_localization.h"
#include "shell/widgets/design_units.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace {

// A scroll area that asks for the whole height of its content; the dialog caps it.
class ImportDialogContentScroll final : public QScrollArea {
 public:
  ImportDialogContentScroll() {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 4px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #5c5c5c; border-radius: 2px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
  }
  // Content that wraps is measured at the viewport's present width, so this hint changes with the
  // width and has to be asked again after a resize.
  QSize sizeHint() const override {
    if (!widget()) {
      return QScrollArea::sizeHint();
    }
    // Before the first layout the viewport may have no width yet; 1 keeps the height-for-width
    // query valid.
    const int width = std::max(1, viewport()->width());
    const int height =
        widget()->hasHeightForWidth() ? widget()->heightForWidth(width) : widget()->sizeHint().height();
    return {widget()->sizeHint().width(), height + 2 * frameWidth()};
  }
};

QWidget *importDialogTitleRow(const QString &title, const QString &iconPath) {
  // The row is made while the base class's arguments are evaluated, when there is no dialog widget
  // to take the units from.
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(nullptr);
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(qRound(u.w(8)));
  auto *icon = new QLabel;
  icon->setObjectName(QStringLiteral("importDialogIcon"));
  const int side = qRound(u.w(22));
  icon->setPixmap(QIcon(iconPath).pixmap(side, side));
  icon->setFixedSize(side, side);
  layout->addWidget(icon, 0, Qt::AlignTop);
  QLabel *text = MobileFunctionalDialog::titleText(title);
  text->setObjectName(QStringLiteral("importDialogTitle"));
  layout->addWidget(text, 1);
  return row;
}

QScrollArea *importDialogScroll(QWidget *content) {
  auto *scroll = new ImportDialogContentScroll;
  scroll->setObjectName(QStringLiteral("importDialogContent"));
  scroll->setWidget(content);
  return scroll;
}

QList<QWidget *> importDialogButtons(const std::shared_ptr<bool> &answer) {
  // The answer is written before closing, because closing may resume ask(), which reads it.
  QPushButton *cancel = MobileFunctionalDialog::cancelButton([answer] {
    *answer = false;
    MobileFunctionalDialog::closeTopmost();
  });
  cancel->setObjectName(QStringLiteral("importDialogCancel"));
  QPushButton *confirm = MobileFunctionalDialog::primaryButton(i18n::tr(QStringLiteral("confirm")), [answer] {
    *answer = true;
    MobileFunctionalDialog::closeTopmost();
  });
  confirm->setObjectName(QStringLiteral("importDialogConfirm"));
  return {cancel, confirm};
}

}  // namespace

// Delegates so that a single bool exists before the base is built and reaches both the buttons and
// _answer. It starts as false, so closing without either button counts as no.
MobileDataImportDialog::MobileDataImportDialog(const QString &title, const QString &iconPath,
                                               QWidget *content, qreal maxWidthUnits)
    : MobileDataImportDialog(title, iconPath, content, maxWidthUnits, std::make_shared<bool>(false)) {}

MobileDataImportDialog::MobileDataImportDialog(const QString &title, const QString &iconPath,
                                               QWidget *content, qreal maxWidthUnits,
                                               std::shared_ptr<bool> answer)
    : MobileFunctionalDialog(importDialogTitleRow(title, iconPath), importDialogScroll(content),
                             importDialogButtons(answer),
                             /*showCloseButton=*/true),
      _answer(std::move(answer)) {
  setObjectName(QStringLiteral("mobileDataImportDialog"));
  setMaxWidthUnits(maxWidthUnits);
  // The row, scroll area and buttons came from free functions, so they are found again by object
  // name. Renaming one there without changing it here leaves a null pointer that resizeEvent,
  // onConfirm or onCancel dereferences.
  _title = findChild<QLabel *>(QStringLiteral("importDialogTitle"));
  _icon = findChild<QLabel *>(QStringLiteral("importDialogIcon"));
  _scroll = findChild<QScrollArea *>(QStringLiteral("importDialogContent"));
  _cancel = findChild<QPushButton *>(QStringLiteral("importDialogCancel"));
  _confirm = findChild<QPushButton *>(QStringLiteral("importDialogConfirm"));
}

// Clicks the real button, so a call from code takes the same path as a tap.
void MobileDataImportDialog::onConfirm() {
  _confirm->click();
}

void MobileDataImportDialog::onCancel() {
  _cancel->click();
}

QCoro::Task<bool> MobileDataImportDialog::ask(std::unique_ptr<MobileDataImportDialog> dialog) {
  // Taken before the dialog is moved away; afterwards the pointer to it may no longer be used.
  const std::shared_ptr<bool> answer = dialog->_answer;
  core::Completion closed = MobileFunctionalDialog::show(std::move(dialog));
  try {
    co_await closed;
  } catch (const std::exception &) {
    co_return false;
  }
  co_return *answer;
}

void MobileDataImportDialog::resizeEvent(QResizeEvent *event) {
  // Once to size the texts for this screen, then again with the content capped so that
  // the whole panel stays within its share of the height; only the content scrolls.
  MobileFunctionalDialog::resizeEvent(event);
  // Needs the font set by the first pass above, as the two-line limit is computed from its line
  // spacing.
  _title->setMaximumHeight(2 * QFontMetrics(_title->font()).lineSpacing());
  // Lifts the cap of the previous resize. With it in place the column would count the capped
  // height while the scroll area's own hint stays uncapped, and chrome would come out too small.
  _scroll->setMaximumHeight(QWIDGETSIZE_MAX);
  // The frame's column: title row, this content, the buttons.
  const QWidget *column = _scroll->parentWidget();
  const int whole = column ? column->sizeHint().height() : _scroll->sizeHint().height();
  // Everything in the column except the content. With a column hint of 1100 and a content hint of
  // 900, chrome is 200; on a height of 1000 the room is 820 - 200 = 620, and the content scrolls.
  const int chrome = std::max(0, whole - _scroll->sizeHint().height());
  const int room = int(height() * kMaxHeightShare) - chrome;
  // On a very low screen the floor of 60 height units wins over the share, so a strip of content
  // stays visible.
  _scroll->setMaximumHeight(std::max(qRound(ui_widgets::DesignUnits::of(this).h(60)), room));
  MobileFunctionalDialog::resizeEvent(event);
}

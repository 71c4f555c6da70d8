/*
 * Builds the dialog that previews pasted lines and lets the user pick between binding them as
 * batch data and creating texts. make wraps a content widget in the common import dialog, and the
 * widget's constructor does all the building. The result travels through the shared choice object:
 * it sets the initial radio state, and each later toggle writes to it at once, so whoever else
 * holds the pointer reads the current choice without asking the dialog.
 */
#include "mobile_label_editor_pages/mobile_clipboard_import_dialog.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor_pages/mobile_data_import_dialog.h"
#include "mobile_label_editor_pages/text_line_cut.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/ui_style.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kClipboardDialogIcon = QStringLiteral(":/assets/mobile/labelEditor/import_playlist_add.svg");
constexpr qreal kClipboardDialogMaxWidth = 420;

QFont clipboardDialogFont(QFont font, qreal sp) {
  // The lower limit of 1 is there because QFont does not accept a pixel size of zero or less,
  // which rounding a small scaled size could give.
  font.setPixelSize(std::max(1, qRound(ui_widgets::DesignUnits::of(nullptr).sp(sp))));
  return font;
}
}  // namespace

std::unique_ptr<MobileDataImportDialog> mobile_clipboard_import_dialog::make(
    const QStringList &lines, bool allowCreateTexts, std::shared_ptr<MobileClipboardImportChoice> choice) {
  // The choice must not be null, as the content reads or writes it in its constructor.
  auto *content = new MobileClipboardImportContent(lines, allowCreateTexts, std::move(choice));
  auto dialog =
      std::make_unique<MobileDataImportDialog>(i18n::tr(QStringLiteral("mobileImportClipboardTitle")),
                                               kClipboardDialogIcon, content, kClipboardDialogMaxWidth);
  dialog->setObjectName(QStringLiteral("clipboardImportDialog"));
  return dialog;
}

// Exactly one of two sets of members is filled: the radio buttons with allowCreateTexts, the mode
// label without it. The accessors for the other set return null, and so does moreRowsNote when the
// preview shows every line.
MobileClipboardImportContent::MobileClipboardImportContent(
    const QStringList &lines, bool allowCreateTexts, std::shared_ptr<MobileClipboardImportChoice> choice,
    QWidget *parent)
    : QWidget(parent), _choice(std::move(choice)) {
  setObjectName(QStringLiteral("clipboardImportContent"));
  const ui_widgets::DesignUnits u = ui_widgets::DesignUnits::of(nullptr);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(u.h(12)));
  const QString batchText = i18n::tr(QStringLiteral("mobileImportBatchMode"));
  if (allowCreateTexts) {
    _batch = new QRadioButton(batchText);
    _batch->setObjectName(QStringLiteral("clipboardBatchMode"));
    _create = new QRadioButton(i18n::tr(QStringLiteral("mobileImportCreateTexts")));
    _create->setObjectName(QStringLiteral("clipboardCreateTexts"));
    auto *group = new QButtonGroup(this);
    const int side = qRound(u.w(14));
    for (QRadioButton *radio : {_batch, _create}) {
      radio->setFont(clipboardDialogFont(radio->font(), 14));
      radio->setStyleSheet(
          QStringLiteral(
              "QRadioButton { color: white; spacing: %1px; }"
              "QRadioButton::indicator { width: %2px; height: %2px; border-radius: %3px; "
              "border: 2px solid #8f8f8f; background: transparent; }"
              "QRadioButton::indicator:checked { border: 2px solid %4; background: qradialgradient(cx: 0.5, "
              "cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %4, stop: 0.55 %4, stop: 0.6 "
              "transparent, stop: 1 transparent); }")
              .arg(qRound(u.w(8)))
              .arg(side)
              .arg(side / 2 + 2)
              .arg(QColor::fromRgba(ui_widgets::colors::orange).name()));
      group->addButton(radio);
      column->addWidget(radio);
    }
    // The state is set before the connection is made, so building the dialog does not write to the
    // choice. One connection is enough: the group is exclusive, so picking batch mode switches
    // _create off and its toggled signal stores false.
    _batch->setChecked(!_choice->createTexts);
    _create->setChecked(_choice->createTexts);
    connect(_create, &QRadioButton::toggled, this, [this](bool on) { _choice->createTexts = on; });
  } else {
    // With only binding on offer, a createTexts left at true by the caller would ask for something
    // the user was never shown, so it is overwritten.
    _choice->createTexts = false;
    _modeText = new QLabel(batchText);
    _modeText->setObjectName(QStringLiteral("clipboardModeText"));
    _modeText->setWordWrap(true);
    _modeText->setFont(clipboardDialogFont(_modeText->font(), 14));
    _modeText->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(_modeText);
  }

  auto *frame = new QWidget;
  frame->setObjectName(QStringLiteral("clipboardPreview"));
  frame->setAttribute(Qt::WA_StyledBackground);
  // The selector uses the object name set above, which keeps the border off the labels inside the
  // frame; the two names must stay equal.
  frame->setStyleSheet(QStringLiteral("#clipboardPreview { background: #252525; border: 1px solid #3a3a3a; "
                                      "border-radius: %1px; }")
                           .arg(qRound(u.r(8))));
  auto *preview = new QVBoxLayout(frame);
  const int pad = qRound(u.w(10));
  preview->setContentsMargins(pad, pad, pad, pad);
  preview->setSpacing(qRound(u.h(4)));
  // Caps the number of widgets however much was pasted. For 25 lines it makes 20 labels and the
  // note below counts 5 more; for exactly 20 there is no note.
  for (int i = 0; i < lines.size() && i < mobile_clipboard_import_dialog::kPreviewLines; ++i) {
    auto *line = new LineCutLabel(lines.at(i), 1);
    line->setFont(clipboardDialogFont(line->font(), 13));
    line->setStyleSheet(QStringLiteral("color: #e6e6e6; background: transparent;"));
    preview->addWidget(line);
    _preview << line;
  }
  column->addWidget(frame);

  if (lines.size() > mobile_clipboard_import_dialog::kPreviewLines) {
    _more = new QLabel(
        i18n::tr(QStringLiteral("mobileImportMoreRows"),
                 {{QStringLiteral("count"),
                   QString::number(lines.size() - mobile_clipboard_import_dialog::kPreviewLines)}}));
    _more->setObjectName(QStringLiteral("clipboardMoreRows"));
    _more->setFont(clipboardDialogFont(_more->font(), 12));
    _more->setStyleSheet(QStringLiteral("color: #8f8f8f;"));
    column->addWidget(_more);
  }
  column->addStretch(1);
}

QStringList MobileClipboardImportContent::previewLines() const {
  QStringList shown;
  for (const LineCutLabel *line : _preview) {
    shown << line->fullText();
  }
  return shown;
}

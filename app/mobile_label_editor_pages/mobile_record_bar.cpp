/*
 * Builds the dark bar with which the user steps through the records of dynamic data, and the
 * dialog that jumps to one by number. The bar keeps no record position of its own: taps and the
 * dialog set the preview index on the controller's codes-and-data part, whose signal, like the
 * document's shape signal, leads back to refresh(). refresh() then decides whether the bar is
 * visible, what the counter says and which arrows work. Indexes are 0-based inside and 1-based
 * where the user reads or types them.
 */
#include "mobile_label_editor_pages/mobile_record_bar.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_pages/mobile_functional_dialog.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns a button without a parent; the layout it is added to makes the bar its owner. The
// tooltip doubles as the accessible name, since the button shows an icon and no text.
QToolButton *barButton(const QString &asset, const QString &tooltip, int side, QColor tint) {
  auto *button = new QToolButton;
  button->setIcon(ui_widgets::tintedIcon(asset, side, tint));
  button->setIconSize(QSize(side, side));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  button->setStyleSheet(
      QStringLiteral("QToolButton { border: none; background: transparent; }"
                     "QToolButton:disabled { opacity: 0.3; }"));
  return button;
}

// What the record number dialog keeps between its rebuilds.
struct RecordDialogState {
  QString text;
  // Weak, because the label belongs to the dialog's content and can be destroyed while a callback
  // still shares this state.
  QPointer<QLabel> error;
};
}  // namespace

MobileRecordBar::MobileRecordBar(MobileLabelContentEditorController &controller, QWidget *parent)
    : QWidget(parent), _controller(&controller) {
  setObjectName(QStringLiteral("canvas_record_bar"));
  const auto u = ui_widgets::DesignUnits::of(parent);
  const int icon = qRound(u.sp(20));
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(qRound(u.w(6)), 0, qRound(u.w(6)), 0);
  row->setSpacing(qRound(u.w(2)));
  _warning = barButton(QStringLiteral("assets/mobile/labelEditor/builtin_warning.svg"),
                       i18n::tr(QStringLiteral("mobileLabelEditorFindRiskRecord")), icon, QColor());
  _warning->setObjectName(QStringLiteral("record_bar_warning"));
  _previous = barButton(QStringLiteral("assets/mobile/labelEditor/builtin_chevron_left.svg"),
                        i18n::tr(QStringLiteral("previous")), icon, Qt::white);
  _previous->setObjectName(QStringLiteral("record_bar_previous"));
  _next = barButton(QStringLiteral("assets/mobile/labelEditor/builtin_chevron_right.svg"),
                    i18n::tr(QStringLiteral("next")), icon, Qt::white);
  _next->setObjectName(QStringLiteral("record_bar_next"));
  _counter = new QPushButton;
  _counter->setObjectName(QStringLiteral("record_bar_counter"));
  _counter->setFlat(true);
  _counter->setMinimumHeight(44);
  _counter->setStyleSheet(
      QStringLiteral("QPushButton { color: white; font-weight: 600; border: none; background: transparent; "
                     "font-size: %1px; padding: 0 %2px; }")
          .arg(qRound(u.sp(14)))
          .arg(qRound(u.w(6))));
  row->addWidget(_warning);
  row->addWidget(_previous);
  row->addWidget(_counter);
  row->addWidget(_next);

  connect(_warning, &QToolButton::clicked, this, [this] {
    if (_controller && !_controller->codes().jumpToNextRiskyRecord()) {
      ToastManager::instance().showInfo(i18n::tr(QStringLiteral("mobileLabelEditorNoRiskRecord")));
    }
  });
  connect(_previous, &QToolButton::clicked, this, [this] {
    if (_controller) {
      // No range check is made here: refresh() disables this button at index 0, so a tap starts
      // from 1 or more.
      _controller->codes().setPreviewRecordIndex(_controller->codes().previewRecordIndex() - 1);
    }
  });
  connect(_next, &QToolButton::clicked, this, [this] {
    if (_controller) {
      _controller->codes().setPreviewRecordIndex(_controller->codes().previewRecordIndex() + 1);
    }
  });
  connect(_counter, &QPushButton::clicked, this, [this] {
    if (_controller) {
      _showRecordIndexDialog(_controller->codes().dynamicRecordCount());
    }
  });
  // Editing shapes can change how many records there are, so the count is read again on this
  // signal as well as when the index moves.
  connect(&controller.document(), &MobileLabelDocument::shapesChanged, this, &MobileRecordBar::refresh);
  connect(&controller.codes(), &MobileLabelCodesAndData::previewRecordIndexChanged, this,
          &MobileRecordBar::refresh);
  // The signals report later changes only, so the state the bar starts in is read once here.
  refresh();
}

void MobileRecordBar::refresh() {
  const int count = _controller ? _controller->codes().dynamicRecordCount() : 0;
  // One record or none leaves nothing to step through. A controller that is gone counts as 0 and
  // ends here too, so the code below can use the pointer unchecked.
  if (count <= 1) {
    hide();
    return;
  }
  const int index = _controller->codes().previewRecordIndex();
  // With 3 records, index 0 gives "1 / 3" with only next enabled, and index 2 gives "3 / 3" with
  // only previous enabled, because 2 + 1 < 3 is false.
  _previous->setEnabled(index >= 1);
  _next->setEnabled(index + 1 < count);
  _counter->setText(QString::number(index + 1) + QStringLiteral(" / ") + QString::number(count));
  setAccessibleName(i18n::tr(QStringLiteral("mobileLabelEditorRecordPreview"),
                             {{QStringLiteral("current"), QString::number(index + 1)},
                              {QStringLiteral("total"), QString::number(count)}}));
  // The counter's text changes width, for example from "9 / 10" to "10 / 10", so the bar is fitted
  // to it again.
  adjustSize();
  show();
}

void MobileRecordBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = std::min<qreal>(ui_widgets::DesignUnits::of(this).r(22), height() / 2.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2e, 0x31, 0x37, 0xf0));
  painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

// Blanks around the number are ignored. With a count of 5, " 3 " gives index 2, while "0", "6", an
// empty text and a number too long for 64 bits give none. The check against count comes before the
// narrowing, so the result fits an int.
std::optional<int> MobileRecordBar::parseRecordNumber(const QString &text, int count) {
  bool ok = false;
  const qlonglong number = text.trimmed().toLongLong(&ok);
  if (!ok || number < 1 || number > count) {
    return std::nullopt;
  }
  return int(number - 1);
}

void MobileRecordBar::_showRecordIndexDialog(int count) {
  if (!_controller) {
    return;
  }
  auto state = std::make_shared<RecordDialogState>();
  state->text = QString::number(_controller->codes().previewRecordIndex() + 1);
  QPointer<MobileRecordBar> mounted(this);
  // Shared by the field's submit and the confirm button. It holds the state by shared pointer and
  // the bar by a weak one, because it runs after this method has returned.
  const auto submit = [state, count, mounted] {
    const auto index = parseRecordNumber(state->text, count);
    if (!index) {
      // The error stays until the next submit; the dialog stays open.
      if (state->error) {
        state->error->setText(i18n::tr(QStringLiteral("mobileLabelEditorRecordRangeError"),
                                       {{QStringLiteral("count"), QString::number(count)}}));
        state->error->show();
        // The dialog fits its panel to the taller content.
        if (MobileFunctionalDialog *dialog = MobileFunctionalDialog::shown()) {
          // Old and new size are equal, so no real resize would occur; the event is sent by hand
          // to make the dialog lay itself out again.
          QResizeEvent resize(dialog->size(), dialog->size());
          QCoreApplication::sendEvent(dialog, &resize);
        }
      }
      return;
    }
    MobileFunctionalDialog::closeTopmost();
    // A result after the page is gone is dropped.
    if (mounted && mounted->_controller) {
      mounted->_controller->codes().setPreviewRecordIndex(*index);
    }
  };

  auto *content = new QWidget;
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  DialogTextField::Options options;
  options.labelText = i18n::tr(QStringLiteral("mobileLabelEditorRecordNumber"));
  options.hint = QStringLiteral("1–") + QString::number(count);
  options.keyboardType = Qt::ImhDigitsOnly;
  auto *field = MobileFunctionalDialog::textField(
      state->text, [state](const QString &text) { state->text = text; },
      [submit](const QString &) { submit(); }, options);
  field->setObjectName(QStringLiteral("record_number_field"));
  column->addWidget(field);
  state->error = new QLabel;
  state->error->setObjectName(QStringLiteral("record_number_error"));
  state->error->setStyleSheet(QStringLiteral("color: #ff5a52;"));
  state->error->setWordWrap(true);
  // Hidden until a submit fails, so it takes no space in the column before then.
  state->error->hide();
  column->addWidget(state->error);

  auto *cancel = MobileFunctionalDialog::cancelButton([] { MobileFunctionalDialog::closeTopmost(); });
  auto *confirm = MobileFunctionalDialog::primaryButton(i18n::tr(QStringLiteral("confirm")), submit);
  confirm->setObjectName(QStringLiteral("record_number_confirm"));
  auto dialog = std::make_unique<MobileFunctionalDialog>(
      MobileFunctionalDialog::titleText(i18n::tr(QStringLiteral("mobileLabelEditorJumpToRecord"))), content,
      QList<QWidget *>{cancel, confirm}, /*showCloseButton=*/true);
  dialog->setObjectName(QStringLiteral("record_index_dialog"));
  MobileFunctionalDialog::show(std::move(dialog));
}

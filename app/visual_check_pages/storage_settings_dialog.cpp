/*
 * Lays out the image and log storage settings as a single column widget that is replaced as a
 * whole whenever the rows are rebuilt. Values flow one way: a build reads the bar's fields, while
 * the row callbacks only call back into the bar, so a changed field shows after the next
 * rebuildRows(). Control pointers taken from the dialog hold until that rebuild; those of controls
 * that the current state leaves out are null.
 */
#include "visual_check_pages/storage_settings_dialog.h"

#include "i18n/app_localization.h"
#include "shell/widgets/switch_widget.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace visual_check {

// Holds the bar's state by reference, so the state must outlive the dialog. The rows are built
// first, so that the card has its content when it is presented.
StorageSettingsDialog::StorageSettingsDialog(QWidget *window, TopbarState &state)
    : SettingsOverlay(window, i18n::tr(QStringLiteral("visualCheckImageStorage")), false), _state(state) {
  rebuildRows();
  present();
}

QPushButton *StorageSettingsDialog::button(const QString &key, bool primary) {
  // A "&" is shown as it stands, not taken as a shortcut mark.
  auto *b = new QPushButton(i18n::tr(key).replace(u'&', QStringLiteral("&&")), _rows);
  b->setCursor(Qt::PointingHandCursor);
  b->setMinimumHeight(30);
  // Only the primary look has a disabled style, because the confirm button is the only one
  // disabled here.
  b->setStyleSheet(primary
                       ? QStringLiteral("QPushButton { color: white; background: #2196F3; border: none; "
                                        "border-radius: 4px; padding: 4px 14px; }"
                                        "QPushButton:disabled { background: #555555; color: #999999; }")
                       : QStringLiteral("QPushButton { color: #BBBBBB; background: transparent; border: 1px "
                                        "solid #555; border-radius: 4px; padding: 4px 14px; }"));
  return b;
}

QWidget *StorageSettingsDialog::pathBox(const QString &path, const QString &emptyKey) {
  QLabel *box = settings_look::settingsText(path.isEmpty() ? i18n::tr(emptyKey) : path, 12, false, _rows);
  box->setWordWrap(true);
  // Appended to the label's own style rather than replacing it. The grey for an empty path comes
  // last, since the later of two colour declarations wins.
  box->setStyleSheet(box->styleSheet() +
                     QStringLiteral(" background: #3A3936; border: 1px solid #4A4946; "
                                    "border-radius: 4px; padding: 6px;") +
                     (path.isEmpty() ? QStringLiteral(" color: #888888;") : QString()));
  return box;
}

void StorageSettingsDialog::rebuildRows() {
  if (_rows) {
    // Deleted later: the tap that asked for the rebuild may come from one of its switches.
    _rows->hide();
    // The old column lives on until the event loop deletes it, so it must leave the layout now or
    // it would share the card with the new one.
    body()->removeWidget(_rows);
    _rows->deleteLater();
  }
  _rows = new QWidget(card());
  auto *rows = new QVBoxLayout(_rows);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(12);
  // These controls exist only in some states, so they are cleared to keep the accessors from
  // returning widgets of the old column. The storage switch and Cancel are made in every build and
  // need no reset.
  _failedOnlySwitch = _ocrSwitch = _logSwitch = nullptr;
  _confirm = _changeImagePath = _changeLogPath = nullptr;
  _hint = nullptr;

  QLabel *stateText = nullptr;
  QWidget *title = switchRow(
      i18n::tr(QStringLiteral("visualCheckImageStorage")), _state._imageStorageEnabled,
      [this] { _state._toggleImageStorageFromDialog(); }, &_storageSwitch, &stateText);
  rows->addWidget(title);
  // Made before the branch because both layouts place it: alone when storage is off, beside the
  // confirm button when it is on.
  _cancel = button(QStringLiteral("DEF_LANG_CANCEL_2"), false);
  connect(_cancel, &QPushButton::clicked, this, &SettingsOverlay::closeOverlay);
  if (!_state._imageStorageEnabled) {
    // Off: the title row and Cancel only.
    rows->addWidget(_cancel, 0, Qt::AlignRight);
  } else {
    // The hint takes the place of the failed-only switch, so exactly one of _hint and
    // _failedOnlySwitch is set while storage is on.
    if (_state._onlyFetchErrorImages) {
      _hint = infoBox(i18n::tr(QStringLiteral("visualCheckFailedImagesOnlyStorageHint")));
      rows->addWidget(_hint);
    } else {
      QLabel *text = nullptr;
      // The number given to _toggleStorageSwitch picks the setting: 0 here, 1 for OCR images, 2
      // for log storage.
      QWidget *row = switchRow(
          i18n::tr(QStringLiteral("visualCheckSaveFailedImagesOnly")), _state._onlySaveErrorImages,
          [this] { _state._toggleStorageSwitch(0); }, &_failedOnlySwitch, &text);
      text->setText(text->text() + QStringLiteral(" ") +
                    i18n::tr(_state._onlySaveErrorImages ? QStringLiteral("visualCheckFailedOnlyTag")
                                                         : QStringLiteral("visualCheckAllImagesTag")));
      rows->addWidget(row);
    }
    QLabel *ocrText = nullptr;
    rows->addWidget(switchRow(
        i18n::tr(QStringLiteral("visualCheckSaveOcrImages")), _state._saveOcrImages,
        [this] { _state._toggleStorageSwitch(1); }, &_ocrSwitch, &ocrText));
    rows->addWidget(
        settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckStoragePath")), 13, false, _rows));
    rows->addWidget(pathBox(_state._imageStoragePath, QStringLiteral("visualCheckNotSet")));
    _changeImagePath = button(QStringLiteral("visualCheckChangeImageStoragePath"), false);
    connect(_changeImagePath, &QPushButton::clicked, this, [this] { _state._changePathFromDialog(false); });
    rows->addWidget(_changeImagePath, 0, Qt::AlignLeft);
    auto *divider = new QFrame(_rows);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #4A4946;"));
    rows->addWidget(divider);
    QLabel *logText = nullptr;
    rows->addWidget(switchRow(
        i18n::tr(QStringLiteral("visualCheckLogStorage")), _state._logStorageEnabled,
        [this] { _state._toggleStorageSwitch(2); }, &_logSwitch, &logText));
    // With log storage off, the path rows are left out and _changeLogPath stays null. An empty log
    // path does not hold back the confirm button, which looks at the image path alone.
    if (_state._logStorageEnabled) {
      rows->addWidget(settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckLogStoragePath")), 13,
                                                  false, _rows));
      rows->addWidget(pathBox(_state._logStoragePath, QStringLiteral("visualCheckNotSetDefaultPath")));
      _changeLogPath = button(QStringLiteral("visualCheckChangeLogPath"), false);
      connect(_changeLogPath, &QPushButton::clicked, this, [this] { _state._changePathFromDialog(true); });
      rows->addWidget(_changeLogPath, 0, Qt::AlignLeft);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _confirm = button(QStringLiteral("visualCheckConfirmEnable"), true);
    // Inert until a folder is set.
    _confirm->setEnabled(!_state._imageStoragePath.isEmpty());
    connect(_confirm, &QPushButton::clicked, this, [this] { _state._confirmImageStorage(); });
    buttons->addWidget(_confirm);
    buttons->addWidget(_cancel);
    rows->addLayout(buttons);
  }
  body()->addWidget(_rows);
  // On a rebuild the card is already visible, and a child created then starts hidden. Placing
  // follows, as the rows' height differs from state to state.
  _rows->show();
  place();
}

}  // namespace visual_check

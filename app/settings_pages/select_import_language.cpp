#include "settings_pages/select_import_language.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "i18n/messages.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "localization_workbook/localization_workbook.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/widget_list.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>

namespace settings_pages {

namespace import_language {

constexpr qreal kTitleTop = 34;
constexpr qreal kTitleHeight = 24;
constexpr qreal kListTop = 92;
const QString kTipCode = QStringLiteral("0x00");

// Writes bytes in place of path once they are all out. Returns the error, empty when written.
QString writeTable(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    return file.errorString();
  }
  return {};
}

void showTip(bool success, const QString &message) {
  shell::ShowDialogTips(shell::Tips::customTips(kTipCode, success, message), QStringLiteral("tips")).show();
}

}  // namespace import_language

namespace il = import_language;

const QString SelectImportLanguage::kTitle = QStringLiteral("请选择需要导入的语言");
const QString SelectImportLanguage::kWriteFailed = QStringLiteral("写入文件失败，请检查文件是否被占用！");

SelectImportLanguage::SelectImportLanguage(shell::OverlayControllers &overlayControllers,
                                           QString workbookPath,
                                           std::shared_ptr<const xlsx_reader::Workbook> workbook,
                                           QWidget *parent)
    : shell::OverlayDialog(overlayControllers, kPanelSize, parent),
      _workbookPath(std::move(workbookPath)),
      _workbook(std::move(workbook)) {
  setObjectName(QStringLiteral("SelectImportLanguage"));
  _sheetNames = localization_workbook::sheetNamesOf(*_workbook);
  qDebug().noquote() << "Available sheets: (" + _sheetNames.join(QStringLiteral(", ")) + ")";
  _languageCodes = localization_workbook::entriesOf(_sheetNames);
  _list = new ui_widgets::WidgetList(
      {.items = _languageCodes,
       .onChanged = [this](int index, const QString &value,
                           const std::optional<QString> &) { onChange(index, value); },
       .active = true,
       .selectedIndex = _selectedIndex},
      this);
  _list->setObjectName(QStringLiteral("importLanguageList"));
  _cancel = addRowButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")), {},
                         QColor::fromRgba(ui_widgets::colors::closeRed));
  _cancel->setObjectName(QStringLiteral("importLanguageCancel"));
  // Confirm closes only once the table is written: the save dialog comes first.
  _confirm = new ui_widgets::Button({.onPressed =
                                         [this] {
                                           auto importing = importLanguage();
                                           Q_UNUSED(importing);
                                         },
                                     .width = RowButtonWidth,
                                     .height = RowButtonHeight,
                                     .label = i18n::tr(QStringLiteral("DEF_LANG_YES")),
                                     .enabled = true},
                                    this);
  _confirm->setObjectName(QStringLiteral("importLanguageConfirm"));
  buildIn();
}

SelectImportLanguage::~SelectImportLanguage() = default;

void SelectImportLanguage::onChange(int index, const QString &value) {
  if (value == QLatin1String(ui_widgets::WidgetList::OpeningValue)) {
    return;
  }
  if (index < 0 || index >= _languageCodes.size()) {
    return;
  }
  _selectedIndex = index;
  rebuild();
}

void SelectImportLanguage::rebuild() {
  _list->setParams({.items = _languageCodes,
                    .onChanged = [this](int index, const QString &value,
                                        const std::optional<QString> &) { onChange(index, value); },
                    .active = true,
                    .selectedIndex = _selectedIndex});
  update();
}

void SelectImportLanguage::onPressed() {
  startClose();
}

void SelectImportLanguage::buildIn() {
  startFadeIn();
}

void SelectImportLanguage::buildOut() {
  // The fade starts; the slot is left as each caller says.
  startClose();
}

void SelectImportLanguage::builtOutDelay() {
  buildOut();
  const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
  std::weak_ptr<bool> alive = controllers().aliveToken();
  shell::OverlayControllers *owner = &controllers();
  core::clock().callAfter(animationDurationMs, this, [alive, owner, generation] {
    if (auto a = alive.lock(); a && *a) {
      owner->hideOverlay(generation.isValid() ? std::optional<qint64>(generation.toLongLong())
                                              : std::nullopt);
    }
  });
}

QCoro::Task<> SelectImportLanguage::importLanguage() {
  if (_importing || !isShownFlag()) {
    co_return;
  }
  _importing = true;
  const Messages::Table english = Messages().keys().front().second;
  const localization_workbook::ImportedTable table =
      localization_workbook::importSheet(*_workbook, _selectedIndex, *english);
  if (table.entries == 0) {
    _importing = false;
    il::showTip(false, QStringLiteral("工作表 %1 没有可导入的文本。").arg(table.code));
    co_return;
  }
  // The table goes where the user says, by default beside the workbook; the save
  // dialog asks before it replaces a file.
  const QString suggested =
      QFileInfo(_workbookPath).dir().filePath(table.code.toLower() + QStringLiteral(".json"));
  QPointer<SelectImportLanguage> self(this);
  auto asking = ui_widgets::DesktopFileDialog::getSaveLocation(
      suggested, {ui_widgets::FileTypeGroup{QStringLiteral("JSON"), {QStringLiteral("json")}}});
  const std::optional<QString> path = co_await std::move(asking);
  if (!self) {
    co_return;
  }
  _importing = false;
  if (!path) {
    co_return;  // nothing written; the dialog stays for another choice or Cancel
  }
  const QString error = il::writeTable(*path, table.bytes);
  builtOutDelay();
  if (!error.isEmpty()) {
    qDebug().noquote() << "Error writing file: " + error;
    il::showTip(false, kWriteFailed);
    co_return;
  }
  QString message = QStringLiteral("已将 %1 条%2文本保存到 %3，请检查并根据需要调整后再使用。")
                        .arg(table.entries)
                        .arg(table.code, QDir::toNativeSeparators(*path));
  if (table.emptySkipped > 0) {
    message += QStringLiteral("\n%1 行译文为空，已跳过（界面显示英文）。").arg(table.emptySkipped);
  }
  il::showTip(true, message);
}

void SelectImportLanguage::paintCard(QPainter &painter, const QRectF &card) {
  painter.setFont(ui_widgets::uiFont(16, 600));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(card.left(), card.top() + il::kTitleTop, card.width(), il::kTitleHeight),
                   Qt::AlignCenter, kTitle);
  paintRowLine(painter, card);
}

void SelectImportLanguage::layoutCard(const QRectF &card) {
  _list->move(qRound(card.center().x() - _list->width() / 2.0), qRound(card.top() + il::kListTop));
  placeRowButtonPair(_cancel, _confirm, card);
}

}  // namespace settings_pages

#include "mobile_label_editor_pages/chrome/mobile_media_pdf_import_dialog.h"

#include "i18n/app_localization.h"
#include "label_editor/elements/support/media_pdf_renderer.h"
#include "shell/widgets/design_units.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace {
// Outside the coroutines: GCC 12 cannot compile QStringLiteral in a coroutine body.
void logPdfPickerError(const QString &path, const char *what) {
  qDebug().noquote() << QStringLiteral("PDF page picker: cannot open") << path << what;
}

QString pageCaption(int number) {
  return QString::number(number);
}
}  // namespace

MobileMediaPdfImportDialog::MobileMediaPdfImportDialog(int pageCount,
                                                       const QList<int> &initialSelectedIndices,
                                                       QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("mobileMediaPdfImportDialog"));
  setWindowTitle(i18n::tr(QStringLiteral("selectPdfPagesTitle")));
  const auto u = ui_widgets::DesignUnits::of(parent);
  setStyleSheet(
      QStringLiteral("QDialog { background: #ffffff; }"
                     "QLabel#title { font-size: %1px; font-weight: 600; color: #1f2329; }"
                     "QListWidget { font-size: %2px; border: 1px solid #e4e6eb; border-radius: %3px; }"
                     "QListWidget::item { padding: %4px; }"
                     "QPushButton { font-size: %2px; min-height: %5px; border-radius: %3px;"
                     " padding: 0 %4px; border: 1px solid #d0d3d9; background: #f5f6f8; }"
                     "QPushButton#confirm { background: #1677ff; color: white; border: none; }"
                     "QPushButton#confirm:disabled { background: #a8c8f8; }")
          .arg(qRound(u.sp(16)))
          .arg(qRound(u.sp(14)))
          .arg(qRound(u.r(6)))
          .arg(qRound(u.w(8)))
          .arg(qRound(u.h(36))));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(qRound(u.w(16)), qRound(u.h(16)), qRound(u.w(16)), qRound(u.h(16)));
  column->setSpacing(qRound(u.h(10)));
  auto *title = new QLabel(i18n::tr(QStringLiteral("selectPdfPagesTitle")));
  title->setObjectName(QStringLiteral("title"));
  column->addWidget(title);

  _pages = new QListWidget;
  _pages->setObjectName(QStringLiteral("pdfPageList"));
  const bool all = initialSelectedIndices.isEmpty();
  for (int number = 1; number <= pageCount; ++number) {
    auto *item = new QListWidgetItem(pageCaption(number), _pages);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, number);
    item->setCheckState(all || initialSelectedIndices.contains(number) ? Qt::Checked : Qt::Unchecked);
  }
  column->addWidget(_pages, 1);

  auto *buttons = new QHBoxLayout;
  _toggleAll = new QPushButton;
  _toggleAll->setObjectName(QStringLiteral("toggleAll"));
  _cancel = new QPushButton(i18n::tr(QStringLiteral("cancel")));
  _cancel->setObjectName(QStringLiteral("cancel"));
  _confirm = new QPushButton(i18n::tr(QStringLiteral("confirm")));
  _confirm->setObjectName(QStringLiteral("confirm"));
  buttons->addWidget(_toggleAll);
  buttons->addStretch(1);
  buttons->addWidget(_cancel);
  buttons->addWidget(_confirm);
  column->addLayout(buttons);

  connect(_pages, &QListWidget::itemChanged, this, &MobileMediaPdfImportDialog::refresh);
  connect(_pages, &QListWidget::itemClicked, this, [](QListWidgetItem *item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(_toggleAll, &QPushButton::clicked, this, [this] {
    const bool tick = selectedPages().size() < _pages->count();
    for (int i = 0; i < _pages->count(); ++i) {
      _pages->item(i)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }
  });
  connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(_confirm, &QPushButton::clicked, this, &QDialog::accept);
  refresh();
}

QList<int> MobileMediaPdfImportDialog::selectedPages() const {
  QList<int> numbers;
  for (int i = 0; i < _pages->count(); ++i) {
    if (_pages->item(i)->checkState() == Qt::Checked) {
      numbers.append(_pages->item(i)->data(Qt::UserRole).toInt());
    }
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

void MobileMediaPdfImportDialog::refresh() {
  const int ticked = int(selectedPages().size());
  _confirm->setEnabled(ticked > 0);
  _toggleAll->setText(ticked < _pages->count() ? i18n::tr(QStringLiteral("selectAll"))
                                               : i18n::tr(QStringLiteral("mobileLabelEditorDeselectAll")));
}

QCoro::Task<std::optional<QList<int>>> showMobileMediaPdfImportDialog(QPointer<QWidget> parent, QString path,
                                                                      QList<int> initialSelectedIndices) {
  int count = 0;
  try {
    std::shared_ptr<MediaPdfDocument> document = co_await MediaPdfRenderer::instance().open(path);
    if (document) {
      count = document->pageCount();
      document->close();
    }
  } catch (const std::exception &e) {
    logPdfPickerError(path, e.what());
    co_return std::nullopt;
  }
  if (count < 1) {
    co_return std::nullopt;
  }
  QPointer<MobileMediaPdfImportDialog> dialog =
      new MobileMediaPdfImportDialog(count, initialSelectedIndices, parent);
  dialog->setWindowModality(Qt::WindowModal);
  if (parent) {
    const QRect area = parent->window()->rect();
    dialog->resize(area.width() * 4 / 5, area.height() * 3 / 5);
  }
  // Deleted only once the wait has resumed: the awaited signal reaches the coroutine
  // through the event loop, and a dialog deleted on close would drop it.
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QDialog::finished);
  if (!dialog) {
    co_return std::nullopt;
  }
  dialog->deleteLater();
  if (result != QDialog::Accepted) {
    co_return std::nullopt;
  }
  const QList<int> pages = dialog->selectedPages();
  if (pages.isEmpty()) {
    co_return std::nullopt;
  }
  co_return pages;
}

QCoro::Task<std::optional<QList<int>>> DialogMobilePdfPagePicker::choosePages(
    QString path, QList<int> initialSelectedIndices) {
  co_return co_await showMobileMediaPdfImportDialog(_parent, path, initialSelectedIndices);
}

void DialogMobilePdfPagePicker::installIfNone(QWidget *parent) {
  if (!MobilePdfPagePicker::current()) {
    MobilePdfPagePicker::setCurrent(std::make_shared<DialogMobilePdfPagePicker>(parent));
  }
}

#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/content_editor_screen_factory.h"
#include "mobile_label_editor_pages/draft_list/compat_mode_banner.h"
#include "mobile_label_editor_pages/draft_list/compat_mode_link.h"
#include "mobile_label_editor_pages/draft_list/draft_rename_dialog.h"
#include "mobile_label_editor_pages/draft_list/draft_tile.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_pages/bottom_safe_inset.h"
#include "mobile_pages/mobile_entry_guard.h"
#include "mobile_pages/phone_shell.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include "mobile_label_editor_pages/back_arrow.h"
#include "shell/widgets/bottom_fade.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>

namespace {

const QString kSetupRoute = QStringLiteral("/labelSetup");

PhoneShell *draftListShellOf(QWidget *widget) {
  for (QWidget *at = widget; at; at = at->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(at)) {
      return shell;
    }
  }
  return nullptr;
}

void openSetupPageInShell(QWidget *list) {
  if (PhoneShell *shell = draftListShellOf(list)) {
    phone_shell_parts::setRoute(kSetupRoute,
                                [] { return new MobileLabelEditorPage(/*returnSpecToCaller=*/false); });
    shell->pushNamed(kSetupRoute);
  }
}

void openContentEditorInShell(QWidget *list) {
  if (PhoneShell *shell = draftListShellOf(list)) {
    ContentEditorScreenFactory::open(*shell);  // a new controller that loads the current draft
  }
}

MobileLabelDraftListPage::Navigation &draftListNavigation() {
  static MobileLabelDraftListPage::Navigation navigation{&openSetupPageInShell, &openContentEditorInShell};
  return navigation;
}

const QString kDraftChipStyle = QStringLiteral(
    "QPushButton { color: #DDDDDD; background: #2C2C2C; border: 1px solid #444; border-radius: 12px; "
    "padding: 4px 12px; }"
    "QPushButton:checked { color: white; background: #1F6FEB; border-color: #1F6FEB; }");

const QString kDraftBarButtonStyle =
    QStringLiteral("QToolButton { color: white; font-size: 15px; border: none; padding: 4px; }");
const QColor kDraftListWarning(0xE5, 0x48, 0x4D);
const QString kDraftBatchStyle = QStringLiteral(
    "QPushButton { color: %1; background: #2C2C2C; border: 1px solid #5A5A5A; border-radius: 12px; "
    "font-size: 15px; } QPushButton:disabled { color: #666666; border-color: #3A3A3A; }");

void setBatchButtonIcon(QPushButton *button, const QString &asset, const QColor &tint) {
  QPixmap icon(QSize(20, 20) * button->devicePixelRatioF());
  icon.setDevicePixelRatio(button->devicePixelRatioF());
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  if (ui_widgets::paintIcon(painter, asset, QRectF(0, 0, 20, 20), tint)) {
    button->setIcon(QIcon(icon));
  }
}

enum class DraftListGlyph { search, searchOff, label };

// The list's small line pictures: a magnifier, a crossed-out one, a label.
QPixmap draftListGlyph(DraftListGlyph glyph, int side, const QColor &colour) {
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap picture(QSize(side, side) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, side / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const qreal u = side / 24.0;
  if (glyph == DraftListGlyph::label) {
    painter.drawRoundedRect(QRectF(3 * u, 6 * u, 18 * u, 12 * u), 2 * u, 2 * u);
    painter.drawLine(QPointF(7 * u, 10.5 * u), QPointF(13 * u, 10.5 * u));
    painter.drawLine(QPointF(7 * u, 13.5 * u), QPointF(11 * u, 13.5 * u));
    painter.drawEllipse(QPointF(17 * u, 12 * u), 1.2 * u, 1.2 * u);
  } else {
    painter.drawEllipse(QPointF(10 * u, 10 * u), 6 * u, 6 * u);
    painter.drawLine(QPointF(14.5 * u, 14.5 * u), QPointF(20 * u, 20 * u));
    if (glyph == DraftListGlyph::searchOff) {
      painter.drawLine(QPointF(3 * u, 3 * u), QPointF(21 * u, 21 * u));
    }
  }
  return picture;
}

// The last handler of a page action: logged and kept in the error log, never thrown on.
void reportDraftListFailure(const QString &what, const std::exception_ptr &error) {
  QString text = QStringLiteral("unknown error");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
  }
  sdk_func::error(QStringLiteral("[MobileLabelDraftListPage] ") + what, text);
  globals::errorLogs(QStringLiteral("[MobileLabelDraftListPage] ") + what + QStringLiteral(": ") + text);
}

const QString kCompatibilityModeTitle = QStringLiteral("compatibilityMode");
const QString kExitCompatTitle = QStringLiteral("exitCompatMode");

}  // namespace

// The link by value: the guard's action object may go before the disconnection ends.
QCoro::Task<> MobileLabelDraftListPage::leaveFromBanner(MobileLabelDraftListPage *page,
                                                        std::shared_ptr<CompatModeLink> link) {
  auto leaving = page->leaveCompatSandbox(std::move(link));
  co_await std::move(leaving);
}

void MobileLabelDraftListPage::setNavigation(Navigation navigation) {
  draftListNavigation() = {
      navigation.openSetupPage ? navigation.openSetupPage : &openSetupPageInShell,
      navigation.openContentEditor ? navigation.openContentEditor : &openContentEditorInShell};
}

MobileLabelDraftListPage::MobileLabelDraftListPage(QWidget *parent)
    : QWidget(parent), _store(&InMemoryLabelDraftStore::instance()) {
  setObjectName(QStringLiteral("mobileLabelDraftListPage"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#mobileLabelDraftListPage { background: #1E1E1E; } QLabel { color: #DDDDDD; }"));
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // App bar: back arrow or "Cancel", the title, and one action on the right.
  auto *bar = new QWidget(this);
  bar->setFixedHeight(56);
  auto *barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 8, 0);
  _leading = new QToolButton(bar);
  _leading->setObjectName(QStringLiteral("draftListLeading"));
  _leading->setAutoRaise(true);
  _leading->setFixedWidth(72);
  _leading->setStyleSheet(kDraftBarButtonStyle);
  connect(_leading, &QToolButton::clicked, this, [this] {
    if (_selectionMode) {
      exitSelection();
    } else {
      handleBackToHome();
    }
  });
  _title = new QLabel(bar);
  _title->setObjectName(QStringLiteral("draftListTitle"));
  _title->setAlignment(Qt::AlignCenter);
  _title->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 600;"));
  _action = new QToolButton(bar);
  _action->setObjectName(QStringLiteral("draftListAction"));
  _action->setAutoRaise(true);
  _action->setFixedWidth(96);
  _action->setStyleSheet(kDraftBarButtonStyle);
  connect(_action, &QToolButton::clicked, this, [this] {
    if (_selectionMode) {
      toggleSelectAll();
    } else {
      enterSelection();
    }
  });
  // The title stays centred when the action is hidden.
  QSizePolicy keep = _action->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  _action->setSizePolicy(keep);
  barRow->addWidget(_leading);
  barRow->addWidget(_title, 1);
  barRow->addWidget(_action);
  column->addWidget(bar);

  // While a printer works in compatibility mode, the banner that offers to leave it.
  _compat = CompatModeLink::ofRegisteredDashboard();
  _banner = new CompatModeBanner([this] { handleExitCompatFromBanner(); }, this);
  column->addWidget(_banner);
  _banner->setVisible(_compat && _compat->hasActiveCompatConnection());
  if (_compat) {
    _compat->watch(this, [this] { updateCompatBanner(); });
  }

  _search = new QLineEdit(this);
  _search->setObjectName(QStringLiteral("draftSearch"));
  _search->setPlaceholderText(i18n::tr(QStringLiteral("mobileLabelEditorSearchDraftsHint")));
  _search->setClearButtonEnabled(true);
  _search->setStyleSheet(
      QStringLiteral("QLineEdit { color: white; background: #2A2A2A; border: 1px solid #444;"
                     " border-radius: 10px; padding: 8px 10px; }"));
  connect(_search, &QLineEdit::textChanged, this, &MobileLabelDraftListPage::setQuery);
  _search->addAction(QIcon(draftListGlyph(DraftListGlyph::search, 18, QColor(0x88, 0x88, 0x88))),
                     QLineEdit::LeadingPosition);
  auto *searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(16, 4, 16, 4);
  searchRow->addWidget(_search);
  column->addLayout(searchRow);

  // The chip row scrolls sideways.
  _chipScroll = new QScrollArea(this);
  _chipScroll->setFrameShape(QFrame::NoFrame);
  _chipScroll->setWidgetResizable(true);
  _chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _chipScroll->setFixedHeight(44);
  _chipScroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _chips = new QWidget;
  _chips->setObjectName(QStringLiteral("draftSizeChips"));
  new QHBoxLayout(_chips);
  _chips->layout()->setContentsMargins(16, 4, 16, 4);
  _chipScroll->setWidget(_chips);
  column->addWidget(_chipScroll);

  _emptyIcon = new QLabel(this);
  _emptyIcon->setObjectName(QStringLiteral("draftListEmptyIcon"));
  _emptyIcon->setAlignment(Qt::AlignCenter);
  _empty = new QLabel(this);
  _empty->setObjectName(QStringLiteral("draftListEmpty"));
  _empty->setAlignment(Qt::AlignCenter);
  _emptyHint = new QLabel(this);
  _emptyHint->setAlignment(Qt::AlignCenter);
  _emptyHint->setStyleSheet(QStringLiteral("color: #888;"));

  _scroll = new QScrollArea(this);
  _scroll->setWidgetResizable(true);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
      "QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
      "QScrollBar::handle:vertical { background: #555555; border-radius: 2px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  _rows = new QWidget;
  _rowsLayout = new QVBoxLayout(_rows);
  // The last row scrolls clear of the bottom controls.
  _rowsLayout->setContentsMargins(16, 8, 16, qRound(units.h(200)));
  _rowsLayout->setSpacing(8);
  _scroll->setWidget(_rows);
  column->addStretch(1);
  column->addWidget(_emptyIcon);
  column->addSpacing(8);
  column->addWidget(_empty);
  column->addWidget(_emptyHint);
  column->addStretch(1);
  column->addWidget(_scroll, 100);

  // Bottom controls over the lower end of the list.
  auto *bottom =
      new ui_widgets::BottomFade(QColor(0x1E, 0x1E, 0x1E), 0.35, this);  // the bottom controls' ground
  bottom->setObjectName(QStringLiteral("draftListBottom"));
  auto *bottomColumn = new QVBoxLayout(bottom);
  bottomColumn->setContentsMargins(16, 24, 16, 0);
  _newLabelBox = new QWidget(bottom);
  auto *newColumn = new QVBoxLayout(_newLabelBox);
  newColumn->setContentsMargins(0, 0, 0, 0);
  auto *newLabel = new QToolButton(_newLabelBox);
  newLabel->setObjectName(QStringLiteral("draftListNewLabel"));
  newLabel->setProperty("iconAsset", QStringLiteral("assets/mobile/labelEditor/icon_add.svg"));
  if (const QString file = ui_widgets::resolveAsset(QStringLiteral("assets/mobile/labelEditor/icon_add.svg"));
      !file.isEmpty()) {
    newLabel->setIcon(QIcon(file));
    newLabel->setIconSize(QSize(36, 36));
  } else {
    newLabel->setText(QStringLiteral("+"));
  }
  newLabel->setFixedSize(88, 88);
  newLabel->setStyleSheet(
      QStringLiteral("QToolButton { color: white; font-size: 36px; background: #2C2C2C;"
                     " border: 1px solid #5A5A5A; border-radius: 16px; }"));
  connect(newLabel, &QToolButton::clicked, this, &MobileLabelDraftListPage::createNewDraft);
  auto *caption = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorNewLabel")), _newLabelBox);
  caption->setAlignment(Qt::AlignCenter);
  newColumn->addWidget(newLabel, 0, Qt::AlignHCenter);
  newColumn->addWidget(caption);
  bottomColumn->addWidget(_newLabelBox);

  _batchBar = new QWidget(bottom);
  _batchBar->setObjectName(QStringLiteral("draftListBatchBar"));
  auto *batchRow = new QHBoxLayout(_batchBar);
  batchRow->setContentsMargins(0, 0, 0, 0);
  batchRow->setSpacing(12);
  _batchDuplicate = new QPushButton(i18n::tr(QStringLiteral("mobileLabelEditorBatchDuplicate")), _batchBar);
  _batchDuplicate->setObjectName(QStringLiteral("draftListBatchDuplicate"));
  _batchDelete = new QPushButton(i18n::tr(QStringLiteral("mobileLabelEditorBatchDelete")), _batchBar);
  _batchDelete->setObjectName(QStringLiteral("draftListBatchDelete"));
  for (QPushButton *button : {_batchDuplicate, _batchDelete}) {
    button->setMinimumHeight(48);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    batchRow->addWidget(button, 1);
  }
  setBatchButtonIcon(_batchDuplicate, QStringLiteral("assets/mobile/labelEditor/icon_duplicate.svg"),
                     Qt::white);
  setBatchButtonIcon(_batchDelete, QStringLiteral("assets/mobile/labelEditor/icon_delete.svg"),
                     kDraftListWarning);
  _batchDuplicate->setStyleSheet(kDraftBatchStyle.arg(QStringLiteral("white")));
  _batchDelete->setStyleSheet(kDraftBatchStyle.arg(kDraftListWarning.name()));
  connect(_batchDuplicate, &QPushButton::clicked, this, &MobileLabelDraftListPage::batchDuplicate);
  connect(_batchDelete, &QPushButton::clicked, this, [this] { batchDelete(); });
  bottomColumn->addWidget(_batchBar);
  bottomColumn->addSpacing(qRound(units.h(24) + bottom_safe_inset::bottomSafeInset(this)));
  _bottom = bottom;

  connect(_store, &InMemoryLabelDraftStore::draftsChanged, this, &MobileLabelDraftListPage::rebuild,
          Qt::QueuedConnection);
  connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, this,
          &MobileLabelDraftListPage::rebuild);
  rebuild();
}

void MobileLabelDraftListPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeBottomControls();
}

void MobileLabelDraftListPage::placeBottomControls() {
  const int tall = _bottom->sizeHint().height();
  _bottom->setGeometry(0, height() - tall, width(), tall);
  _bottom->raise();
}

QString MobileLabelDraftListPage::formatTime(qint64 updatedAtUs) {
  const qint64 nowMs = core::clock().nowMs();
  const qint64 elapsedS = (nowMs - updatedAtUs / 1000) / 1000;
  if (elapsedS < 60) {
    return i18n::tr(QStringLiteral("mobileLabelEditorJustNow"));  // a time ahead of the clock too
  }
  const qint64 minutes = elapsedS / 60;
  if (minutes < 60) {
    return i18n::tr(QStringLiteral("mobileLabelEditorMinutesAgo"),
                    {{QStringLiteral("count"), QString::number(minutes)}});
  }
  const qint64 hours = minutes / 60;
  if (hours < 24) {
    return i18n::tr(QStringLiteral("mobileLabelEditorHoursAgo"),
                    {{QStringLiteral("count"), QString::number(hours)}});
  }
  const qint64 days = hours / 24;
  if (days < 7) {
    return i18n::tr(QStringLiteral("mobileLabelEditorDaysAgo"),
                    {{QStringLiteral("count"), QString::number(days)}});
  }
  return QDateTime::fromMSecsSinceEpoch(updatedAtUs / 1000).toString(QStringLiteral("yyyy-MM-dd"));
}

QString MobileLabelDraftListPage::sizeText(std::optional<double> width, std::optional<double> height) {
  if (!width || !height) {
    return i18n::tr(QStringLiteral("mobileLabelEditorUnsetSize"));
  }
  const EditorUnit unit = EditorUnitPreference::instance().unit();
  return EditorUnitConverter::compactDisplayText(unit, *width) + QStringLiteral(" × ") +
         EditorUnitConverter::compactDisplayText(unit, *height) +
         (unit == EditorUnit::inch ? QStringLiteral(" in") : QStringLiteral(" mm"));
}

std::vector<LabelDraftRecord> MobileLabelDraftListPage::visibleDrafts() const {
  const std::vector<LabelDraftRecord> drafts = _store->draftList();
  std::optional<LabelDraftSizeFilter> filter;
  if (_sizeFilter) {
    // A chip whose group has gone counts as none, but stays chosen.
    const auto filters = label_draft_filter::collectLabelDraftSizeFilters(drafts);
    if (std::find(filters.begin(), filters.end(), *_sizeFilter) != filters.end()) {
      filter = _sizeFilter;
    }
  }
  return label_draft_filter::filterLabelDrafts(drafts, _query, filter);
}

void MobileLabelDraftListPage::setQuery(const QString &query) {
  applyFilterChange([this, query] { _query = query; });
}

void MobileLabelDraftListPage::setSizeFilter(std::optional<LabelDraftSizeFilter> filter) {
  applyFilterChange([this, filter] { _sizeFilter = filter; });
}

void MobileLabelDraftListPage::applyFilterChange(const std::function<void()> &change) {
  change();
  if (_selectionMode) {
    QSet<QString> visible;
    for (const LabelDraftRecord &draft : visibleDrafts()) {
      visible.insert(draft.id);
    }
    _selectedIds.removeIf([&visible](const QString &id) { return !visible.contains(id); });
  }
  rebuild();
}

void MobileLabelDraftListPage::enterSelection() {
  _selectionMode = true;
  _selectedIds.clear();
  rebuild();
}

void MobileLabelDraftListPage::exitSelection() {
  _selectionMode = false;
  _selectedIds.clear();
  rebuild();
}

void MobileLabelDraftListPage::toggleSelect(const QString &id) {
  if (!_selectedIds.removeOne(id)) {
    _selectedIds.append(id);
  }
  rebuild();
}

void MobileLabelDraftListPage::toggleSelectAll() {
  const std::vector<LabelDraftRecord> visible = visibleDrafts();
  const bool all = _selectedIds.size() == qsizetype(visible.size());
  _selectedIds.clear();
  if (!all) {
    for (const LabelDraftRecord &draft : visible) {
      _selectedIds.append(draft.id);
    }
  }
  rebuild();
}

void MobileLabelDraftListPage::batchDuplicate() {
  if (_selectedIds.isEmpty()) {
    return;
  }
  _store->duplicateDrafts(_selectedIds);
  exitSelection();
}

QCoro::Task<> MobileLabelDraftListPage::batchDelete() {
  if (_selectedIds.isEmpty()) {
    co_return;
  }
  const QList<QString> ids = _selectedIds;
  QPointer<MobileLabelDraftListPage> self(this);
  try {
    ShowMobileDialogTips request;
    request.title = i18n::tr(QStringLiteral("mobileLabelEditorDeleteDraft"));
    request.message = i18n::tr(QStringLiteral("mobileLabelEditorDeleteDraftsConfirm"),
                               {{QStringLiteral("count"), QString::number(ids.size())}});
    request.confirmText = i18n::tr(QStringLiteral("DEF_LANG_DELETE"));
    request.iconType = DialogIconType::warning;
    auto asking = ShowMobileDialogTips::showWithContext(std::move(request), this);
    const MobileDialogResult choice = co_await std::move(asking);
    if (!self || choice != MobileDialogResult::confirm) {
      co_return;  // cancelled: selection mode and the selection stay
    }
    InMemoryLabelDraftStore::instance().deleteDrafts(ids);
    exitSelection();
  } catch (...) {
    reportDraftListFailure(QStringLiteral("batch delete"), std::current_exception());
  }
}

QCoro::Task<> MobileLabelDraftListPage::confirmDelete(QString id) {
  QPointer<MobileLabelDraftListPage> self(this);
  try {
    ShowMobileDialogTips request;
    request.title = i18n::tr(QStringLiteral("mobileLabelEditorDeleteDraft"));
    request.message = i18n::tr(QStringLiteral("mobileLabelEditorDeleteDraftConfirm"));
    request.confirmText = i18n::tr(QStringLiteral("DEF_LANG_DELETE"));
    request.iconType = DialogIconType::warning;
    auto asking = ShowMobileDialogTips::showWithContext(std::move(request), this);
    const MobileDialogResult choice = co_await std::move(asking);
    if (!self || choice != MobileDialogResult::confirm) {
      co_return;
    }
    InMemoryLabelDraftStore::instance().deleteDraft(id);
  } catch (...) {
    reportDraftListFailure(QStringLiteral("delete"), std::current_exception());
  }
}

void MobileLabelDraftListPage::showRenameDialog(const QString &id) {
  for (const LabelDraftRecord &draft : _store->draftList()) {
    if (draft.id == id) {
      draft_rename_dialog::show(draft);
      return;
    }
  }
}

QCoro::Task<> MobileLabelDraftListPage::handleBackToHome() {
  if (_busy) {
    co_return;
  }
  if (_selectionMode) {
    exitSelection();
    co_return;
  }
  _busy = true;
  QPointer<MobileLabelDraftListPage> self(this);
  try {
    std::shared_ptr<CompatModeLink> link = _compat;
    if (link && link->hasActiveCompatConnection()) {
      const bool confirmed = co_await confirmLeavingCompat(kCompatibilityModeTitle);
      if (!self) {
        co_return;
      }
      if (confirmed && isVisible()) {
        auto leaving = leaveCompatSandbox(link);
        co_await std::move(leaving);
      }
    } else {
      closePage();
    }
  } catch (...) {
    reportDraftListFailure(QStringLiteral("back"), std::current_exception());
  }
  if (self) {
    _busy = false;
  }
}

QCoro::Task<> MobileLabelDraftListPage::handleExitCompatFromBanner() {
  if (_busy) {
    ToastManager::instance().showInfo(i18n::tr(QStringLiteral("mobileEntryBusy")));
    co_return;
  }
  std::shared_ptr<CompatModeLink> link = _compat;
  if (!link || !link->hasActiveCompatConnection()) {
    ToastManager::instance().showInfo(i18n::tr(QStringLiteral("NoPrinterConnected")));
    closePage();
    co_return;
  }
  _busy = true;
  QPointer<MobileLabelDraftListPage> self(this);
  try {
    const bool confirmed = co_await confirmLeavingCompat(kExitCompatTitle);
    if (!self) {
      co_return;
    }
    if (confirmed && isVisible()) {
      // The guard reports a failure or its time-out as a toast; the disconnection goes on
      // after a time-out, and the page closes when it ends.
      MobileEntryGuard::Action leave = [self, link]() -> QCoro::Task<> {
        if (!self) {
          return []() -> QCoro::Task<> { co_return; }();
        }
        return leaveFromBanner(self.data(), link);
      };
      // Named first: GCC 12 destroys a temporary argument of an awaited call twice.
      auto guarded = MobileEntryGuard::run(kExitCompatGuardKey, std::move(leave));
      co_await std::move(guarded);
    }
  } catch (...) {
    reportDraftListFailure(QStringLiteral("exit compatibility mode"), std::current_exception());
  }
  if (self) {
    _busy = false;
  }
}

QCoro::Task<bool> MobileLabelDraftListPage::confirmLeavingCompat(const QString &titleKey) {
  ShowMobileDialogTips::ConfirmOptions options;
  options.title = i18n::tr(titleKey);
  options.confirmText = i18n::tr(QStringLiteral("confirm"));
  options.cancelText = i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2"));
  options.context = this;
  auto asking =
      ShowMobileDialogTips::confirm(i18n::tr(QStringLiteral("compatExitToHomeConfirm")), std::move(options));
  co_return co_await std::move(asking);
}

QCoro::Task<> MobileLabelDraftListPage::leaveCompatSandbox(std::shared_ptr<CompatModeLink> link) {
  QPointer<MobileLabelDraftListPage> self(this);
  co_await link->disconnectActiveCompatConnection();
  if (self) {
    // Back to the home, as its question says, whichever page (the system settings'
    // Bluetooth dialog, say) the list was opened from.
    closePage(ClosingTo::home);
  }
}

void MobileLabelDraftListPage::updateCompatBanner() {
  const bool shown = _compat && _compat->hasActiveCompatConnection();
  if (_banner->isVisibleTo(this) != shown) {
    _banner->setVisible(shown);
  }
}

void MobileLabelDraftListPage::popRefused() {
  handleBackToHome();
}

void MobileLabelDraftListPage::closePage(ClosingTo to) {
  PhoneShell *shell = draftListShellOf(this);
  if (!shell || shell->currentPage() != this) {
    return;
  }
  _closing = true;
  do {
    if (!shell->pop()) {
      break;
    }
  } while (to == ClosingTo::home && shell->depth() > 1);
  if (shell->currentPage() == this) {
    _closing = false;
  }
}

void MobileLabelDraftListPage::createNewDraft() {
  _store->createNewDraft();
  draftListNavigation().openSetupPage(this);
}

void MobileLabelDraftListPage::openDraft(const QString &id) {
  _store->setCurrentDraft(id);
  const LabelDraftRecord *draft = _store->currentDraft();
  if (draft && draft->contentReadFailed) {
    // It opens empty: the user is told why, before editing over it.
    ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileLabelEditorDraftUnreadable")));
  }
  if (!draft || (!draft->hasEnteredContentEditor && !draft->content && !draft->recoveryContent)) {
    draftListNavigation().openSetupPage(this);
    return;
  }
  draftListNavigation().openContentEditor(this);
}

void MobileLabelDraftListPage::rebuild() {
  if (_store->takeIndexSetAsideNotice()) {
    ToastManager::instance().showError(i18n::tr(QStringLiteral("mobileLabelEditorDraftListUnreadable")));
  }
  const std::vector<LabelDraftRecord> all = _store->draftList();
  const bool none = all.empty();
  // A selected draft deleted meanwhile, here or by another screen, is no longer selected.
  _selectedIds.removeIf([&all](const QString &id) {
    return std::none_of(all.begin(), all.end(), [&id](const LabelDraftRecord &d) { return d.id == id; });
  });
  _search->setVisible(!none);
  _empty->setText(i18n::tr(none ? QStringLiteral("mobileLabelEditorNoDrafts")
                                : QStringLiteral("mobileLabelEditorNoMatchingDrafts")));
  _emptyHint->setText(none ? i18n::tr(QStringLiteral("mobileLabelEditorTapNewLabel")) : QString());

  // Size chips, only when there is something to choose between.
  QLayout *chipRow = _chips->layout();
  while (QLayoutItem *item = chipRow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const auto filters = label_draft_filter::collectLabelDraftSizeFilters(all);
  const bool chipsShown = !none && filters.size() >= 2;
  _chipScroll->setVisible(chipsShown);
  if (chipsShown) {
    const bool filterShown =
        _sizeFilter && std::find(filters.begin(), filters.end(), *_sizeFilter) != filters.end();
    auto addChip = [&](const QString &text, bool checked, std::function<void()> onTap) {
      auto *chip = new QPushButton(text, _chips);
      chip->setCheckable(true);
      chip->setChecked(checked);
      chip->setStyleSheet(kDraftChipStyle);
      connect(
          chip, &QPushButton::clicked, this, [onTap] { onTap(); }, Qt::QueuedConnection);
      chipRow->addWidget(chip);
    };
    addChip(i18n::tr(QStringLiteral("mobileLabelEditorAllSizes")), !_sizeFilter,
            [this] { setSizeFilter({}); });
    for (const LabelDraftSizeFilter &f : filters) {
      const bool chosen = filterShown && *_sizeFilter == f;
      addChip(f.isUnsetSize ? i18n::tr(QStringLiteral("mobileLabelEditorUnsetSize"))
                            : sizeText(f.width, f.height),
              chosen, [this, f, chosen] { setSizeFilter(chosen ? std::nullopt : std::optional(f)); });
    }
    static_cast<QHBoxLayout *>(chipRow)->addStretch(1);
  }

  while (QLayoutItem *item = _rowsLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const std::vector<LabelDraftRecord> visible = visibleDrafts();
  _scroll->setVisible(!visible.empty());
  _empty->setVisible(visible.empty());
  _emptyIcon->setVisible(visible.empty());
  _emptyIcon->setPixmap(
      draftListGlyph(none ? DraftListGlyph::label : DraftListGlyph::searchOff, 48, QColor(0x77, 0x77, 0x77)));
  _emptyHint->setVisible(none);
  for (const LabelDraftRecord &draft : visible) {
    const QString id = draft.id;
    DraftTile::Actions actions;
    // Queued: a tap rebuilds the list, which deletes the tapped row.
    auto later = [this](std::function<void()> run) {
      return [this, run] { QMetaObject::invokeMethod(this, run, Qt::QueuedConnection); };
    };
    actions.onToggleSelect = later([this, id] { toggleSelect(id); });
    actions.onOpen = later([this, id] { openDraft(id); });
    actions.onRename = [this, id] { showRenameDialog(id); };
    actions.onDuplicate = [this, id] { _store->duplicateDraft(id); };
    actions.onDelete = [this, id] { confirmDelete(id); };
    auto *row = new DraftTile(
        draft, sizeText(draft.width(), draft.height()) + QStringLiteral(" · ") + formatTime(draft.updatedAt),
        _selectionMode, _selectedIds.contains(id), std::move(actions), _rows);
    row->setProperty("draftName", row->shownName());
    row->setProperty("draftDetail", row->detailText());
    _rowsLayout->addWidget(row);
  }
  _rowsLayout->addStretch(1);
  rebuildAppBar(visible);
  _newLabelBox->setVisible(!_selectionMode);
  _batchBar->setVisible(_selectionMode);
  _batchDuplicate->setEnabled(!_selectedIds.isEmpty());
  _batchDelete->setEnabled(!_selectedIds.isEmpty());
  placeBottomControls();
}

void MobileLabelDraftListPage::rebuildAppBar(const std::vector<LabelDraftRecord> &visible) {
  if (_selectionMode) {
    _leading->setIcon(QIcon());
    _leading->setText(i18n::tr(QStringLiteral("cancel")));
    _title->setText(i18n::tr(QStringLiteral("mobileLabelEditorSelectedDraftCount"),
                             {{QStringLiteral("count"), QString::number(_selectedIds.size())}}));
  } else {
    showBackArrow(*_leading);
    _title->setText(i18n::tr(QStringLiteral("mobileLabelEditorMyLabels")));
  }
  const bool hasDrafts = !_store->draftList().empty();
  _action->setVisible(hasDrafts);
  if (!_selectionMode) {
    _action->setText(i18n::tr(QStringLiteral("mobileLabelEditorSelect")));
  } else {
    const bool allSelected = !visible.empty() && _selectedIds.size() == qsizetype(visible.size());
    _action->setText(
        i18n::tr(allSelected ? QStringLiteral("mobileLabelEditorDeselectAll") : QStringLiteral("selectAll")));
  }
}

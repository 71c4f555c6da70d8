#include "mobile_label_editor_pages/mobile_label_draft_list_page.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "mobile_label_editor_pages/content_editor_screen_factory.h"
#include "mobile_label_editor_pages/mobile_label_editor_page.h"
#include "mobile_pages/phone_shell.h"
#include "shell/widgets/design_units.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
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

}  // namespace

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
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  auto *title = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorMyLabels")), this);
  title->setObjectName(QStringLiteral("draftListTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setFixedHeight(56);
  title->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 600;"));
  column->addWidget(title);

  _search = new QLineEdit(this);
  _search->setObjectName(QStringLiteral("draftSearch"));
  _search->setPlaceholderText(i18n::tr(QStringLiteral("mobileLabelEditorSearchDraftsHint")));
  _search->setClearButtonEnabled(true);
  connect(_search, &QLineEdit::textChanged, this, &MobileLabelDraftListPage::setQuery);
  auto *searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(16, 0, 16, 0);
  searchRow->addWidget(_search);
  column->addLayout(searchRow);

  // The chip row scrolls sideways.
  _chipScroll = new QScrollArea(this);
  _chipScroll->setFrameShape(QFrame::NoFrame);
  _chipScroll->setWidgetResizable(true);
  _chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _chipScroll->setFixedHeight(44);
  _chipScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _chips = new QWidget;
  _chips->setObjectName(QStringLiteral("draftSizeChips"));
  new QHBoxLayout(_chips);
  _chips->layout()->setContentsMargins(16, 4, 16, 4);
  _chipScroll->setWidget(_chips);
  column->addWidget(_chipScroll);

  _empty = new QLabel(this);
  _empty->setObjectName(QStringLiteral("draftListEmpty"));
  _empty->setAlignment(Qt::AlignCenter);
  _emptyHint = new QLabel(this);
  _emptyHint->setAlignment(Qt::AlignCenter);
  _emptyHint->setStyleSheet(QStringLiteral("color: #888;"));

  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  _rows = new QWidget;
  _rowsLayout = new QVBoxLayout(_rows);
  _rowsLayout->setContentsMargins(16, 8, 16, qRound(ui_widgets::DesignUnits::of(this).h(200)));
  _rowsLayout->setSpacing(8);
  scroll->setWidget(_rows);
  column->addWidget(_empty);
  column->addWidget(_emptyHint);
  column->addWidget(scroll, 1);

  auto *newLabel = new QToolButton(this);
  newLabel->setObjectName(QStringLiteral("draftListNewLabel"));
  newLabel->setText(QStringLiteral("+"));
  newLabel->setProperty("iconAsset", QStringLiteral("assets/mobile/labelEditor/icon_add.svg"));
  newLabel->setFixedSize(88, 88);
  newLabel->setStyleSheet(
      QStringLiteral("QToolButton { color: white; font-size: 36px; background: #2C2C2C;"
                     " border: 1px solid #5A5A5A; border-radius: 16px; }"));
  connect(newLabel, &QToolButton::clicked, this, &MobileLabelDraftListPage::createNewDraft);
  auto *caption = new QLabel(i18n::tr(QStringLiteral("mobileLabelEditorNewLabel")), this);
  caption->setAlignment(Qt::AlignCenter);
  column->addWidget(newLabel, 0, Qt::AlignHCenter);
  column->addWidget(caption);
  column->addSpacing(qRound(ui_widgets::DesignUnits::of(this).h(24)));

  connect(_store, &InMemoryLabelDraftStore::draftsChanged, this, &MobileLabelDraftListPage::rebuild,
          Qt::QueuedConnection);
  connect(&EditorUnitPreference::instance(), &EditorUnitPreference::unitChanged, this,
          &MobileLabelDraftListPage::rebuild);
  rebuild();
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
  _query = query;
  rebuild();
}

void MobileLabelDraftListPage::setSizeFilter(std::optional<LabelDraftSizeFilter> filter) {
  _sizeFilter = std::move(filter);
  rebuild();
}

void MobileLabelDraftListPage::createNewDraft() {
  _store->createNewDraft();
  draftListNavigation().openSetupPage(this);
}

void MobileLabelDraftListPage::openDraft(const QString &id) {
  _store->setCurrentDraft(id);
  const LabelDraftRecord *draft = _store->currentDraft();
  if (!draft || (!draft->hasEnteredContentEditor && !draft->content && !draft->recoveryContent)) {
    draftListNavigation().openSetupPage(this);
    return;
  }
  draftListNavigation().openContentEditor(this);
}

void MobileLabelDraftListPage::rebuild() {
  const std::vector<LabelDraftRecord> all = _store->draftList();
  const bool none = all.empty();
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
  _empty->setVisible(visible.empty());
  _emptyHint->setVisible(none);
  for (const LabelDraftRecord &draft : visible) {
    auto *row = new QPushButton(_rows);
    row->setObjectName(QStringLiteral("draftRow_") + draft.id);
    const QString name = draft.name.trimmed().isEmpty()
                             ? i18n::tr(QStringLiteral("mobileLabelEditorUnnamedLabel"))
                             : draft.name;
    row->setText(name + QLatin1Char('\n') + sizeText(draft.width(), draft.height()) + QStringLiteral(" · ") +
                 formatTime(draft.updatedAt));
    row->setProperty("draftName", name);
    row->setMinimumHeight(64);
    row->setStyleSheet(
        QStringLiteral("QPushButton { color: white; text-align: left; padding: 8px 12px;"
                       " background: #2A2A2A; border: 1px solid #444; border-radius: 10px; }"));
    const QString id = draft.id;
    connect(
        row, &QPushButton::clicked, this, [this, id] { openDraft(id); }, Qt::QueuedConnection);
    _rowsLayout->addWidget(row);
  }
  _rowsLayout->addStretch(1);
}

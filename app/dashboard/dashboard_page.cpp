/*
 * Builds the dashboard's page: a top bar with batch send and search, and a table of the connected
 * printers with their count beneath. The page owns the widgets, while a state object made as its
 * child holds the search text, the results, the animations and the upload category. Typing goes
 * from the search line to the state, which asks the printers controller and has the page show the
 * results; choosing one scrolls the table to that printer. A change of the printers or of the
 * language leads to rebuild(), which brings rows, count and batch button in line with the
 * controller and globals::isConnected. Uploads are coroutines that can outlast the page, so they
 * reach it through a QPointer.
 */
#include "dashboard/dashboard_page.h"

#include "command/cmd_files.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "dashboard/machine_info.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "printer_files/files_controller.h"
#include "printers/printer_page_hooks.h"
#include "printers/printers_controller.h"
#include "printers_page/overlays_popup_window.h"
#include "settings_pages/batch_send.h"
#include "shell/lower_dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"
#include "shell/widgets/desktop_file_dialog.h"
#include "shell/widgets/extended_function_button.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/outlined_box.h"
#include "shell/widgets/topbar_text.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

namespace dashboard_page {

// The sidebar is wide only above 1200: a window of exactly 1200 still gets 53. resultsLeft()
// switches at the same width, so the two limits belong together.
int sidebarWidth(int windowWidth) {
  return windowWidth > 1200 ? 240 : 53;
}

// What the sidebar and the body's two side margins of 37 leave, but at least 550. A window of 1280
// gives 1280 - 240 - 74 = 966, one of 1200 gives 1073, and one of 600 gives 473, raised to 550.
int tableWidth(int windowWidth) {
  return qMax(550, windowWidth - sidebarWidth(windowWidth) - 74);
}

// The left edge in the page's own coordinates, counted back from the window's right edge: 735 for
// a window of 1280, 835 for one of 1200.
int resultsLeft(int windowWidth) {
  return windowWidth > 1200 ? windowWidth - 545 : windowWidth - 365;
}

// Without a connection the count is 0 whatever the list still holds. The plural key needs two
// entries or more, so 0 and 1 share the other one.
Footer footer(bool connected, qsizetype entries) {
  const qsizetype count = connected ? entries : 0;
  return {QString::number(count), connected && entries >= 2 ? QStringLiteral("PrintersConnected")
                                                            : QStringLiteral("PrintersConnected1")};
}

// The scroll area lies in no layout, so setResults() has to give it its geometry by hand whenever
// the height changes.
SearchResults::SearchResults(std::function<void(const QString &)> onChosen, QWidget *parent)
    : QWidget(parent), _onChosen(std::move(onChosen)) {
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(
      QStringLiteral("dashboard_page--SearchResults { background: #2F2E2D; border: 1px solid #4A4948;"
                     " border-radius: 6px; }"));
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(true);
  _scroll->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 8px; }"
      "QScrollBar::handle:vertical { background: #5C5B5A; border-radius: 3px; min-height: 20px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
  _scroll->viewport()->setAutoFillBackground(false);
  _content = new QWidget;
  _content->setAutoFillBackground(false);
  _layout = new QVBoxLayout(_content);
  _layout->setContentsMargins(4, 4, 4, 4);
  _layout->setSpacing(0);
  // The content was made without a parent; from here the scroll area owns it.
  _scroll->setWidget(_content);
  setFixedWidth(Width);
}

// Rebuilds the rows from nothing on each call. Deleting a button also takes it out of the layout,
// so the new rows start at the top again.
void SearchResults::setResults(const QStringList &names) {
  _names = names;
  for (QWidget *button : _buttons) {
    delete button;
  }
  _buttons.clear();
  for (const QString &name : names) {
    // A printer's name is shown as plain text.
    auto *button = new QPushButton(name, _content);
    button->setFlat(true);
    button->setFixedHeight(RowHeight);
    button->setFont(ui_widgets::uiFont(12));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #E0E0E0; text-align: left; padding-left: 8px;"
                       " border: none; background: transparent; }"
                       "QPushButton:hover { background: #3F3E3D; }"));
    // The name is captured by value, because the list it comes from belongs to the caller and the
    // click comes later.
    connect(button, &QPushButton::clicked, this, [this, name] {
      if (_onChosen) {
        _onChosen(name);
      }
    });
    _layout->addWidget(button);
    _buttons.push_back(button);
  }
  // The 8 is the content's top and bottom margin of 4 each: three names need 3 * RowHeight + 8.
  // Beyond MaxHeight the rest is reached by scrolling.
  const int height = qMin<int>(MaxHeight, int(names.size()) * RowHeight + 8);
  setFixedHeight(height);
  _scroll->setGeometry(0, 0, Width, height);
}

// Fill, border and radius are those of the constructor's style sheet; change them in both places.
void SearchResults::paintEvent(QPaintEvent *) {
  QPainter p(this);
  ui_widgets::paintOutlinedBox(p, rect(), 6, QColor(0x2F, 0x2E, 0x2D), QColor(0x4A, 0x49, 0x48));
}

// Null for an index outside the present rows, negative ones included. The pointer is good until
// the next setResults(), which deletes the buttons.
QWidget *SearchResults::resultButton(int i) const {
  return i >= 0 && i < int(_buttons.size()) ? _buttons[size_t(i)] : nullptr;
}

namespace {

// The table's header row: the column titles on the card's grid.
class TableHeader : public QWidget {
 public:
  explicit TableHeader(QWidget *parent) : QWidget(parent) { setFixedHeight(DashboardPage::HeaderHeight); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setFont(ui_widgets::uiFont(12, 500));
    p.setPen(QColor(0x9B, 0x9B, 0x9A));
    // The rectangles and kColumns are walked with one index, so both must keep the same columns in
    // the same order.
    const QList<QRectF> columns = machine_info::columnRects(width(), height());
    for (int i = 0; i < columns.size(); ++i) {
      const machine_info::Column &c = machine_info::kColumns[size_t(i)];
      if (QByteArray(c.titleKey).isEmpty()) {
        continue;
      }
      // Translated at each painting and not stored, which is why retranslate() needs no more than
      // an update() of the header.
      const QString title = i18n::tr(QString::fromLatin1(c.titleKey));
      const QRectF box = machine_info::headerTitleBox(columns[i], c, title, p.font());
      p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                 QFontMetrics(p.font()).elidedText(title, Qt::ElideRight, int(box.width())));
    }
  }
};

// The table's card: rounded, a shade lighter than the page.
class TableCard : public QWidget {
 public:
  explicit TableCard(QWidget *parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    ui_widgets::paintOutlinedBox(p, rect(), 10, QColor(0x2B, 0x2A, 0x29), QColor(0x3C, 0x3B, 0x3A));
  }
};

// The search field's box: the icon in front of the line.
class SearchBox : public QWidget {
 public:
  explicit SearchBox(QWidget *parent) : QWidget(parent) {
    setFixedSize(DashboardPage::SearchWidth, DashboardPage::SearchHeight);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    ui_widgets::paintOutlinedBox(p, rect(), 6, QColor(0x1F, 0x1E, 0x1D), QColor(0x4A, 0x49, 0x48));
    ui_widgets::paintIcon(p, QStringLiteral("assets/pages/dashboard/search.svg"), QRectF(9, 7, 14, 14),
                          QColor(0x9B, 0x9B, 0x9A));
  }
};

// Plain text format, so that markup in a text is shown as it is written; the transparent
// background lets the card's own painting through.
QLabel *dashboardLabel(QWidget *parent, int size, int weight, const char *color) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(ui_widgets::uiFont(size, weight));
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(color)));
  return label;
}

// One call of the batch upload, while the page's state is there.
QCoro::Task<bool> uploadOnCurrentPrinter(QPointer<DashboardPageState> state, bool a, bool b, bool c, bool d) {
  // The batch may call this after the page has gone; the upload then counts as failed. The pointer
  // is a parameter by value, so the coroutine's frame keeps its own copy.
  if (!state) {
    co_return false;
  }
  auto uploading = state->uploadFile(a, b, c, d);
  const bool ok = co_await std::move(uploading);
  co_return ok;
}

// A controller that cannot be found becomes null, and the page then works with an empty table and
// empty search results. Page and state each look it up once, when constructed, so one registered
// later is not noticed.
PrintersController *dashboardPrinters() {
  try {
    return &PrintersController::find(QStringLiteral("pc"));
  } catch (const std::exception &) {
    return nullptr;
  }
}

}  // namespace

}  // namespace dashboard_page

// --- state -------------------------------------------------------------------------

DashboardPageState::DashboardPageState(DashboardPage &page)
    : QObject(&page), _page(page), _pc(dashboard_page::dashboardPrinters()) {
  // This runs at the start of the page's constructor, before its widgets exist, so nothing here
  // may touch them.
  auto &locator = core::ServiceLocator::instance();
  auto *files = locator.tryFind<file_management::FilesController>();
  // The files controller is shared through the locator: an existing one is used, and one made here
  // is owned by the locator and outlives the page.
  if (!files) {
    files =
        &locator.put<file_management::FilesController>(std::make_unique<file_management::FilesController>());
  }
  _files = files;
}

file_management::FilesController *DashboardPageState::files() const {
  return static_cast<file_management::FilesController *>(_files.data());
}

void DashboardPageState::_startAnimation() {
  // Back to 0 first: after an earlier run the value rests at 1, and animating to 1 from there
  // would show nothing. The rows hold a pointer to this same animation.
  _highlight.setValue(0);
  _highlight.animateTo(1, HighlightMs);
}

void DashboardPageState::scrollToItem(double offset) {
  QScrollBar *bar = _page._rowsArea->verticalScrollBar();
  // The user may have scrolled by hand since the last animation. Starting from the bar's present
  // value keeps the list from jumping before it moves.
  _listScroll.setValue(bar->value());
  _listScroll.animateTo(offset, ScrollMs, QEasingCurve::InOutCubic);
}

// With the line's signals on, clearing a text runs onSearchChanged(), which searches for the empty
// text and sets resultsVisible again. A caller that wants the results to stay hidden must block
// them, as chooseResult() does.
void DashboardPageState::clearSearchBar() {
  _page._search->clear();
  searchText.clear();
  _page.refreshResults();
}

void DashboardPageState::openAddPrinterWindow() {
  OverlayPopupWindow::open();
}

// Setting resultsVisible only allows the box to show; refreshResults() still keeps it hidden while
// the list is empty.
void DashboardPageState::onSearchChanged(const QString &text) {
  searchText = text;
  resultsVisible = true;
  searchResults = _pc ? _pc->search(text) : QStringList{};
  _page.refreshResults();
}

void DashboardPageState::chooseResult(const QString &name) {
  // Must come before clearSearchBar(), whose refreshResults() reads the flag to hide the box.
  resultsVisible = false;
  {
    const QSignalBlocker quiet(_page._search);
    clearSearchBar();
  }
  if (!_pc) {
    return;
  }
  // printerNames has the order of the table's rows, so the position of the name is the row's
  // index. With two printers of the same name the first is taken.
  const int index = int(printerNames.indexOf(name));
  _pc->setPressIndex(index);
  scrollToItem(_pc->scrollToItem(index));
  _startAnimation();
}

// Asks for the files and sends them one after another; true means that every one went through. The
// last two flags are not used. After the first co_await the page may be gone, so members are
// reached only through self from there on.
QCoro::Task<bool> DashboardPageState::uploadFile(bool inBatch, bool last, bool, bool) {
  if (!globals::isConnected) {
    shell::ShowDialogTips(shell::Tips().connectFail(), QStringLiteral("tips")).show();
    co_return false;
  }
  QPointer<DashboardPageState> self(this);
  // Copied before the dialog opens: all files of this call go to one category even if the user
  // switches the menu meanwhile, and the loop needs no member of the state.
  const int category = uploadCategory;
  auto picking = ui_widgets::DesktopFileDialog::openFiles();
  const QList<ui_widgets::ChosenFile> chosen = co_await std::move(picking);
  // Nothing chosen ends the call quietly: no panel and no failure notice, but false for the
  // caller.
  if (chosen.isEmpty()) {
    co_return false;
  }
  auto panel = std::make_shared<shell::LowerDialogTips>(i18n::tr(QStringLiteral("uploadSuccess")));
  panel->showLoading();
  bool ok = true;
  // A refused file lets the loop go on, whereas an exception ends it and leaves the remaining
  // files unsent. Either way control comes out below with ok false, so the loading panel is told
  // the outcome.
  try {
    for (const ui_widgets::ChosenFile &file : chosen) {
      auto sending = sdk_func::fileUpload(category, file.path);
      if (!co_await std::move(sending)) {
        ok = false;  // the other files are still sent
      }
      co_await core::clock().delay(BetweenFilesMs);
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[uploadFile] 文件群发异常"), QString::fromUtf8(e.what()));
    ok = false;
  } catch (...) {
    sdk_func::error(QStringLiteral("[uploadFile] 文件群发异常"), QStringLiteral("unknown error"));
    ok = false;
  }
  if (ok) {
    auto done = panel->operationDone(true);
    Q_UNUSED(done);
    // A single upload switches to the category's list at once, a batch only with its last call, so
    // the list is not reloaded for each printer. The category counts from 1 and switchMenus() from
    // 0: category 3 passes index 2.
    if ((!inBatch || last) && self) {
      self->switchMenus(category - 1);
    }
    co_return true;
  }
  shell::ShowDialogTips(shell::Tips().uploadFail(), QStringLiteral("tips")).show();
  auto done = panel->operationDone(false);
  Q_UNUSED(done);
  co_return false;
}

// Takes the index from 0 and stores it from 1. Index 2 sets flag 2, asks for the listing of type 3
// and leaves both uploadCategory and globals::fileCategory at 3. These two are set even when there
// is no files controller.
void DashboardPageState::switchMenus(int index) {
  if (file_management::FilesController *controller = files()) {
    controller->updateIsShowDetails(false);
    // The lambda captures nothing and takes its values as parameters: a coroutine's frame copies
    // parameters, while captures would stay in the lambda object, which may be gone when the
    // coroutine resumes.
    printer_hooks::runDetached(
        [](QPointer<file_management::FilesController> files, int type) -> QCoro::Task<> {
          if (files) {
            auto listing = files->inquire(type);
            co_await std::move(listing);
          }
        }(controller, index + 1),
        QStringLiteral("dashboard.switchMenus"));
    QList<bool> flags(file_management::kCategoryCount, false);
    // An index outside the categories leaves every button off.
    if (index >= 0 && index < flags.size()) {
      flags[index] = true;
    }
    controller->updateBtns(flags);
  }
  uploadCategory = index + 1;
  globals::fileCategory = index + 1;
}

// --- page --------------------------------------------------------------------------

DashboardPage::DashboardPage(QWidget *parent) : QWidget(parent), _pc(dashboard_page::dashboardPrinters()) {
  // Made before any widget, since the search line's connection, the event filter and the
  // animations below all use it.
  _state = new DashboardPageState(*this);
  setAttribute(Qt::WA_StyledBackground, true);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *topbar = new QWidget(this);
  topbar->setFixedHeight(TopbarHeight);
  topbar->setAttribute(Qt::WA_StyledBackground, true);
  topbar->setStyleSheet(
      QStringLiteral("background: %1;").arg(QColor::fromRgba(ui_widgets::colors::topbarBack).name()));
  auto *topLayout = new QHBoxLayout(topbar);
  topLayout->setContentsMargins(20, 0, 20, 0);
  topLayout->setSpacing(12);
  _title = new ui_widgets::TopbarText({}, topbar);
  topLayout->addWidget(_title, 0, Qt::AlignVCenter);
  topLayout->addStretch(1);
  _batch = new ui_widgets::ExtendedFunctionBtn({}, topbar);
  topLayout->addWidget(_batch, 0, Qt::AlignVCenter);
  _searchBox = new dashboard_page::SearchBox(topbar);
  _search = new QLineEdit(_searchBox);
  _search->setFrame(false);
  _search->setFont(ui_widgets::uiFont(12));
  _search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #E0E0E0; }"));
  // Starts at 30, to the right of the icon that SearchBox paints from 9 to 23, and ends 8 before
  // the box's right edge.
  _search->setGeometry(30, 2, SearchWidth - 38, SearchHeight - 4);
  connect(_search, &QLineEdit::textChanged, _state, &DashboardPageState::onSearchChanged);
  topLayout->addWidget(_searchBox, 0, Qt::AlignVCenter);
  layout->addWidget(topbar);

  auto *divider = new QWidget(this);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: #3C3B3A;"));
  layout->addWidget(divider);

  _body = new QWidget(this);
  _body->installEventFilter(this);
  auto *bodyLayout = new QVBoxLayout(_body);
  bodyLayout->setContentsMargins(37, 20, 37, 20);
  bodyLayout->setSpacing(12);
  auto *headingRow = new QWidget(_body);
  headingRow->setFixedHeight(30);
  auto *headingLayout = new QHBoxLayout(headingRow);
  headingLayout->setContentsMargins(0, 0, 0, 0);
  _heading = dashboard_page::dashboardLabel(headingRow, 16, 500, "#F2F2F2");
  headingLayout->addWidget(_heading, 0, Qt::AlignVCenter);
  headingLayout->addStretch(1);
  QPointer<DashboardPage> self(this);
  _addPrinter = new ui_widgets::ExtendedFunctionBtn({}, headingRow);
  headingLayout->addWidget(_addPrinter, 0, Qt::AlignVCenter);
  bodyLayout->addWidget(headingRow);

  _table = new dashboard_page::TableCard(_body);
  // The card paints itself; its rows lie on it.
  _table->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
  auto *tableLayout = new QVBoxLayout(_table);
  tableLayout->setContentsMargins(0, 0, 0, 0);
  tableLayout->setSpacing(0);
  _header = new dashboard_page::TableHeader(_table);
  tableLayout->addWidget(_header);
  _rowsArea = new QScrollArea(_table);
  _rowsArea->setFrameShape(QFrame::NoFrame);
  _rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _rowsArea->setWidgetResizable(true);
  _rowsArea->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; }"
      "QScrollBar::handle:vertical { background: #5C5B5A; border-radius: 2px; min-height: 30px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
  _rowsArea->viewport()->setAutoFillBackground(false);
  _rowsContent = new QWidget;
  _rowsContent->setAutoFillBackground(false);
  _rowsLayout = new QVBoxLayout(_rowsContent);
  _rowsLayout->setContentsMargins(0, 0, 0, 0);
  _rowsLayout->setSpacing(0);
  // The stretch stays last, because rebuild() inserts each row at its own index in front of it; it
  // takes up spare height so that the rows keep to the top.
  _rowsLayout->addStretch(1);
  _rowsArea->setWidget(_rowsContent);
  tableLayout->addWidget(_rowsArea);
  auto *separator = new QWidget(_table);
  separator->setFixedHeight(2);
  separator->setStyleSheet(QStringLiteral("background: #3C3B3A;"));
  tableLayout->addWidget(separator);
  _footer = new QWidget(_table);
  _footer->setFixedHeight(FooterHeight);
  auto *footerLayout = new QHBoxLayout(_footer);
  footerLayout->setContentsMargins(0, 0, 24, 0);
  footerLayout->setSpacing(6);
  footerLayout->addStretch(1);
  _count = dashboard_page::dashboardLabel(_footer, 13, 600, "#F2F2F2");
  _countLabel = dashboard_page::dashboardLabel(_footer, 13, 400, "#9B9B9A");
  footerLayout->addWidget(_count);
  footerLayout->addWidget(_countLabel);
  tableLayout->addWidget(_footer);
  bodyLayout->addWidget(_table, 0, Qt::AlignLeft);
  bodyLayout->addStretch(1);
  layout->addWidget(_body, 1);

  // A child of the page and outside its layouts, so that it can float over the top bar and the
  // body; relayout() places it.
  _results = new dashboard_page::SearchResults(
      [self](const QString &name) {
        if (self) {
          self->_state->chooseResult(name);
        }
      },
      this);
  _results->hide();

  connect(&_state->listScroll(), &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _rowsArea->verticalScrollBar()->setValue(qRound(v)); });
  if (_pc) {
    connect(_pc, &PrintersController::changed, this, &DashboardPage::rebuild);
  }
  // Another implementation of Localization fails the cast, and the page then keeps the texts it
  // was built with.
  if (auto *localization =
          dynamic_cast<i18n::AppLocalization *>(core::ServiceLocator::instance().tryFind<Localization>())) {
    connect(localization, &i18n::AppLocalization::changed, this, &DashboardPage::retranslate);
  }
  // Has to follow the creation of all widgets: it fills their texts and, through rebuild() and
  // relayout(), reaches the rows, the footer, the table and the results.
  retranslate();
  _state->_startAnimation();
}

DashboardPage::~DashboardPage() = default;

// The window's width and not the page's own, as the size functions above subtract the sidebar
// themselves.
int DashboardPage::windowWidth() const {
  return window() ? window()->width() : width();
}

QString DashboardPage::footerCount() const {
  return _count->text();
}

QString DashboardPage::footerLabel() const {
  return _countLabel->text();
}

// Fits the existing rows to the list instead of making them anew: going from five printers to
// three deletes the last two and refills the others, and a fourth printer later adds one row at
// index 3.
void DashboardPage::rebuild() {
  const QList<PrinterEntry> entries = _pc ? _pc->connectedPrinterList : QList<PrinterEntry>{};
  // Filled in the order of the entries and even while no rows are shown; chooseResult() relies on
  // that order.
  _state->printerNames.clear();
  for (const PrinterEntry &entry : entries) {
    _state->printerNames << entry.text("name");
  }
  const bool shown = globals::isConnected && !entries.isEmpty();
  const qsizetype wanted = shown ? entries.size() : 0;
  while (qsizetype(_rows.size()) > wanted) {
    delete _rows.back();
    _rows.pop_back();
  }
  for (qsizetype i = 0; i < wanted; ++i) {
    if (i < qsizetype(_rows.size())) {
      _rows[size_t(i)]->setEntry(entries[i], int(i));
    } else {
      auto *row = new MachineInfo(entries[i], int(i), &_state->highlight(), _rowsContent);
      _rowsLayout->insertWidget(int(i), row);
      _rows.push_back(row);
    }
  }
  const int rowsHeight = int(wanted) * MachineInfo::Height;
  // The area grows with its rows up to RowsMaxHeight and scrolls beyond that. With no rows it is
  // hidden, and the header stands directly above the footer.
  _rowsArea->setFixedHeight(qMin(RowsMaxHeight, rowsHeight));
  _rowsArea->setVisible(wanted > 0);

  const dashboard_page::Footer f = dashboard_page::footer(globals::isConnected, entries.size());
  _count->setText(f.count);
  _countLabel->setText(i18n::tr(f.labelKey));

  QPointer<DashboardPage> self(this);
  // Set here and not in retranslate() because active follows the connection; a new language gets
  // here as well, since retranslate() ends in rebuild().
  _batch->setParams({.base = {.iconPadding = QMarginsF(8, 0, 0, 0),
                              .label = i18n::tr(QStringLiteral("batchSend")),
                              .iconAsset = QStringLiteral("assets/pages/dashboard/batchSend.svg"),
                              .onPressed = [self]() -> QCoro::Task<void> {
                                if (!self) {
                                  co_return;
                                }
                                // The batch's callback holds the state weakly, so closing the page
                                // during a batch makes the remaining calls return false.
                                QPointer<DashboardPageState> state(&self->state());
                                batch_send::batchSend(i18n::tr(QStringLiteral("batchSend")),
                                                      [state](bool a, bool b, bool c, bool d) {
                                                        return dashboard_page::uploadOnCurrentPrinter(
                                                            state, a, b, c, d);
                                                      });
                                co_return;
                              },
                              .active = globals::isConnected}});
  relayout();
}

void DashboardPage::retranslate() {
  _title->setParams({.title = i18n::tr(QStringLiteral("Dashboard")),
                     .subtitle = i18n::tr(QStringLiteral("LoggedInAsAdmin"))});
  _search->setPlaceholderText(i18n::tr(QStringLiteral("SearchConnections")));
  _heading->setText(i18n::tr(QStringLiteral("ActiveConnections")));
  QPointer<DashboardPage> self(this);
  _addPrinter->setParams({.base = {.iconPadding = QMarginsF(8, 0, 0, 0),
                                   .label = i18n::tr(QStringLiteral("AddPrinter")),
                                   .iconAsset = QStringLiteral("assets/pages/topbar/add.svg"),
                                   .onPressed = [self]() -> QCoro::Task<void> {
                                     if (self) {
                                       self->_state->openAddPrinterWindow();
                                     }
                                     co_return;
                                   },
                                   .active = true}});
  _header->update();
  rebuild();
}

void DashboardPage::refreshResults() {
  _results->setResults(_state->searchResults);
  // The rows were renewed above even if the box stays hidden; it shows only when a search is open
  // and has found something.
  _results->setVisible(_state->resultsVisible && !_state->searchResults.isEmpty());
  if (_results->isVisible()) {
    _results->raise();
  }
  relayout();
}

void DashboardPage::relayout() {
  const int w = windowWidth();
  _table->setFixedWidth(dashboard_page::tableWidth(w));
  _results->move(dashboard_page::resultsLeft(w), 35);
}

void DashboardPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  relayout();
}

void DashboardPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Before the page is placed in its window, window() can be the page itself, so the width is
  // measured again once it is shown.
  relayout();
}

// Sees presses on the body and those its children leave unaccepted; a button keeps its own. The
// press is not swallowed: the base class's answer is returned, and the body still gets the event.
bool DashboardPage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _body && event->type() == QEvent::MouseButtonPress && _state->resultsVisible) {
    // A tap on the body hides the results; the search text stays.
    _state->resultsVisible = false;
    refreshResults();
  }
  return QWidget::eventFilter(watched, event);
}

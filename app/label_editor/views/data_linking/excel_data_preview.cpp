/*
 * Shows the sheets of a linked Excel file as a paged, searchable table in which a tap picks the
 * cell the link uses. The free functions work out rows, pages, matches and scroll positions
 * without touching a widget; the preview feeds their results to a hand-painted table. User actions
 * change the page, sheet, matches or link and then run refresh(), which re-reads the link and
 * hands the table its new page. Changes signalled by the link reach the same refresh through a
 * zero-delay timer. Rows are numbered from 0 with the title row as 0, while columns have two
 * numberings, stored order for matches and sorted order for the table and the selection.
 */
#include "label_editor/views/data_linking/excel_data_preview.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/views/data_linking/data_linker_pieces.h"
#include "label_editor/views/data_linking/excel_row_filter_dialog.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringMatcher>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace excel_preview {

// Turns a sheet row into its place among the display rows, or -1. Unfiltered, the title row is
// left out and the rest move up by one: with rowCount 5, rows 1 to 4 give 0 to 3, while 0 and 5
// give -1. Filtered, it is a linear search, and a row listed twice yields its first place.
int DisplayRows::indexOf(int row) const {
  if (!filtered)
    return row >= 1 && row < rowCount ? row - 1 : -1;
  const auto it = std::find(rows.begin(), rows.end(), row);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

// A missing sheet or one without columns yields an empty result.
DisplayRows computeDisplayRows(const ExcelSheetColumns *sheet, const std::optional<QList<int>> &filter) {
  DisplayRows result;
  if (!sheet || sheet->keys.isEmpty())
    return result;
  // The first stored column alone sets the row count; other columns may be shorter, which is why
  // the table checks the length again before it reads a cell.
  const QStringList *first = sheet->column(sheet->keys.front());
  result.rowCount = first ? int(first->size()) : 0;
  // An empty filter counts as no filter. Rows past the end of the sheet are dropped and the others
  // keep the filter's order, so a filter of 2, 9, 4 on a sheet of 6 rows shows 2, 4. If none
  // remain the result still counts as filtered, with nothing to show.
  if (filter && !filter->isEmpty()) {
    result.filtered = true;
    for (const int row : *filter)
      if (row < result.rowCount)
        result.rows.append(row);
  }
  return result;
}

// Orders the column keys for display without changing the stored order. Plain text order would put
// Column_10 before Column_2, so two keys that both end up as numbers are compared as numbers.
QStringList sortedColumnKeys(const QStringList &keys) {
  QStringList sorted = keys;
  const auto number = [](const QString &key) -> std::optional<qlonglong> {
    QString rest = key;
    rest.remove(QStringLiteral("Column_"));
    bool ok = false;
    const qlonglong n = rest.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
  };
  // The stable sort keeps keys of equal number, such as 3 and Column_3, in their stored order.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
    const std::optional<qlonglong> na = number(a);
    const std::optional<qlonglong> nb = number(b);
    if (na && nb)
      return *na < *nb;
    return a < b;
  });
  return sorted;
}

// Gives the half-open range of display positions on a page. Were PageSize 100, a count of 250
// would give 200 to 250 for page 2, while page 3 starts past the end and falls back to 0 to 100. A
// count of 0 gives the empty range 0 to 0.
std::pair<int, int> pageSlice(int count, int page) {
  // The product is taken in 64 bits so that a large page number cannot overflow int before it is
  // compared with count.
  qint64 start = qint64(page) * PageSize;
  qint64 end = std::min<qint64>(start + PageSize, count);
  if (start >= count) {
    start = 0;
    end = std::min(PageSize, count);
  }
  return {int(start), int(end)};
}

// Rounds up, so one row over a full page adds a page. The clamp gives an empty sheet one page and
// caps the number at MaxPages.
int pageCount(int count) {
  const int pages = int((qint64(count) + PageSize - 1) / PageSize);
  return std::clamp(pages, 1, MaxPages);
}

// Collects matches as (row, stored column) pairs, column by column and from top to bottom within a
// column; nextMatch() steps through them in this order. The title row is searched too, and neither
// the page nor the row filter narrows the pass.
std::vector<std::pair<int, int>> search(const ExcelSheetColumns &sheet, const QString &text) {
  std::vector<std::pair<int, int>> found;
  if (text.isEmpty())
    return found;
  // One matcher for the whole pass: a case-insensitive contains without the per-cell setup.
  const QStringMatcher matcher(text, Qt::CaseInsensitive);
  int position = 0;
  for (const QString &key : sheet.keys) {
    if (const QStringList *cells = sheet.column(key)) {
      int row = 0;
      for (const QString &cell : *cells) {
        if (matcher.indexIn(cell) >= 0)
          found.emplace_back(row, position);
        ++row;
      }
    }
    // Counted even when the key has no cells, so that position stays equal to the key's index in
    // sheet.keys.
    ++position;
  }
  return found;
}

// Works out where the table must go for a match. The page is set just when it differs from the
// current one, so the caller can skip a refresh, and the vertical offset stays unset when there is
// no row to go to.
ScrollTarget scrollTarget(std::pair<int, int> match, int currentPage, const DisplayRows &rows) {
  ScrollTarget target;
  const auto [r, c] = match;
  target.horizontalOffset = c * ColumnWidth;
  if (!rows.filtered) {
    int page = currentPage;
    // Data row r stands at display position r - 1, hence the page. The title row 0 belongs to no
    // page, so the current one is kept.
    if (r >= 1) {
      page = (r - 1) / PageSize;
      if (page != currentPage)
        target.page = page;
    }
    // k is the row's place on its page: were PageSize 100, row 205 would be on page 2 with k = 205
    // - 201 = 4. For the title row k is negative and the offset becomes 0, the top of the table.
    // Otherwise the offset is the top edge of the row, below the title strip.
    const int k = r - (page * PageSize + 1);
    target.verticalOffset = k < 0 ? 0 : k * DataRowHeight + TitleRowHeight;
    return target;
  }
  // With a filter a row stands where it is among the display rows; a row that is not
  // one of them (the title row, a row filtered out) only moves sideways.
  const int position = rows.indexOf(r);
  if (position < 0)
    return target;
  const int page = position / PageSize;
  if (page != currentPage)
    target.page = page;
  target.verticalOffset = (position - page * PageSize) * DataRowHeight + TitleRowHeight;
  return target;
}

}  // namespace excel_preview

namespace {

constexpr QRgb kPreviewBlue = 0xFF2F80ED;
constexpr QRgb kPreviewOrange = 0xFFF2994A;
constexpr QRgb kPreviewYellow = 0xFFF2C94C;

QColor previewAlpha(QRgb rgb, qreal alpha) {
  QColor c = QColor::fromRgba(rgb);
  c.setAlphaF(float(alpha));
  return c;
}

// Blue marks an active control: the next button while there are matches, the filter button while
// the sheet has a filter.
QString previewButtonStyle(bool blue) {
  return blue ? QStringLiteral(
                    "QPushButton { background: #2F80ED; color: white; border: none; border-radius: 4px;"
                    " padding: 0 10px; } QPushButton:disabled { background: #464442; color: #8E8E8E; }")
              : QStringLiteral(
                    "QPushButton { background: #464442; color: #F2F2F2; border: none; border-radius: 4px;"
                    " padding: 0 10px; } QPushButton:disabled { color: #7F7F7F; }");
}

QLabel *previewGrey(const QString &text = {}) {
  auto *label = new QLabel(text);
  label->setFont(ui_widgets::uiFont(12));
  label->setStyleSheet(QStringLiteral("color: #8E8E8E;"));
  return label;
}

// Makes an indented row, passes its layout back through row and returns the holder without a
// parent; the layout it is added to gives it one. Callers hide a whole row, indent included,
// through the content's parentWidget().
QWidget *previewRow(QHBoxLayout **row, int left = ExcelDataPreview::Inset) {
  auto *holder = new QWidget();
  *row = new QHBoxLayout(holder);
  (*row)->setContentsMargins(left, 0, 0, 0);
  (*row)->setSpacing(0);
  return holder;
}

// A small busy circle: a blue arc.
class PreviewSpinner : public QWidget {
 public:
  PreviewSpinner() { setFixedSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(kPreviewBlue), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree. The arc starts at twelve o'clock and runs 270
    // degrees clockwise to nine o'clock, leaving the upper left quarter open. The 1.5 inset keeps
    // the 2 pixel pen inside the 16 pixel square.
    p.drawArc(QRectF(1.5, 1.5, 13, 13), 90 * 16, -270 * 16);
  }
};

}  // namespace

ExcelPreviewTable::ExcelPreviewTable(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ExcelPreviewTable"));
}

// Takes over one page of data. The keys and rows are owned here, but sheet, matches and storedKeys
// are borrowed and read again at each paint, so they must stay valid until the next call. selected
// counts columns as shown, currentMatch as stored.
void ExcelPreviewTable::setPage(const ExcelSheetColumns *sheet, QStringList sortedKeys, std::vector<int> rows,
                                std::optional<Cell> selected, std::optional<Cell> currentMatch,
                                const QSet<quint64> *matches, const QStringList *storedKeys) {
  _sheet = sheet;
  _keys = std::move(sortedKeys);
  _rows = std::move(rows);
  _selected = selected;
  _currentMatch = currentMatch;
  _matches = matches;
  _storedKeys = storedKeys;
  // The scroll area does not resize the table, so this fixed size is what sets the scroll range.
  // Few columns still fill the preview's width, which leaves an area to their right that belongs
  // to no column.
  const int width = std::max<int>(excel_preview::ColumnWidth * int(_keys.size()), ExcelDataPreview::Width);
  setFixedSize(width, excel_preview::TitleRowHeight + excel_preview::DataRowHeight * int(_rows.size()));
  update();
}

// The title is the column's cell in row 0; the key stands in when that cell is missing or empty.
QString ExcelPreviewTable::titleOf(int columnPosition) const {
  if (!_sheet || columnPosition < 0 || columnPosition >= _keys.size())
    return {};
  const QString &key = _keys.at(columnPosition);
  const QStringList *cells = _sheet->column(key);
  return cells && !cells->isEmpty() && !cells->front().isEmpty() ? cells->front() : key;
}

bool ExcelPreviewTable::isMatch(int row, int columnPosition) const {
  if (!_matches || _matches->empty() || !_storedKeys)
    return false;
  // Matches count columns in stored order; the table shows them sorted.
  const int stored = int(_storedKeys->indexOf(_keys.value(columnPosition)));
  return _matches->contains(matchKey(row, stored));
}

// The order of the checks is the priority: the selected cell hides the current match, which hides
// the ordinary matches. An invalid colour means the cell gets no fill of its own.
QColor ExcelPreviewTable::cellColour(int row, int columnPosition) const {
  if (_selected && _selected->row == row && _selected->column == columnPosition)
    return previewAlpha(kPreviewBlue, 0.3);
  if (_currentMatch && _storedKeys) {
    const int stored = int(_storedKeys->indexOf(_keys.value(columnPosition)));
    if (_currentMatch->row == row && _currentMatch->column == stored)
      return previewAlpha(kPreviewOrange, 0.6);
  }
  if (isMatch(row, columnPosition))
    return previewAlpha(kPreviewYellow, 0.3);
  return {};
}

// Paints the cells that meet the exposed rectangle, so the cost follows what is on screen and not
// the size of the page. Cell rectangles are computed from the same constants that
// mouseReleaseEvent() divides by; the two must change together.
void ExcelPreviewTable::paintEvent(QPaintEvent *event) {
  QPainter p(this);
  const QRect dirty = event->rect();
  const int cw = excel_preview::ColumnWidth;
  const int th = excel_preview::TitleRowHeight;
  const int rh = excel_preview::DataRowHeight;
  const QColor divider(0x4A, 0x49, 0x48);
  const QColor faint(0x4A, 0x49, 0x48);
  p.fillRect(dirty, QColor(0x3A, 0x39, 0x38));
  p.fillRect(QRect(0, 0, width(), th), QColor(0x48, 0x47, 0x46));
  p.setFont(ui_widgets::uiFont(11, 500));
  p.setPen(QColor(0xF2, 0xF2, 0xF2));
  const int firstColumn = std::max(0, dirty.left() / cw);
  const int lastColumn = std::min(int(_keys.size()) - 1, dirty.right() / cw);
  for (int c = firstColumn; c <= lastColumn; ++c) {
    const QRect cell(c * cw, 0, cw, th);
    // Set again for each title because drawing the divider below leaves the pen in the divider's
    // colour.
    p.setPen(QColor(0xF2, 0xF2, 0xF2));
    p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignCenter,
               p.fontMetrics().elidedText(titleOf(c), Qt::ElideRight, cw - 8));
    if (c < _keys.size() - 1) {
      p.setPen(divider);
      p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    }
  }
  p.setFont(ui_widgets::uiFont(10));
  const int firstRow = std::max(0, (dirty.top() - th) / rh);
  const int lastRow = std::min(int(_rows.size()) - 1, (dirty.bottom() - th) / rh);
  for (int i = firstRow; i <= lastRow; ++i) {
    const int row = _rows[size_t(i)];
    const int top = th + i * rh;
    for (int c = firstColumn; c <= lastColumn; ++c) {
      const QRect cell(c * cw, top, cw, rh);
      const QColor colour = cellColour(row, c);
      if (colour.isValid())
        p.fillRect(cell, colour);
      const QStringList *cells = _sheet ? _sheet->column(_keys.at(c)) : nullptr;
      // A column shorter than the first one has no cell in this row and is drawn blank.
      const QString text = cells && row < cells->size() ? cells->at(row) : QString();
      p.setPen(QColor(0xE6, 0xE6, 0xE6));
      p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                 p.fontMetrics().elidedText(text, Qt::ElideRight, cw - 8));
      if (c < _keys.size() - 1) {
        p.setPen(faint);
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
      }
    }
    p.setPen(faint);
    p.drawLine(0, top + rh - 1, width(), top + rh - 1);
  }
}

void ExcelPreviewTable::mousePressEvent(QMouseEvent *event) {
  event->accept();  // taps stay with the table; the dialog under it does not drag
}

// The place of the release decides the cell, not the place of the press. The title strip and the
// space beyond the last column or row are ignored. The callback receives the sheet row, not the
// row's place on the page, together with the shown column and its key.
void ExcelPreviewTable::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  const QPoint at = event->position().toPoint();
  if (at.y() < excel_preview::TitleRowHeight)
    return;
  const int i = (at.y() - excel_preview::TitleRowHeight) / excel_preview::DataRowHeight;
  const int c = at.x() / excel_preview::ColumnWidth;
  if (i < 0 || i >= int(_rows.size()) || c < 0 || c >= _keys.size())
    return;
  if (onCellTap)
    onCellTap(_rows[size_t(i)], c, _keys.at(c));
}

// Builds the whole panel once; later changes go through refresh(), which shows, hides and fills
// these widgets. The link is held weakly, so the preview does not keep it alive and each use has
// to lock it first.
ExcelDataPreview::ExcelDataPreview(std::shared_ptr<ExcelLinkInformation> link, QWidget *parent)
    : QWidget(parent), _link(link) {
  setObjectName(QStringLiteral("ExcelDataPreview"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("QWidget#ExcelDataPreview { background: #2F2E2D; }"));
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  _column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

  // Reading.
  _reading = new QWidget();
  _reading->setFixedSize(Inset + Width, 60);
  auto *readingRow = new QHBoxLayout(_reading);
  readingRow->setContentsMargins(Inset, 0, 0, 0);
  readingRow->setSpacing(8);
  readingRow->addWidget(new PreviewSpinner());
  readingRow->addWidget(previewGrey(QStringLiteral("正在读取文件...")));
  readingRow->addStretch(1);
  _column->addWidget(_reading);

  // Error.
  _error = new QLabel();
  _error->setWordWrap(true);
  _error->setFont(ui_widgets::uiFont(11));
  _error->setStyleSheet(QStringLiteral("color: #FF4D4F;"));
  _error->setFixedWidth(Width);
  QHBoxLayout *errorRow = nullptr;
  // The holder is what refresh() shows or hides, by way of _error->parentWidget().
  QWidget *errorHolder = previewRow(&errorRow);
  errorRow->addWidget(_error);
  errorRow->addStretch(1);
  _column->addWidget(errorHolder);

  // The sheet view.
  _view = new QWidget();
  auto *view = new QVBoxLayout(_view);
  view->setContentsMargins(0, 0, 0, 0);
  view->setSpacing(0);
  view->addSpacing(10);
  view->addWidget(new SubTitle(i18n::tr(QStringLiteral("dataPreview")) + QStringLiteral(":"), Inset, 0));
  view->addSpacing(8);
  view->addWidget(new SubTitle(i18n::tr(QStringLiteral("sheetName")) + QStringLiteral(":"), Inset, 0));
  view->addSpacing(6);
  auto *chooserHolder = new QWidget();
  _chooserSlot = new QVBoxLayout(chooserHolder);
  _chooserSlot->setContentsMargins(0, 0, 0, 0);
  view->addWidget(chooserHolder);
  view->addSpacing(10);

  QHBoxLayout *searchRow = nullptr;
  QWidget *searchHolder = previewRow(&searchRow);
  _search = new QLineEdit();
  _search->setFixedSize(360, 26);
  _search->setFont(ui_widgets::uiFont(12));
  _search->setPlaceholderText(i18n::tr(QStringLiteral("searchData")));
  _search->setStyleSheet(QStringLiteral(
      "QLineEdit { background: #3A3938; color: #F2F2F2; border: 1px solid #5C5B5A; border-radius: 4px;"
      " padding: 0 8px 0 24px; }"));
  auto *lens = new QLabel(QStringLiteral("⌕"), _search);
  lens->setStyleSheet(QStringLiteral("color: #8E8E8E; background: transparent;"));
  lens->setFont(ui_widgets::uiFont(14));
  // The lens spans x from 7 to 23, inside the 24 pixel left padding of the field, so typed text
  // does not run under it.
  lens->setGeometry(7, 3, 16, 20);
  connect(_search, &QLineEdit::textChanged, this, &ExcelDataPreview::performSearch);
  searchRow->addWidget(_search);
  searchRow->addSpacing(8);
  _next = new QPushButton(QStringLiteral("↓ ") + i18n::tr(QStringLiteral("next")));
  _next->setFixedHeight(26);
  _next->setFont(ui_widgets::uiFont(12));
  _next->setStyleSheet(previewButtonStyle(true));
  _next->setCursor(Qt::PointingHandCursor);
  connect(_next, &QPushButton::clicked, this, &ExcelDataPreview::nextMatch);
  searchRow->addWidget(_next);
  searchRow->addSpacing(8);
  _counter = previewGrey();
  searchRow->addWidget(_counter);
  searchRow->addStretch(1);
  view->addWidget(searchHolder);
  view->addSpacing(8);

  _noData = new QLabel(i18n::tr(QStringLiteral("noDataAvailable")));
  _noData->setAlignment(Qt::AlignCenter);
  _noData->setFixedSize(Width, 100);
  _noData->setFont(ui_widgets::uiFont(12));
  _noData->setStyleSheet(QStringLiteral("color: #8E8E8E; background: #3A3938; border-radius: 4px;"));
  QHBoxLayout *noDataRow = nullptr;
  QWidget *noDataHolder = previewRow(&noDataRow);
  noDataRow->addWidget(_noData);
  noDataRow->addStretch(1);
  view->addWidget(noDataHolder);

  _tableBox = new QScrollArea();
  _tableBox->setObjectName(QStringLiteral("ExcelPreviewTableBox"));
  _tableBox->setFixedSize(Width, 150);
  // Keeps the size that setPage() gives the table; a resizable area would fit the table to the
  // viewport instead.
  _tableBox->setWidgetResizable(false);
  _tableBox->setStyleSheet(
      QStringLiteral("QScrollArea#ExcelPreviewTableBox { background: #3A3938;"
                     " border: 1px solid #5C5B5A; border-radius: 4px; }"
                     "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                     "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
                     "QScrollBar::handle { background: #6A6968; border-radius: 4px;"
                     " min-height: 20px; min-width: 20px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                     "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
  _tableBox->viewport()->setStyleSheet(QStringLiteral("background: #3A3938;"));
  _table = new ExcelPreviewTable();
  _table->onCellTap = [this](int row, int column, const QString &key) { onCellTap(row, column, key); };
  _tableBox->setWidget(_table);
  QHBoxLayout *tableRow = nullptr;
  QWidget *tableHolder = previewRow(&tableRow);
  tableRow->addWidget(_tableBox);
  tableRow->addStretch(1);
  view->addWidget(tableHolder);
  // The two animations hold a scroll position of their own and pass it on to the bars, so they
  // must be set to a bar's value before they start.
  connect(&_vScroll, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _tableBox->verticalScrollBar()->setValue(qRound(v)); });
  connect(&_hScroll, &ui_widgets::ClockAnimation::valueChanged, this,
          [this](qreal v) { _tableBox->horizontalScrollBar()->setValue(qRound(v)); });

  QHBoxLayout *pagesRow = nullptr;
  _pages = previewRow(&pagesRow);
  // These are the widget's margins and they add to those of the layout, so the 6 pixels go on top
  // while the left indent from previewRow() remains.
  _pages->setContentsMargins(0, 6, 0, 0);
  pagesRow->setSpacing(6);
  const auto chevronButton = [](const QString &sign) {
    auto *button = new QPushButton(sign);
    button->setFixedSize(26, 26);
    button->setFont(ui_widgets::uiFont(13, 600));
    button->setStyleSheet(previewButtonStyle(false));
    return button;
  };
  _prevPage = chevronButton(QStringLiteral("‹"));
  _nextPage = chevronButton(QStringLiteral("›"));
  _pageLabel = new QLabel();
  _pageLabel->setFont(ui_widgets::uiFont(12));
  _pageLabel->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
  _rangeLabel = previewGrey();
  connect(_prevPage, &QPushButton::clicked, this, [this] { goToPage(_page - 1); });
  connect(_nextPage, &QPushButton::clicked, this, [this] { goToPage(_page + 1); });
  pagesRow->addWidget(_prevPage);
  pagesRow->addWidget(_pageLabel);
  pagesRow->addWidget(_nextPage);
  // The layout already puts 6 between neighbours, so a spacer of 2 brings the gap before the range
  // text to 8.
  pagesRow->addSpacing(8 - pagesRow->spacing());
  pagesRow->addWidget(_rangeLabel);
  pagesRow->addStretch(1);
  view->addWidget(_pages);
  view->addSpacing(8);

  QHBoxLayout *filterRow = nullptr;
  QWidget *filterHolder = previewRow(&filterRow);
  _filterButton = new QPushButton(QStringLiteral("⛉ ") + i18n::tr(QStringLiteral("customSelectRows")));
  _filterButton->setFixedHeight(26);
  _filterButton->setFont(ui_widgets::uiFont(12));
  _filterButton->setCursor(Qt::PointingHandCursor);
  connect(_filterButton, &QPushButton::clicked, this, &ExcelDataPreview::openFilterDialog);
  filterRow->addWidget(_filterButton);
  filterRow->addSpacing(8);
  _filterCount = previewGrey();
  filterRow->addWidget(_filterCount);
  filterRow->addStretch(1);
  view->addWidget(filterHolder);
  view->addSpacing(12);

  _selectionLine = new QLabel();
  _selectionLine->setFont(ui_widgets::uiFont(12));
  _selectionLine->setStyleSheet(QStringLiteral("color: #F2F2F2;"));
  QHBoxLayout *selectionRow = nullptr;
  QWidget *selectionHolder = previewRow(&selectionRow);
  selectionRow->addWidget(_selectionLine);
  selectionRow->addStretch(1);
  view->addWidget(selectionHolder);
  _useField = new QLabel();
  _useField->setFont(ui_widgets::uiFont(12));
  // Rich text makes the field name bold, which is why refresh() escapes the texts it puts here.
  _useField->setTextFormat(Qt::RichText);
  _useField->setStyleSheet(
      QStringLiteral("QLabel { color: #F2F2F2; background: #3A3938; border: 1px solid #5C5B5A;"
                     " border-radius: 4px; padding: 4px 8px; }"));
  QHBoxLayout *useRow = nullptr;
  QWidget *useHolder = previewRow(&useRow);
  useHolder->setContentsMargins(0, 12, 0, 0);
  useRow->addWidget(_useField);
  useRow->addStretch(1);
  view->addWidget(useHolder);
  _column->addWidget(_view);
  _column->addStretch(1);

  if (link) {
    // Connected before the first refresh, with this object as receiver, so the connection ends
    // with whichever of the two goes first.
    connect(link.get(), &LinkInformation::changed, this, &ExcelDataPreview::scheduleRefresh);
    _selectedSheet = link->firstSheet();
  }
  refresh();
}

ExcelDataPreview::~ExcelDataPreview() = default;

// Merges several changes in one turn of the event loop into a single refresh.
void ExcelDataPreview::scheduleRefresh() {
  if (_refreshScheduled)
    return;
  _refreshScheduled = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the refresh, so that a change signalled while it runs schedules another one
    // instead of being lost.
    _refreshScheduled = false;
    refresh();
  });
}

// The row filter of the current sheet. A sheet without an entry, an empty list and a link that is
// gone all give nullopt, so a filter that is present has at least one row.
std::optional<QList<int>> ExcelDataPreview::sheetFilter() const {
  const std::shared_ptr<ExcelLinkInformation> link = _link.lock();
  if (!link)
    return std::nullopt;
  const auto &bySheet = link->selectedRowsBySheet();
  const auto it = bySheet.find(_selectedSheet);
  if (it == bySheet.end() || it->isEmpty())
    return std::nullopt;
  return *it;
}

excel_preview::DisplayRows ExcelDataPreview::displayRows() const {
  return excel_preview::computeDisplayRows(_data.sheet(_selectedSheet), sheetFilter());
}

// Brings the whole panel in line with the link. Reading takes precedence over an error, and in
// either case the names stay empty, which hides the sheet view.
void ExcelDataPreview::refresh() {
  const std::shared_ptr<ExcelLinkInformation> link = _link.lock();
  const bool reading = link && link->isLoading();
  const bool failed = !reading && link && link->loadError().has_value();
  _reading->setVisible(reading);
  _error->parentWidget()->setVisible(failed);
  if (failed)
    _error->setText(*link->loadError());
  const QStringList names = link && !reading && !failed ? link->sheetNames() : QStringList();
  // Replacing _data invalidates the sheet pointer the table still holds from the previous page.
  // Both ways out of this method therefore reach setPage() before control returns to the event
  // loop and a paint can happen.
  _data = link && !names.isEmpty() ? link->allSheetsData() : ExcelSheetsData();
  const bool shown = !names.isEmpty() && !_data.isEmpty();
  _view->setVisible(shown);
  if (!shown) {
    _table->setPage(nullptr, {}, {}, std::nullopt, std::nullopt, nullptr, nullptr);
    adjustSize();
    return;
  }
  // The selected sheet may have gone from the link's list, for example after another file was
  // read; the first sheet takes its place.
  if (!names.contains(_selectedSheet))
    _selectedSheet = link->firstSheet();
  refreshSheetChooser(names);

  const bool hasMatches = !_matches.empty();
  _next->setEnabled(hasMatches);
  _next->setStyleSheet(previewButtonStyle(hasMatches));
  _counter->setVisible(hasMatches);
  if (hasMatches)
    _counter->setText(QString::number(_currentMatchIndex + 1) + QStringLiteral("/") +
                      QString::number(_matches.size()));

  const excel_preview::DisplayRows rows = displayRows();
  refreshTable(rows);
  refreshPageControls(rows);
  refreshFilterButton(rows);

  const std::optional<CellSelection> &cell = link->cellSelection();
  // Both numbers are stored from 0 and shown from 1, so the first data row, stored as 1, reads 2,
  // as the title row counts as row 1. The column is its place in the sorted table.
  _selectionLine->setText(i18n::tr(QStringLiteral("row")) + QStringLiteral("：") +
                          (cell ? QString::number(cell->row + 1) : QStringLiteral("-")) +
                          QStringLiteral("     ") + i18n::tr(QStringLiteral("column")) +
                          QStringLiteral("：") +
                          (cell ? QString::number(cell->column + 1) : QStringLiteral("-")));
  _useField->parentWidget()->setVisible(cell.has_value());
  if (cell)
    _useField->setText(i18n::tr(QStringLiteral("useField")).toHtmlEscaped() + QStringLiteral("<b>") +
                       fieldHeaderName().toHtmlEscaped() + QStringLiteral("</b>"));
  adjustSize();
}

// Rebuilds the drop-down when the list of names changes; otherwise just its displayed text is
// updated. With the same names, a choice made in the drop-down, which comes back here through
// selectSheet(), does not delete the widget whose callback is still running.
void ExcelDataPreview::refreshSheetChooser(const QStringList &names) {
  // indexOf gives -1 for an unknown name, which becomes the first entry.
  const int selected = std::max(0, int(names.indexOf(_selectedSheet)));
  if (!_sheetChooser || names != _chooserNames) {
    delete _sheetChooser;
    _chooserNames = names;
    LabelEditorDropDownOptions options;
    options.initialSelectedIndex = selected;
    options.marginLeft = Inset;
    options.hintText = i18n::tr(QStringLiteral("selectSheet"));
    options.highLightOnClick = false;
    _sheetChooser = new LabelEditorDropDown(
        names, [this](int index) { selectSheet(index); }, 26, 200, options);
    _chooserSlot->addWidget(_sheetChooser);
  } else {
    _sheetChooser->state().reloadDisplayOnly(names.value(selected));
  }
}

void ExcelDataPreview::refreshTable(const excel_preview::DisplayRows &rows) {
  const ExcelSheetColumns *sheet = _data.sheet(_selectedSheet);
  const bool columns = sheet && !sheet->keys.isEmpty();
  _noData->parentWidget()->setVisible(!columns);
  _tableBox->parentWidget()->setVisible(columns);
  if (!columns) {
    _table->setPage(nullptr, {}, {}, std::nullopt, std::nullopt, nullptr, nullptr);
    return;
  }
  // Copied into a member because the table keeps a pointer to it, to translate shown columns into
  // stored ones.
  _storedKeys = sheet->keys;
  // The slice holds display positions; rows.at() turns them into the sheet rows the table works
  // with.
  const auto [start, end] = excel_preview::pageSlice(rows.size(), _page);
  std::vector<int> slice;
  slice.reserve(size_t(end - start));
  for (int i = start; i < end; ++i)
    slice.push_back(rows.at(i));
  const std::shared_ptr<ExcelLinkInformation> link = _link.lock();
  std::optional<ExcelPreviewTable::Cell> selected;
  // The selection belongs to one sheet, so it is highlighted just while that sheet is shown.
  if (link && link->cellSelection() && link->cellSelection()->sheetName == _selectedSheet)
    selected = ExcelPreviewTable::Cell{link->cellSelection()->row, link->cellSelection()->column};
  std::optional<ExcelPreviewTable::Cell> current;
  if (_currentMatchIndex >= 0 && _currentMatchIndex < int(_matches.size()))
    current = ExcelPreviewTable::Cell{_matches[size_t(_currentMatchIndex)].first,
                                      _matches[size_t(_currentMatchIndex)].second};
  _table->setPage(sheet, excel_preview::sortedColumnKeys(sheet->keys), std::move(slice), selected, current,
                  &_matchSet, &_storedKeys);
}

// Shows the page buttons when there is more than one page and sets their limits.
void ExcelDataPreview::refreshPageControls(const excel_preview::DisplayRows &rows) {
  const int n = rows.size();
  const int pages = excel_preview::pageCount(n);
  const bool shown = n > 0 && pages > 1;
  _pages->setVisible(shown);
  if (!shown)
    return;
  // The row count can shrink below the current page, for instance through a new filter. The page
  // is corrected after this refresh has ended, since calling refresh() from here would nest it in
  // itself. The conditions are checked again because the page may have changed by then.
  if (_page >= pages) {
    const QPointer<ExcelDataPreview> self = this;
    QTimer::singleShot(0, this, [self, pages] {
      if (!self || !self->isVisible() || self->_page < pages)
        return;
      self->_page = pages - 1;
      self->refresh();
    });
  }
  _prevPage->setEnabled(_page >= 1);
  _nextPage->setEnabled(_page < pages - 1);
  _pageLabel->setText(QString::number(_page + 1) + QStringLiteral(" / ") + QString::number(pages));
  const qint64 start = qint64(_page) * excel_preview::PageSize;
  // The range is inclusive and counts display positions from 0. Were PageSize 100, page 2 of 250
  // rows would read 200 - 249.
  const qint64 end = std::min<qint64>(start + excel_preview::PageSize, n) - 1;
  _rangeLabel->setText(
      QString::number(start) + QStringLiteral(" - ") + QString::number(end) + QStringLiteral("  (") +
      i18n::tr(QStringLiteral("filteredRowsCount")).replace(QStringLiteral("{count}"), QString::number(n)) +
      QStringLiteral(")"));
}

void ExcelDataPreview::refreshFilterButton(const excel_preview::DisplayRows &rows) {
  const std::optional<QList<int>> filter = sheetFilter();
  _filterButton->setStyleSheet(previewButtonStyle(filter.has_value()));
  _filterButton->setEnabled(rows.size() > 0 && !_data.isEmpty());
  _filterCount->setVisible(filter.has_value());
  // This is the length of the stored filter, not the number of rows found in the sheet.
  if (filter)
    _filterCount->setText(i18n::tr(QStringLiteral("filteredRowsCount"))
                              .replace(QStringLiteral("{count}"), QString::number(filter->size())));
}

// Switches the sheet and drops what belonged to the old one: the page, the search text and the
// matches, whose positions mean nothing in another sheet.
void ExcelDataPreview::selectSheet(int index) {
  const std::shared_ptr<ExcelLinkInformation> link = _link.lock();
  const QStringList names = link ? link->sheetNames() : QStringList();
  if (index < 0 || index >= names.size())
    return;
  _selectedSheet = names.at(index);
  _page = 0;
  {
    // Clearing the field would otherwise emit textChanged and run performSearch(), with a refresh
    // of its own; the matches are cleared by hand below instead.
    const QSignalBlocker quiet(_search);
    _search->clear();
  }
  _matches.clear();
  _matchSet.clear();
  _currentMatchIndex = -1;
  refresh();
}

// Runs on each edit of the search text. _matches keeps the order for stepping, and _matchSet holds
// the same cells as keys, so that painting can test a cell without walking the list.
void ExcelDataPreview::performSearch(const QString &text) {
  if (text.isEmpty()) {
    _matches.clear();
    _matchSet.clear();
    _currentMatchIndex = -1;
    refresh();
    return;
  }
  const ExcelSheetColumns *sheet = _data.sheet(_selectedSheet);
  if (!sheet)
    return;
  _matches = excel_preview::search(*sheet, text);
  _matchSet.clear();
  _matchSet.reserve(qsizetype(_matches.size()));
  for (const auto &[row, column] : _matches)
    _matchSet.insert(ExcelPreviewTable::matchKey(row, column));
  _currentMatchIndex = _matches.empty() ? -1 : 0;
  // Refreshes before scrolling, so the highlight, counter and table are up to date when
  // scrollToMatch() reads the scroll bars.
  refresh();
  if (!_matches.empty())
    scrollToMatch(0);
}

void ExcelDataPreview::nextMatch() {
  if (_matches.empty())
    return;
  // Wraps around: with 3 matches, index 2 is followed by 0.
  _currentMatchIndex = (_currentMatchIndex + 1) % int(_matches.size());
  refresh();
  scrollToMatch(_currentMatchIndex);
}

void ExcelDataPreview::scrollToMatch(int index) {
  if (index < 0 || index >= int(_matches.size()))
    return;
  const excel_preview::ScrollTarget target =
      excel_preview::scrollTarget(_matches[size_t(index)], _page, displayRows());
  // The page must change first, because the refresh gives the table its new height and the clamp
  // below reads the bar's maximum.
  if (target.page) {
    _page = *target.page;
    refresh();
  }
  const QEasingCurve curve(QEasingCurve::InOutCubic);
  if (target.verticalOffset) {
    QScrollBar *bar = _tableBox->verticalScrollBar();
    // Starts the animation from where the bar stands now, as the user may have scrolled by hand
    // since the last one.
    _vScroll.setValue(bar->value());
    _vScroll.animateTo(std::clamp(*target.verticalOffset, 0, bar->maximum()), 300, curve);
  }
  QScrollBar *bar = _tableBox->horizontalScrollBar();
  _hScroll.setValue(bar->value());
  _hScroll.animateTo(std::clamp(target.horizontalOffset, 0, bar->maximum()), 300, curve);
}

// A second tap on the selected cell clears the selection; a tap elsewhere replaces it. The column
// is the shown position and the key is stored with it, which lets fieldHeaderName() find the
// column without relying on the sort order.
void ExcelDataPreview::onCellTap(int row, int columnPosition, const QString &key) {
  const std::shared_ptr<ExcelLinkInformation> link = _link.lock();
  if (!link)
    return;
  const std::optional<CellSelection> &cell = link->cellSelection();
  if (cell && cell->row == row && cell->column == columnPosition && cell->sheetName == _selectedSheet)
    link->setCellSelection(std::nullopt);
  else
    link->setCellSelection(CellSelection{row, columnPosition, key, _selectedSheet});
  refresh();
}

// Stops at 0 below; a page past the end is brought back by refreshPageControls(). Both the
// animation's value and the bar go to 0, so the new page starts at its title row.
void ExcelDataPreview::goToPage(int page) {
  _page = std::max(0, page);
  refresh();
  _vScroll.setValue(0);
  _tableBox->verticalScrollBar()->setValue(0);
}

// Looks in the sheet of the selection, which need not be the one on screen. An empty or missing
// title falls back to the key, as in the table's titles.
QString ExcelDataPreview::fieldHeaderName() const {
  const std::shared_ptr<ExcelLinkInformation> link = _link.lock();
  if (!link || !link->cellSelection())
    return {};
  const CellSelection &cell = *link->cellSelection();
  const ExcelSheetColumns *sheet = _data.sheet(cell.sheetName);
  const QStringList *column = sheet ? sheet->column(cell.fieldName) : nullptr;
  if (column && !column->isEmpty() && !column->front().isEmpty())
    return column->front();
  return cell.fieldName;
}

// Does nothing if the link, its linker or the editor is missing. The overlay controller takes
// ownership of the dialog; nothing is read back here, so the preview follows later edits through
// the link's changed signal.
void ExcelDataPreview::openFilterDialog() {
  const std::shared_ptr<ExcelLinkInformation> link = _link.lock();
  DataLinker *linker = link ? link->dataLinker() : nullptr;
  LabelEditorController *editor = linker ? linker->editor() : nullptr;
  if (!editor)
    return;
  shell::OverlayControllers &overlays = editor_overlays::of(*editor);
  overlays.showOverlay1(std::make_unique<ExcelRowFilterDialog>(overlays, link, _selectedSheet));
}

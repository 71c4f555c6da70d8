/*
 * Keeps a table element's row and column counts, track shares and merged regions consistent while
 * they are edited, loaded, saved and painted. An edit that changes the size, counts or merges ends
 * in finishChange, while moving an inner boundary only notifies the listeners. Loading reads the
 * stored values piece by piece, then repairs the shares and finally the merges, since both must
 * fit the counts. A negative width or height marks a mirrored table; painting uses the magnitudes,
 * and saving splits the sign off into a scale.
 */
#include "label_editor/elements/non_code/sheet_widget_controller.h"

#include "core/logger.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/stored_values.h"
#include "label_editor/services/globals_printer_profile.h"
#include "link/globals.h"

#include <QImage>
#include <QPainter>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using SheetJson = nlohmann::ordered_json;

// A stored count, clamped to 1..50: a document may carry any integer.
std::optional<int> sheetStoredCount(const SheetJson &values, const char *key) {
  // A missing or null count yields no value, so the caller can keep the count it has, while a
  // fraction or a string throws.
  const auto it = values.find(key);
  if (it == values.end() || it->is_null())
    return std::nullopt;
  if (!it->is_number_integer())
    throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
  // Read as a double so that an integer too large for int is clamped before the conversion:
  // 5000000000 becomes 50.
  const double count = it->get<double>();
  return int(
      std::clamp(count, double(SheetWidgetController::kMinCount), double(SheetWidgetController::kMaxCount)));
}

// One entry that is not a number rejects the whole list by throwing. The number of entries is not
// compared with the count here; _normalizeFractions does that.
std::vector<double> sheetStoredShares(const SheetJson &list, const char *key) {
  std::vector<double> shares;
  // Only the reservation is capped, so a very long list does not claim its full size up front; all
  // its entries are still read.
  shares.reserve(std::min<size_t>(list.size(), SheetWidgetController::kMaxCount + 1));
  for (const SheetJson &entry : list) {
    if (!entry.is_number())
      throw std::invalid_argument(std::string("an entry of \"") + key + "\" is not a number");
    shares.push_back(entry.get<double>());
  }
  return shares;
}

// A number of a stored region truncated to an integer; values beyond any grid are
// held at a bound that the sanitising drops, so no conversion overflows.
int sheetTruncatedInt(const SheetJson &number) {
  if (!number.is_number())
    throw std::invalid_argument("a number of \"merges\" is not a number");
  // Truncation goes towards zero: 2.9 becomes 2 and -1.5 becomes -1.
  const double value = std::trunc(number.get<double>());
  return int(std::clamp(value, -1e6, 1e6));
}

sheet_widget::SheetMerges sheetStoredMerges(const SheetJson &list) {
  sheet_widget::SheetMerges merges;
  for (const SheetJson &entry : list) {
    // An entry that is not a list is passed over, but a non-number within a list throws. Lists of
    // any length are kept until _sanitizeMerges.
    if (!entry.is_array())
      continue;
    sheet_widget::SheetMerge merge;
    for (const SheetJson &number : entry)
      merge.push_back(sheetTruncatedInt(number));
    merges.push_back(std::move(merge));
  }
  return merges;
}

// The counter is shared by all tables of the process and is atomic, so two calls cannot get the
// same key; the first is SheetWidget-1.
QString sheetNextDisplayKey() {
  static std::atomic<unsigned long long> next{0};
  return QStringLiteral("SheetWidget-%1").arg(++next);
}

}  // namespace

SheetWidgetController::SheetWidgetController(LabelEditorController *editor, const QString &uuid, int rows,
                                             int cols)
    : WidgetSpecificController(editor, uuid) {
  setLabelWidgetType(LabelWidgetType::sheet);
  setIcon(kIcon);
  // The counts are clamped before the shares are built from them, so each share list starts with
  // one entry per track.
  _rows = std::clamp(rows, kMinCount, kMaxCount);
  _cols = std::clamp(cols, kMinCount, kMaxCount);
  _columnFractions = _uniformFractions(_cols);
  _rowFractions = _uniformFractions(_rows);
  updateName(globals::isNonChineseLanguage ? QStringLiteral("Sheet") : QStringLiteral("表格"), false);
  initializeDescriptionIndex();
  updateBorder(kDefaultLineWidth, false);
  // A table can be built without an editor; the resolution then comes from the printer profile.
  const int dpi = editor ? editor->tphDpi() : GlobalsPrinterProfile().dpi();
  _imageScale = dotsPerCanvasUnit(dpi);
  _displayKey = sheetNextDisplayKey();
  // The callback captures this, so it must not be called after the controller is gone.
  copyCurrentWidget = [this] { duplicate(); };
}

// The stored width is signed for mirroring. Its magnitude, held at 1 or more, gives painting and
// printing a usable extent even for a width of zero.
double SheetWidgetController::displayWidth() const {
  return std::max(std::abs(width()), 1.0);
}

double SheetWidgetController::displayHeight() const {
  return std::max(std::abs(height()), 1.0);
}

bool SheetWidgetController::outOfBounds(double x, double y, double w, double h) {
  return outOfDesignArea(x, y, w, h);
}

void SheetWidgetController::addToPosition(double dx, double dy, bool dragGroup) {
  moveWithinDesignArea(dx, dy, dragGroup);
}

// A size that would leave the design area is refused as a whole rather than trimmed to fit.
void SheetWidgetController::addToDimensions(double dw, double dh, double) {
  const double w = std::max(width() + dw, kMinSide);
  const double h = std::max(height() + dh, kMinSide);
  if (outOfBounds(xPos(), yPos(), w, h))
    return;
  setWidthValue(w);
  setHeightValue(h);
  finishChange();
}

// Only magnitudes are used, so a mirrored table comes out with positive sides.
void SheetWidgetController::updateDimensions(double w, double h, bool) {
  const double newW = std::max(std::abs(w), kMinSide);
  const double newH = std::max(std::abs(h), kMinSide);
  if (outOfBounds(xPos(), yPos(), newW, newH))
    return;
  // Called after the bounds test, so a refused size stores nothing, and before the setters, so the
  // values stored are the old ones.
  storeCurrentValues();
  setWidthValue(newW);
  setHeightValue(newH);
  finishChange();
}

// Moves the line between tracks i and i + 1 by splitting their joint length anew; the other shares
// stay untouched. The result depends on leading and delta, not on the current shares, so repeating
// a call with the same arguments moves nothing further.
void SheetWidgetController::setBoundary(std::vector<double> &fractions, int count, double extent, int i,
                                        double leading, double pair, double delta) {
  // The last track has no inner line after it, hence count - 1.
  if (i < 0 || i >= count - 1 || size_t(i) + 1 >= fractions.size())
    return;
  const double total = std::abs(extent);
  // A pair of at least 8 keeps the clamp's lower bound of 4 from exceeding its upper bound, pair -
  // 4. The negated comparisons also turn away NaN.
  if (!(total > 0) || !(pair >= 8) || !std::isfinite(leading + delta))
    return;
  // With extent 200, leading 50, pair 100 and delta 20, the new leading length is 70 and the
  // shares become 0.35 and 0.15, together still 0.5.
  const double newLeading = std::clamp(leading + delta, 4.0, pair - 4);
  std::vector<double> shares = fractions;
  shares[size_t(i)] = newLeading / total;
  shares[size_t(i) + 1] = (pair - newLeading) / total;
  fractions = std::move(shares);
  notifyListeners();
}

void SheetWidgetController::setRowBoundaryAbsolute(int i, double leading, double pair, double delta) {
  setBoundary(_rowFractions, _rows, height(), i, leading, pair, delta);
}

void SheetWidgetController::setColumnBoundaryAbsolute(int i, double leading, double pair, double delta) {
  setBoundary(_columnFractions, _cols, width(), i, leading, pair, delta);
}

// Count and fractions are references to the members of one axis, which lets rows and columns share
// this code. The other axis keeps its shares, but all merges go, as they were laid out for the old
// grid.
void SheetWidgetController::changeCount(int &count, std::vector<double> &fractions, int n) {
  n = std::clamp(n, kMinCount, kMaxCount);
  // An unchanged count leaves early, so custom shares and merges survive and nothing is stored.
  if (n == count)
    return;
  storeCurrentValues();
  count = n;
  fractions = _uniformFractions(n);
  _merges.clear();
  finishChange();
}

void SheetWidgetController::updateRows(int count) {
  changeCount(_rows, _rowFractions, count);
}

void SheetWidgetController::updateCols(int count) {
  changeCount(_cols, _columnFractions, count);
}

// The list is taken as given and then filtered against the current counts, so regions that do not
// fit or that overlap an earlier one are dropped.
void SheetWidgetController::applyMerges(const sheet_widget::SheetMerges &merges) {
  storeCurrentValues();
  _merges = merges;
  _sanitizeMerges();
  finishChange();
}

// Four tracks get 0.25 each; a count below 1 gives one full share instead of dividing by zero.
std::vector<double> SheetWidgetController::_uniformFractions(int n) {
  if (n < 1)
    return {1.0};
  return std::vector<double>(size_t(n), 1.0 / n);
}

void SheetWidgetController::_normalizeFractions() {
  // The pairs hold pointers to the members, so the loop repairs the lists themselves. The counts
  // must already be final here.
  for (auto [list, count] : {std::pair{&_columnFractions, _cols}, std::pair{&_rowFractions, _rows}}) {
    if (list->empty() || list->size() != size_t(count)) {
      *list = _uniformFractions(count);
      continue;
    }
    double sum = 0;
    for (const double share : *list)
      sum += share;
    // The negated test also catches a NaN sum, which would otherwise spread to every share in the
    // division.
    if (!(sum > 1e-4) || !std::isfinite(sum)) {
      *list = _uniformFractions(count);
    } else if (std::abs(sum - 1) > 1e-4) {
      // Shares 2, 1, 1 add up to 4 and become 0.5, 0.25, 0.25. Sums within 1e-4 of 1 are left
      // alone.
      for (double &share : *list)
        share /= sum;
    }
  }
}

// Filters the merges in list order and lets the earlier of two overlapping regions win. In a 4 by
// 4 grid, {0,0,2,2} is kept and a following {1,1,2,2} is dropped, because cell (1,1) is taken.
void SheetWidgetController::_sanitizeMerges() {
  std::vector<std::vector<bool>> occupied(size_t(_rows), std::vector<bool>(size_t(_cols), false));
  sheet_widget::SheetMerges accepted;
  for (const sheet_widget::SheetMerge &merge : _merges) {
    if (merge.size() < 4)
      continue;
    const long long r = merge[0], c = merge[1], rs = merge[2], cs = merge[3];
    // Besides regions reaching outside the grid, those of a single cell are dropped, as they merge
    // nothing. The sums are wide and cannot overflow.
    if (r < 0 || c < 0 || rs < 1 || cs < 1 || r + rs > _rows || c + cs > _cols || (rs == 1 && cs == 1))
      continue;
    bool free = true;
    for (long long j = r; free && j < r + rs; ++j)
      for (long long k = c; free && k < c + cs; ++k)
        free = !occupied[size_t(j)][size_t(k)];
    if (!free)
      continue;
    // Cells are marked only once the whole region is known to be free, so a refused region blocks
    // no later one.
    for (long long j = r; j < r + rs; ++j)
      for (long long k = c; k < c + cs; ++k)
        occupied[size_t(j)][size_t(k)] = true;
    // Only the first four numbers are kept, which cuts longer stored lists to the regular form.
    accepted.push_back({merge[0], merge[1], merge[2], merge[3]});
  }
  _merges = std::move(accepted);
}

nlohmann::ordered_json SheetWidgetController::returnCopyValues() const {
  nlohmann::ordered_json values = buildCommonCopyValues();
  // The sign travels separately: a width of -120 is written as width 120 with scaleX -1, and
  // updateAllValues joins the two again.
  values["width"] = std::abs(width());
  values["height"] = std::abs(height());
  values["scaleX"] = width() < 0 ? -1.0 : 1.0;
  values["scaleY"] = height() < 0 ? -1.0 : 1.0;
  values["rows"] = _rows;
  values["cols"] = _cols;
  values["columnFractions"] = _columnFractions;
  values["rowFractions"] = _rowFractions;
  nlohmann::ordered_json merges = nlohmann::ordered_json::array();
  for (const sheet_widget::SheetMerge &merge : _merges)
    merges.push_back(merge);
  values["merges"] = std::move(merges);
  values["imageScale"] = _imageScale;
  return {{"uuid", uuid().toStdString()}, {"values", values}, {"type", "update"}};
}

// Values set before an exception stay in place, as the error is logged and not passed on. The
// repairs after the catch therefore run on a possibly mixed state.
void SheetWidgetController::updateAllValues(const nlohmann::ordered_json &values) {
  try {
    applyCommonValues(values);
    double w = std::abs(width()), h = std::abs(height()), scaleX = 1, scaleY = 1;
    stored_values::readDouble(values, "width", w);
    stored_values::readDouble(values, "height", h);
    stored_values::readDouble(values, "scaleX", scaleX);
    stored_values::readDouble(values, "scaleY", scaleY);
    w = std::abs(w);
    h = std::abs(h);
    // The signed size has to be set before the position below, which reads width() and height()
    // back to find the origin.
    setWidthValue(scaleX < 0 ? -w : w);
    setHeightValue(scaleY < 0 ? -h : h);
    // The stored place is the left (top) edge the table shows; the origin of a table
    // that extends leftwards (upwards) lies its width (height) further on. The common
    // keys placed it from the stored magnitude.
    const QPointF label =
        labelEditorController() ? labelEditorController()->settingsManager()->getLabelPosition() : QPointF();
    // NaN marks a place that was not read; zero would not do, since it is a valid place.
    double shownX = NAN, shownY = NAN;
    stored_values::readDouble(values, "displayXPos", shownX);
    stored_values::readDouble(values, "displayYPos", shownY);
    // For width -80 the minimum is -80, so the origin lands 80 to the right of the shown left
    // edge; for a positive width nothing is added.
    if (!std::isnan(shownX))
      setXPos(label.x() + shownX * canvas_units::perMm - std::min(width(), 0.0));
    if (!std::isnan(shownY))
      setYPos(label.y() + shownY * canvas_units::perMm - std::min(height(), 0.0));
    _rows = sheetStoredCount(values, "rows").value_or(_rows);
    _cols = sheetStoredCount(values, "cols").value_or(_cols);
    if (const auto it = values.find("columnFractions"); it != values.end() && it->is_array())
      _columnFractions = sheetStoredShares(*it, "columnFractions");
    if (const auto it = values.find("rowFractions"); it != values.end() && it->is_array())
      _rowFractions = sheetStoredShares(*it, "rowFractions");
    const auto merges = values.find("merges");
    // Without a stored list the merges are cleared, whereas shares without a stored list keep
    // their present values until they are normalised.
    _merges = merges != values.end() && merges->is_array() ? sheetStoredMerges(*merges)
                                                           : sheet_widget::SheetMerges{};
    stored_values::readDouble(values, "imageScale", _imageScale);
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("表格控件更新数值失败"), QString::fromUtf8(error.what()));
  }
  // Also after a failure part-way: the command and the canvas index the shares by the
  // counts.
  _normalizeFractions();
  // Needed after a failure as well: if new counts were read and a bad share then threw, the old
  // merges may reach beyond the smaller grid.
  _sanitizeMerges();
  finishChange();
}

void SheetWidgetController::finishChange() {
  updateTextControllers();
  notifyListeners();
}

// The factory passes on only the editor and the id, so the new table starts with the constructor's
// default grid.
void SheetWidgetController::duplicate() {
  addDuplicate([](LabelEditorController *editor, const QString &id) {
    return std::make_shared<SheetWidgetController>(editor, id);
  });
}

// The values are matched to the fields of SheetGridPicture by position. Rows and columns are both
// int, so swapping those fields would compile without complaint.
sheet_widget::SheetGridPicture SheetWidgetController::gridPicture() const {
  return {_rows, _cols, _columnFractions, _rowFractions, _merges, border()};
}

// The size is the positive magnitude and the grid is passed unmirrored, so the sign of width and
// height has no effect in this call.
void SheetWidgetController::paintContent(QPainter &painter) const {
  sheet_widget::paintSheetGrid(painter, QSizeF(displayWidth(), displayHeight()), gridPicture());
}

QByteArray SheetWidgetController::getWidgetAreaImage(double pixelRatio, CaptureImageFormat format,
                                                     bool monochrome) const {
  // An empty picture or encoding is turned into an exception, so the caller receives either image
  // bytes or an error, not an empty array.
  try {
    const QImage turned = renderTurnedOnWhite(pixelRatio);
    if (turned.isNull())
      throw std::runtime_error("the sheet picture could not be rendered");
    const QByteArray bytes = encodeWidgetImage(turned, format, monochrome);
    if (bytes.isEmpty())
      throw std::runtime_error("the sheet picture could not be encoded");
    return bytes;
  } catch (const std::exception &error) {
    Logger::error(QStringLiteral("Error capturing sheet image: ") + QString::fromUtf8(error.what()),
                  QString::fromUtf8(error.what()));
    // Passes on the exception as it was caught; the handler only adds the log entry.
    throw;
  }
}

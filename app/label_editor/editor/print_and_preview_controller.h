#pragma once

#include "label_editor/editor/data_linker.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LabelEditorController;
class WidgetSpecificController;
namespace ui_widgets {
class TextModel;
}

// The state behind the print preview: how many pages there are and which data record
// each shows, live copies of the elements for the records on screen, a bounded cache of
// captured page pictures, and the print parameters the print sidebar edits (amount,
// copies, darkness, speed and offsets live in the label settings and their text fields
// are the settings manager's own, so the sidebar and the label settings always agree).
class PrintAndPreviewController : public QObject {
  Q_OBJECT

 public:
  using ElementList = QList<std::shared_ptr<WidgetSpecificController>>;
  static constexpr int kMaxRasters = 24;
  // Canvas pixels per millimetre of the print offsets.
  static constexpr double kOffsetScale = 7.115384615384615;

  // Takes over the settings manager's text fields: build it after the settings.
  explicit PrintAndPreviewController(LabelEditorController *editor, QObject *parent = nullptr);
  ~PrintAndPreviewController() override;

  bool isOpen() const { return _isOpen; }
  bool isClosing() const { return _isClosing; }
  LabelEditorController *editor() const { return _editor; }

  // Page and record arithmetic.
  int pageToDataIndex(int page) const;
  int currentDataIndex() const { return pageToDataIndex(currentPage); }
  void calculateTotalPages();
  QList<int> currentPagePair() const;
  QList<int> neededRecords() const;

  // The print parameters as stored in the label settings.
  int printAmount() const;
  int copies() const;
  double printDensity() const;
  double printSpeed() const;
  double offsetTop() const;
  double offsetLeft() const;

  // Building and reading the preview.
  QCoro::Task<void> createPreviewControllers();
  ElementList getPreviewWidgets(int page) const;
  bool hasLiveForPage(int page) const { return _liveCopies.contains(pageToDataIndex(page)); }
  bool hasLiveForRecord(int record) const { return _liveCopies.contains(record); }
  std::optional<QImage> getRasterForPage(int page) const;
  bool hasRasterForRecord(int record) const { return _rasters.contains(record); }
  void cacheRasterForPage(int page, QImage picture);
  QList<int> liveRecords() const { return _liveCopies.keys(); }
  QList<int> rasterRecords() const { return _rasters.keys(); }
  // The saved position (without the print offsets) of a copy.
  std::optional<QPointF> savedPosition(const QString &copyId) const;

  QCoro::Task<void> goToPage(int n);
  QCoro::Task<void> nextPage();
  QCoro::Task<void> previousPage();
  QCoro::Task<void> toggleDoublePage();
  // Turns double page off.
  void setDoublePage();
  void updateZoom(double z);
  QCoro::Task<void> refreshForRecordChange();
  // Whether a copy of the record (from 1) lies outside the label; built without the tip.
  QCoro::Task<bool> isPrintIterationOutOfBounds(int recordNumber);
  void setProcessing(bool on);
  // Builds the live copies of record r (nothing when out of range or already built).
  void _ensureDataReady(int record, bool warnIfOutOfBounds = true);
  // What the print draws the label of record r (from 0) from: the copy its preview page
  // draws, one for each element in the editor's order (empty for an element without a
  // copy).
  ElementList recordCopies(int record);
  // A print starts from copies made now, of the elements as the user left them (a typed
  // input, a workbook read again), and the pages show them.
  void renewCopiesForPrint();

  // Print parameters (the sidebar calls these).
  void updateLabelNum(const QString &text);
  void updateLabelCopy(const QString &text);
  void setPrintAmount(int n);
  void setCopies(int n);
  void setPrintDensity(double v);
  void setPrintSpeed(double v);
  void updatePrintOffsetLeft(const QString &text);
  void updatePrintOffsetTop(const QString &text);
  void setMediaType(int type);
  void setPrintMode(int mode);
  void updatePrintToFile(bool on);

  // Opening and closing.
  void showPrintAndPreview();
  void onDismiss();
  void clearPreviewControllers();
  // The overlay has been removed.
  void onClosed();

  // The settings manager's text fields of the print parameters.
  ui_widgets::TextModel *printAmountController = nullptr;
  ui_widgets::TextModel *printCopiesController = nullptr;
  ui_widgets::TextModel *offsetTopController = nullptr;
  ui_widgets::TextModel *offsetLeftController = nullptr;
  ui_widgets::TextModel *printDensityController = nullptr;
  ui_widgets::TextModel *printSpeedController = nullptr;

  // When given, the preview shows no out-of-bounds tip of its own.
  std::function<void()> onPreviewBoundsDetected;
  // Shows the overlay (the screens install it; the model has no widgets).
  std::function<void(PrintAndPreviewController &)> showOverlay;
  // The overlay's hook run after double page was toggled.
  std::function<void()> viewCallback;
  // The overlay's zoom function.
  std::function<void(double)> zoomInOut = [](double) {};
  // The label's top-left on the preview canvas while the overlay's card is laid out.
  std::function<std::optional<QPointF>()> previewLabelOrigin;

  bool doublePage = false;
  bool printToFile = false;
  bool loading = false;
  bool processing = false;
  int totalPages = 1;
  // 1-based.
  int currentPage = 1;
  // 0 labels with gaps, 1 continuous paper.
  int mediaType = 0;
  // 0 direct thermal, 1 thermal transfer.
  int printMode = 0;
  double zoom = 1;
  // What the check of the workbook before the pages were built found, for the sidebar
  // to say (empty: nothing to say).
  QString workbookNotice;
  static QString workbookNoticeFor(const DataLinker::WorkbookCheck &check);
  bool boundsWarned = false;
  // Set while a print is on its way: it asks about a label past its edge itself, so
  // the pages made for it say nothing of it.
  bool printOnItsWay = false;
  bool printBoundsConfirmed = false;

 signals:
  void changed();

 private:
  void notify() { emit changed(); }
  // The one function that makes a record's copy of an element, for its page and its label.
  std::shared_ptr<WidgetSpecificController> _makeCopy(WidgetSpecificController &source, int record);
  ElementList _copiesOf(int record);
  QPointF _copyLabelOrigin();
  void _evictDistantData(int reference, std::optional<int> keep = std::nullopt);
  void _trimRasters();
  // Shows the tip once; true when a copy lay outside the label.
  bool _checkBounds(const ElementList &copies);
  void _placeCopiesWithOffsets();
  void _invalidateRasters();
  QPointF _labelPosition();
  // Amount and copies typed as text: whole numbers only.
  static std::optional<int> _parseInteger(const QString &text);
  // Offsets: finite numbers only ("nan" and "inf" are not numbers here).
  static std::optional<double> _parseFinite(const QString &text);

  QPointer<LabelEditorController> _editor;
  bool _isOpen = false;
  bool _isClosing = false;
  QMap<int, ElementList> _liveCopies;
  QHash<QString, QPointF> _savedPositions;
  std::optional<QPointF> _labelOrigin;
  QMap<int, QImage> _rasters;
};

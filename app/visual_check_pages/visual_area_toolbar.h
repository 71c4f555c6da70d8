#pragma once

#include "visual_check/ocr_models.h"
#include "visual_check/selectable_rect.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QSlider;
class VisualCheckController;

namespace ui_widgets {
class WindowOverlaySlot;
}

namespace top_toolbar {

// Width classes of the window.
struct WidthClass {
  bool compact = false;  // below 1200
  bool narrow = false;   // below 900
  static WidthClass of(int windowWidth) { return {windowWidth < 1200, windowWidth < 900}; }
};

// One region filter chip of the standard row.
struct RegionChip {
  QString key;       // the controller's category key
  QString labelKey;  // its display label
  QRgb color;
  bool active;
  int count;
};
// The filter chips present, in order: errors and adhesion always, accepted, barcodes
// and skip-check only while they have regions.
QList<RegionChip> regionChips(const VisualCheckController &controller);
// Every category but skip-check shown.
bool allShown(const VisualCheckController &controller);
int showAllCount(const VisualCheckController &controller);
// All shown: hides the four; otherwise shows all five.
void showAllClicked(VisualCheckController &controller);
// The rects a jump of a category visits, in order.
QList<QRectF> jumpList(const VisualCheckController &controller, const QString &key);
// A chip's text: short label without count on a narrow window, else "label (count)".
QString chipText(const QString &labelKey, std::optional<int> count, bool narrow);
// The translated short form of one of the five long labels; any other unchanged.
QString shortLabel(const QString &translatedLabel);
QString typeLabel(const QString &key);

// The mouse-mode drop-down's entries: label keys by mode order.
inline const std::array<QString, 4> MouseModeLabelKeys = {
    QStringLiteral("Default"), QStringLiteral("visualCheckMarkAccepted"),
    QStringLiteral("visualCheckAddAccepted"), QStringLiteral("visualCheckAddSkipCheck")};
// "Region Tool" until a mode was chosen, then that mode's label.
QString mouseModeButtonText(const VisualCheckController &controller);
// Widest text at 12 px (letter spacing -0.3) plus 53, at least the base width.
int calcCompactWidth(const QStringList &texts, WidthClass width);
// The view-mode selector's width over its numbered texts (base 110, 130, 150).
int calcWidth(const QStringList &texts, WidthClass width);
// "1   Standard", "2   OCR", "3   Print Offset", "4   Content Check".
QStringList viewModeMenuTexts();
// The selector's own text for a mode.
QString viewModeButtonText(InspectionViewMode mode);

// One OCR category chip: its category, label key, colour and count.
struct OcrChip {
  QString category;
  QString labelKey;
  QRgb color;
  int count;
};
QList<OcrChip> ocrChips(const VisualCheckController &controller);

}  // namespace top_toolbar

// The tool band over the image: the region filter chips (drag-scrolled), the
// mouse-mode drop-down, the rotate button and the zoom controls; a handle below it
// shows and hides the band. Everything it changes is the controller's; it keeps the
// band's shown flag, the zoom shown and one jump cursor per category.
class TopToolbar : public QWidget {
  Q_OBJECT

 public:
  explicit TopToolbar(QWidget *parent = nullptr);
  ~TopToolbar() override;

  static constexpr int BandHeight = 56;
  static constexpr int HandleWidth = 70;
  static constexpr int HandleHeight = 25;

  bool expanded() const { return _expanded; }
  void toggleExpanded();
  double scale() const { return scale_; }
  void setStateZoomNum();
  // Centres the view on the category's next rect, cycling; the tip when it has none.
  void _jumpToNextRect(const QString &key, const QList<QRectF> &list);
  std::array<int, 5> jumpCursors() const { return _jumpCursors; }
  void openMouseModeMenu();
  void chooseMouseMode(int entry);
  void openViewModeMenu();
  void chooseViewMode(int entry);
  // The red dot on the view-mode selector: an OCR error not seen yet.
  bool viewModeDotShown() const;
  void zoomOutClicked();
  void zoomInClicked();
  void rebuild();
  // Whether the chips have a row of their own above the controls.
  bool chipsOnOwnRow() const;

  // Shows the "no regions" tip (the app's tip dialog by default).
  std::function<void(const QString &message)> onTip;
  // Sees every debug console line.
  std::function<void(const QString &)> consoleListener;
  QWidget *band() const { return _band; }
  // How far the band reaches down over the image (0 while it is hidden): one row, or
  // two when the chips do not fit beside the controls.
  int bandBottom() const { return _expanded ? _bandHeight : 0; }

 signals:
  void expandedChanged(bool expanded);
  // The band's reach over the image changed: shown, hidden, or one row more or less.
  void bandBottomChanged(int bandBottom);

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QWidget *buildChipStrip(top_toolbar::WidthClass width);
  QWidget *buildMouseModeButton(top_toolbar::WidthClass width);
  QWidget *buildRotateButton(top_toolbar::WidthClass width);
  QWidget *buildZoomControls(top_toolbar::WidthClass width);
  QWidget *buildOcrChipStrip(top_toolbar::WidthClass width);
  QWidget *buildViewModeSelector(top_toolbar::WidthClass width);
  QWidget *buildOcrRotateButton(top_toolbar::WidthClass width);
  QWidget *buildOcrZoomControls();
  QWidget *chipStrip(const std::function<void(QWidget *content, class QHBoxLayout *row)> &fill,
                     top_toolbar::WidthClass width);
  void openDropdown(QWidget *button, const QStringList &items, int current, std::function<void(int)> onPick);

  VisualCheckController *_controller = nullptr;
  bool _expanded = true;
  double scale_ = 1.0;
  std::array<int, 5> _jumpCursors{};
  QWidget *_band = nullptr;
  QHBoxLayout *_bandLayout = nullptr;  // the controls, and the chips while they fit there
  QHBoxLayout *_chipRow = nullptr;     // the chips, above the controls, when they do not
  int _bandHeight = BandHeight;
  QWidget *_mouseModeButton = nullptr;
  QWidget *_viewModeButton = nullptr;
  std::unique_ptr<ui_widgets::WindowOverlaySlot> _dropdownSlot;
  int _builtForWidth = -1;
  int _builtForBandWidth = -1;
};

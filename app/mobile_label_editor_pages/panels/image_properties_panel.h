#pragma once

#include "mobile_label_editor_pages/panels/queued_rebuild.h"
#include "shell/widgets/clock_animation.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QFrame>
#include <QPointer>
#include <QRectF>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class MobileLabelContentEditorController;
class MobileShape;
class QVBoxLayout;

// The pages of a PDF-backed image as a row of thumbnails numbered by position, the
// shown page highlighted, with a link to choose the file's pages again. Holds nothing of
// its own: the panel builds it again from the shape.
class ImagePdfPageStrip : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kListHeight = 96;
  static constexpr double kCellWidth = 64;
  static constexpr double kCellGap = 8;

  ImagePdfPageStrip(const std::vector<QByteArray> &pages, int currentIndex, bool canReimport,
                    std::function<void(int)> onPageSelected, std::function<void()> onReimport,
                    QWidget *parent = nullptr);

  // A page picture decoded to fit a cell of the given width in device pixels; a null
  // image for bytes that do not decode within the decoder's allocation limit.
  static QImage decodeThumbnail(const QByteArray &bytes, int widthPixels);
};

// The black-and-white effect's two segments on a highlight that slides, over kSlideMs,
// from the segment shown before to the chosen one. The panel builds it again on each
// change and tells it where the highlight stood.
class ImageEffectSegments : public QFrame {
 public:
  static constexpr qint64 kSlideMs = 300;

  ImageEffectSegments(int selected, int shownBefore, QWidget *parent = nullptr);
  // The highlight's place: 0 on the first segment, 1 on the second.
  qreal highlight() const { return _highlight.value(); }
  bool isSliding() const { return _highlight.isRunning(); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  ui_widgets::ClockAnimation _highlight;
};

// An on/off pill that reads "ON" or "OFF", its highlight fading in or out over kFadeMs
// from the state it showed before the panel was built again.
class ImageSwitchPill : public QToolButton {
 public:
  static constexpr qint64 kFadeMs = 300;

  ImageSwitchPill(bool on, bool shownBefore, QWidget *parent = nullptr);
  // 0 plain, 1 fully highlighted.
  qreal highlight() const { return _highlight.value(); }
  bool isFading() const { return _highlight.isRunning(); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  ui_widgets::ClockAnimation _highlight;
};

// The image tool's bottom panel: picks a picture or a PDF into the editor's pick state,
// adds an image shape with it, and edits the selected image (aspect ratio, inversion,
// mirroring, black-and-white effect, crop, shown PDF page). The panel keeps no state:
// it is built again from the controller whenever the shapes, the selection or the pick
// change. The panel records the undo state of the switches it flips itself; the
// controller records the rest.
class ImagePropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kPanelHeight = 420;
  static constexpr double kBottomMargin = 56;
  static constexpr double kRowGap = 10;

  explicit ImagePropertiesPanel(QWidget *parent = nullptr);

  // The controls' actions, as a tap runs them.
  void add();
  void toggleKeepAspectRatio();
  void toggleInvertColors();
  void toggleMirror(bool horizontal);
  void chooseProcessingMode(std::optional<int> mode);
  void resetCrop();
  QCoro::Task<> _pickImage();
  QCoro::Task<> _pickPdf();
  QCoro::Task<> _openCropDialog();
  // What the crop dialog's answer does: none changes nothing, the empty rectangle
  // removes the crop, any other rectangle becomes the crop.
  void applyCropAnswer(const std::optional<QRectF> &answer);
  // The picture the crop dialog is shown: the selected image's bytes, else its file's.
  std::optional<QByteArray> cropSourceBytes() const;

  void rebuild();
  // A body row by its name ("pickButtons", "pickInfo", "keepAspectRatio", "invert",
  // "mirror", "effect", "crop", "pdfPages"), or null when it is not shown.
  QWidget *row(const QString &name) const;
  QWidget *content() const { return _content; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  const MobileShape *selectedImage() const;
  void scheduleRebuild();
  QWidget *buildHeader();
  QWidget *buildBody();
  void addRow(QVBoxLayout *column, const QString &name, QWidget *row);
  void reimport(int shapeIndex);

  QPointer<MobileLabelContentEditorController> _controller;
  QPointer<QWidget> _content;
  // How the image's switches looked at the last build: a control built again for the
  // same image moves from there to its new value instead of jumping.
  struct ShownLook {
    const MobileShape *shape = nullptr;
    bool keepRatio = false;
    bool invert = false;
    bool mirrorHorizontal = false;
    bool mirrorVertical = false;
    int effect = 0;
  };
  ShownLook _shown;
  QueuedRebuild _rebuild;
};

/*
 * Shows and edits the selected image shape of the label: picking a picture or PDF, aspect ratio,
 * inversion, mirroring, effect, crop and PDF page. The panel throws its content away and builds it
 * anew when the document or the editing state signals a change, so the controls hold no state of
 * their own. A click edits the shape through the controller, the resulting signal asks for a
 * rebuild, and the new controls animate from the look remembered in _shown. Pickers and the crop
 * dialog run as detached coroutines, which check that the panel still exists before they touch it
 * again.
 */
#include "mobile_label_editor_pages/panels/image_properties_panel.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/image/mobile_file_picker.h"
#include "mobile_label_editor/image/mobile_picture_file.h"
#include "mobile_label_editor/mobile_connect_each.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/chrome/mobile_media_crop_dialog.h"
#include "mobile_label_editor_pages/chrome/mobile_media_pdf_import_dialog.h"
#include "mobile_label_editor_pages/panels/elided_line_label.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "mobile_label_editor_pages/panels/panel_content_frame.h"
#include "mobile_label_editor_pages/panels/selected_shape.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/switch_widget.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

#include <cmath>

namespace {

const QString kImagePanelAccent = QStringLiteral("#2F80ED");

// One page of the strip: the picture on white fitted into the cell, its position under it.
class ImagePdfPageCell : public QWidget {
 public:
  // The number is only the caption and counts from 1; the page's real index is already bound
  // inside onTap. The thumbnail may be null, in which case the cell is painted as an empty white
  // page.
  ImagePdfPageCell(QImage thumbnail, int number, bool current, std::function<void()> onTap)
      : _thumbnail(std::move(thumbnail)), _number(number), _current(current), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }
  bool isCurrent() const { return _current; }

 protected:
  void paintEvent(QPaintEvent *) override {
    const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal numberHeight = units.h(18);
    // The page is inset by 1 pixel so that its outline is not cut off at the widget's edge, and
    // the strip below it stays free for the number.
    const QRectF page(1, 1, width() - 2, height() - numberHeight - 2);
    painter.setPen(
        QPen(QColor(_current ? kImagePanelAccent : QStringLiteral("#48484A")), _current ? 2.5 : 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(page, units.r(4), units.r(4));
    if (!_thumbnail.isNull()) {
      // Taking 6 off each dimension leaves a margin of at least 3 pixels on every side. With a
      // page of 58 by 78 the box is 52 by 72, and a thumbnail of 104 by 208 becomes 36 by 72,
      // which the target rectangle then centres in the page.
      const QSizeF fitted = QSizeF(_thumbnail.size()).scaled(page.size() - QSizeF(6, 6), Qt::KeepAspectRatio);
      const QRectF target(page.center().x() - fitted.width() / 2, page.center().y() - fitted.height() / 2,
                          fitted.width(), fitted.height());
      painter.drawImage(target, _thumbnail);
    }
    QFont font = painter.font();
    font.setPixelSize(qRound(units.sp(11)));
    font.setBold(_current);
    painter.setFont(font);
    painter.setPen(_current ? Qt::white : QColor(0x8E, 0x8E, 0x93));
    painter.drawText(QRectF(0, height() - numberHeight, width(), numberHeight), Qt::AlignCenter,
                     QString::number(_number));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // The release has to land inside the cell, so a press that is dragged off it does not choose
    // the page.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
      panel_callback_guard::run("ImagePdfPageStrip page", _onTap);
    }
  }

 private:
  QImage _thumbnail;
  int _number;
  bool _current;
  std::function<void()> _onTap;
};

// The phone's pill size in design units.
ImageSwitchPill *imagePanelPill(const ui_widgets::DesignUnits &units, bool on, bool shownBefore) {
  auto *pill = new ImageSwitchPill(on, shownBefore);
  pill->setFocusPolicy(Qt::NoFocus);
  pill->setCursor(Qt::PointingHandCursor);
  pill->setFixedSize(qRound(units.w(56)), qRound(units.h(28)));
  return pill;
}

// Blends channel by channel: t = 0 gives from, t = 1 gives to, and a channel going from 60 to 237
// is about 148 at t = 0.5. Alpha is not blended; the result is opaque.
QColor imagePanelMix(const QColor &from, const QColor &to, qreal t) {
  return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                          from.greenF() + (to.greenF() - from.greenF()) * t,
                          from.blueF() + (to.blueF() - from.blueF()) * t);
}

QToolButton *imagePanelButton(const ui_widgets::DesignUnits &units, const QString &text, bool highlighted) {
  auto *button = new QToolButton;
  button->setText(text);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setMinimumHeight(qRound(units.h(36)));
  button->setStyleSheet(QStringLiteral("QToolButton { border-radius: %1px; font-size: %2px; color: white; "
                                       "background: %3; border: none; padding: 0 %4px; }")
                            .arg(qRound(units.r(8)))
                            .arg(qRound(units.sp(14)))
                            .arg(highlighted ? kImagePanelAccent : QStringLiteral("#3A3A3C"))
                            .arg(qRound(units.w(12))));
  return button;
}

QLabel *imagePanelCaption(const ui_widgets::DesignUnits &units, const QString &text) {
  auto *label = new QLabel(text);
  label->setStyleSheet(
      QStringLiteral("color: #9E9E9E; background: transparent; font-size: %1px;").arg(qRound(units.sp(14))));
  return label;
}

// A caption at the left and the controls at the right.
QWidget *imagePanelSettingRow(const ui_widgets::DesignUnits &units, const QString &caption,
                              std::initializer_list<QWidget *> controls) {
  auto *row = new QWidget;
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(qRound(units.w(8)));
  layout->addWidget(imagePanelCaption(units, caption), 1);
  for (QWidget *control : controls) {
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
  }
  return row;
}

// An absent rectangle and a default-constructed one both count as no crop. buildBody uses this to
// decide whether to offer the reset button and which caption the crop button gets.
bool isImagePanelCropSet(const MobileShape &shape) {
  return shape.cropRect && *shape.cropRect != QRectF();
}

// Runs a controller step the panel does not wait for; a failure is logged, not thrown on.
QCoro::Task<> imagePanelDetached(const char *what, QCoro::Task<> task) {
  try {
    // Keeping the task in this coroutine means a failure after the first suspension still arrives
    // in the catch below, long after the click handler has returned.
    co_await std::move(task);
  } catch (...) {
    // The bare throw raises the exception being handled once more inside the guard, so this path
    // reports errors the same way as the synchronous callbacks. It is valid only while the catch
    // block is active, which it is during this call.
    panel_callback_guard::run(what, [] { throw; });
  }
}

}  // namespace

// Each rebuild creates a new pill, so the fade has to be carried over from the old one: the
// highlight starts at shownBefore and runs to on. With shownBefore false and on true it goes from
// 0 to 1 within kFadeMs, while the text reads ON from the start. With equal values nothing moves.
ImageSwitchPill::ImageSwitchPill(bool on, bool shownBefore, QWidget *parent)
    : QToolButton(parent), _highlight(shownBefore ? 1 : 0) {
  setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
  setCheckable(true);
  setChecked(on);
  connect(&_highlight, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  if (on != shownBefore) {
    _highlight.animateTo(on ? 1 : 0, kFadeMs, QEasingCurve(QEasingCurve::InOutCubic));
  }
}

// Paints the whole pill itself and takes its colours from _highlight, not from the checked state.
// A click therefore does not change the look by itself; that comes with the pill built after the
// shape has changed.
void ImageSwitchPill::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal t = _highlight.value();
  painter.setPen(Qt::NoPen);
  painter.setBrush(imagePanelMix(QColor(0x3A, 0x3A, 0x3C), QColor(kImagePanelAccent), t));
  // Half the height as the radius turns both ends into half circles.
  painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  QFont font = painter.font();
  font.setPixelSize(qRound(units.sp(13)));
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  painter.setPen(imagePanelMix(QColor(0xBD, 0xBD, 0xBD), Qt::white, t));
  painter.drawText(rect(), Qt::AlignCenter, text());
}

// The highlight is a position between the two segments, 0 for the first and 1 for the second. Both
// values are clamped to that range, so an unexpected mode still puts the thumb on a segment. As
// with the pill, the slide starts from what the previous instance showed.
ImageEffectSegments::ImageEffectSegments(int selected, int shownBefore, QWidget *parent)
    : QFrame(parent), _highlight(qBound(0, shownBefore, 1)) {
  connect(&_highlight, &ui_widgets::ClockAnimation::valueChanged, this, [this] { update(); });
  if (shownBefore != selected) {
    _highlight.animateTo(qBound(0, selected, 1), kSlideMs, QEasingCurve(QEasingCurve::InOutCubic));
  }
}

void ImageEffectSegments::paintEvent(QPaintEvent *) {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2C, 0x2C, 0x2E));
  painter.drawRoundedRect(QRectF(rect()), units.r(8), units.r(8));
  // The segments are found as direct children in the order they were added, so the first child has
  // to be the one for mode 0 and the second the one for mode 1. With fewer than two children only
  // the background is drawn.
  const QList<QWidget *> segments = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  if (segments.size() < 2) {
    return;
  }
  const QRectF first = segments[0]->geometry();
  const QRectF second = segments[1]->geometry();
  const qreal t = _highlight.value();
  // Position and width are both interpolated, so the thumb also fits segments of different widths.
  // With the first segment at 2 and the second at 74, t = 0.25 puts the left edge at 2 + 72 * 0.25
  // = 20.
  const QRectF thumb(first.left() + (second.left() - first.left()) * t, first.top(),
                     first.width() + (second.width() - first.width()) * t, first.height());
  painter.setBrush(QColor(kImagePanelAccent));
  painter.drawRoundedRect(thumb, units.r(6), units.r(6));
}

// Thumbnails are decoded right here, one after the other, so the time to build the strip grows
// with the number of pages. A currentIndex outside the list is harmless to the layout: no cell is
// marked as current. The parent also supplies the design units and the pixel ratio, so it matters
// before the strip is placed anywhere.
ImagePdfPageStrip::ImagePdfPageStrip(const std::vector<QByteArray> &pages, int currentIndex, bool canReimport,
                                     std::function<void(int)> onPageSelected,
                                     std::function<void()> onReimport, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("imagePdfPageStrip"));
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(parent);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(units.h(8)));
  auto *header = new QHBoxLayout;
  header->addWidget(imagePanelCaption(units, i18n::tr(QStringLiteral("pdfPages")) + QStringLiteral(":")), 1);
  if (canReimport) {
    auto *link = new QToolButton;
    link->setObjectName(QStringLiteral("imageReimportPdf"));
    link->setText(i18n::tr(QStringLiteral("reimportPdf")));
    link->setFocusPolicy(Qt::NoFocus);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; "
                                       "font-size: %2px; }")
                            .arg(kImagePanelAccent)
                            .arg(qRound(units.sp(14))));
    connect(link, &QToolButton::clicked, this,
            [onReimport] { panel_callback_guard::run("ImagePdfPageStrip reimport", onReimport); });
    header->addWidget(link);
  }
  column->addLayout(header);

  auto *scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("imagePdfPageList"));
  panel_content_frame::makeTouchScroll(scroll);
  scroll->setFixedHeight(qRound(units.h(kListHeight)));
  auto *cells = new QWidget;
  auto *row = new QHBoxLayout(cells);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(qRound(units.w(kCellGap)));
  const int cellWidth = qRound(units.w(kCellWidth));
  const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
  // Decoding is done in device pixels so that the picture stays sharp on dense screens. A cell 60
  // wide at a ratio of 2.625 needs 157.5 pixels, which is rounded up to 158.
  const int decodeWidth = int(std::ceil(cellWidth * ratio));
  for (int i = 0; i < int(pages.size()); ++i) {
    // The cell shows i + 1 while the callback receives the zero-based i. The wrapping lambda is
    // never empty, so the cell's own check for an empty callback does not cover onPageSelected;
    // the caller has to supply a callable one.
    auto *cell = new ImagePdfPageCell(decodeThumbnail(pages[std::size_t(i)], decodeWidth), i + 1,
                                      i == currentIndex, [onPageSelected, i] { onPageSelected(i); });
    cell->setObjectName(QStringLiteral("imagePdfPage%1").arg(i));
    cell->setFixedSize(cellWidth, qRound(units.h(kListHeight)));
    row->addWidget(cell);
  }
  // The stretch takes any spare width, so a short list of pages stays together at the left.
  row->addStretch(1);
  scroll->setWidget(cells);
  column->addWidget(scroll);
}

// Lets the reader scale while it decodes instead of producing the full page first. Pictures no
// wider than widthPixels, and those whose size the reader cannot tell, are read unscaled. Bytes
// that cannot be decoded give a null image, which the cell accepts.
QImage ImagePdfPageStrip::decodeThumbnail(const QByteArray &bytes, int widthPixels) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The reader's allocation limit keeps a decompression bomb from being decoded at all.
  const QSize full = reader.size();
  if (full.isValid() && full.width() > 0 && widthPixels > 0 && full.width() > widthPixels) {
    // The height follows the width in proportion: a page of 1240 by 1754 at 158 wide becomes 223
    // high. The lower bound of 1 is for very flat pictures: 2000 by 5 at 100 wide would round to a
    // height of 0, which is no usable size.
    const int height = std::max(1, int(std::lround(double(full.height()) * widthPixels / full.width())));
    reader.setScaledSize(QSize(widthPixels, height));
  }
  return reader.read();
}

// Only a stretch is laid out at this point; the content waits for the first show. The connections
// cover what the body displays: the shapes, the selection, and the picked image or PDF that waits
// to be added.
ImagePropertiesPanel::ImagePropertiesPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("imagePropertiesPanel"));
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addStretch(1);
  if (_controller) {
    using C = MobileLabelContentEditorController;
    connectEach(&_controller->document(), {&MobileLabelDocument::shapesChanged}, this,
                [this] { scheduleRebuild(); });
    connectEach(&_controller->editing(),
                {&MobileLabelEditing::selectedShapeIndexChanged, &MobileLabelEditing::pickedImagePathChanged,
                 &MobileLabelEditing::pickedImageNameChanged, &MobileLabelEditing::pickedPdfPathChanged,
                 &MobileLabelEditing::pickedPdfPageImagesChanged},
                this, [this] { scheduleRebuild(); });
  }
}

void ImagePropertiesPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Only the first show builds. Later shows keep the existing content, because changes in between
  // have already gone through scheduleRebuild.
  if (!_rebuild.isBuilt()) {
    rebuild();
  }
}

// Gives a borrowed pointer, or null when no image is selected. The edit methods take a non-null
// result as proof that _controller is set as well and use it without a further check. Fetch the
// pointer anew for each action and do not keep it across a co_await, since the selection and the
// shapes can change meanwhile.
const MobileShape *ImagePropertiesPanel::selectedImage() const {
  return selectedShapeOf(_controller, MobileShapeType::image).get();
}

// Signal handlers come through here instead of calling rebuild directly. A change signal can
// arrive while a click on one of the panel's own controls is still being handled, and a rebuild
// replaces those controls.
void ImagePropertiesPanel::scheduleRebuild() {
  _rebuild.request(this, [this] { rebuild(); });
}

void ImagePropertiesPanel::rebuild() {
  _rebuild.markBuilt();
  // The controller is looked up again so that the body reads from the one registered now, which
  // may not have existed when the panel was constructed.
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("imagePropertiesContent"));
  content->setFixedHeight(qRound(units.h(kPanelHeight)));
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(qRound(units.w(16)), qRound(units.h(8)), qRound(units.w(16)), 0);
  column->setSpacing(qRound(units.h(8)));
  column->addWidget(buildHeader());
  // Only the body scrolls and takes the remaining height; the header with the add button stays in
  // view. The new tree is complete before replaceContent swaps it in.
  column->addWidget(panel_content_frame::scrollBody(QStringLiteral("imagePanelBody"), buildBody()), 1);

  panel_content_frame::replaceContent(this, _content, content);
}

QWidget *ImagePropertiesPanel::buildHeader() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *header = new QWidget;
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(qRound(units.w(12)));
  QToolButton *add = panel_content_frame::addButton(QStringLiteral("imageAddButton"), qRound(units.w(28)),
                                                    QStringLiteral("background: %1;").arg(kImagePanelAccent),
                                                    qRound(units.r(6)), qRound(units.sp(16)));
  QPointer<ImagePropertiesPanel> self(this);
  connect(add, &QToolButton::clicked, this, [self] {
    if (self) {
      panel_callback_guard::run("ImagePropertiesPanel add", [&] { self->add(); });
    }
  });
  row->addWidget(add);
  row->addWidget(panel_content_frame::headerDivider(qRound(units.h(20))));
  auto *title = new QLabel(i18n::tr(QStringLiteral("data")));
  title->setStyleSheet(
      QStringLiteral("color: white; font-size: %1px; font-weight: 600;").arg(qRound(units.sp(15))));
  row->addWidget(title);
  row->addStretch(1);
  return header;
}

void ImagePropertiesPanel::addRow(QVBoxLayout *column, const QString &name, QWidget *row) {
  // The prefix is the contract with row(), which finds a row by the same name: "crop" is stored
  // and looked up as "imageRow_crop". Changing it here alone would make every lookup fail.
  row->setObjectName(QStringLiteral("imageRow_") + name);
  column->addWidget(row);
}

// Gives null before the first build and also when the current body has no such row, for example
// "pdfPages" for an image without PDF pages.
QWidget *ImagePropertiesPanel::row(const QString &name) const {
  return _content ? _content->findChild<QWidget *>(QStringLiteral("imageRow_") + name) : nullptr;
}

// Builds the rows from the current state, from top to bottom, and stops early when there is less
// to show. Without a controller only the pick buttons appear; without a selected image the waiting
// pick may follow them. Each way out adds a final stretch so that the rows stay at the top. Apart
// from _shown, which it updates for the next build, it changes no state of the panel.
QWidget *ImagePropertiesPanel::buildBody() {
  const ui_widgets::DesignUnits units = ui_widgets::DesignUnits::of(this);
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, qRound(units.h(kBottomMargin)));
  column->setSpacing(qRound(units.h(kRowGap)));
  QPointer<ImagePropertiesPanel> self(this);
  // Wraps a member function without arguments as a click handler that checks for the panel at
  // click time and runs inside the guard. The mirror and effect controls need an argument and
  // therefore build their own handlers below.
  const auto tap = [self](const char *what, void (ImagePropertiesPanel::*action)()) {
    return [self, what, action] {
      if (self) {
        panel_callback_guard::run(what, [&] { (self->*action)(); });
      }
    };
  };
  // The counterpart of tap for coroutines. The task is handed to imagePanelDetached, so the click
  // handler returns as soon as the action first suspends, and a picker or dialog can stay open
  // without blocking it.
  const auto start = [self](const char *what, QCoro::Task<> (ImagePropertiesPanel::*action)()) {
    return [self, what, action] {
      if (self) {
        imagePanelDetached(what, (self->*action)());
      }
    };
  };

  // 1. The two pick buttons.
  {
    auto *buttons = new QWidget;
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(units.w(12)));
    auto *image = imagePanelButton(units, i18n::tr(QStringLiteral("mobileLabelEditorSelectImage")), false);
    image->setObjectName(QStringLiteral("imageSelectImage"));
    auto *pdf = imagePanelButton(units, i18n::tr(QStringLiteral("mobileLabelEditorImportPdf")), false);
    pdf->setObjectName(QStringLiteral("imageImportPdf"));
    for (QToolButton *button : {image, pdf}) {
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      layout->addWidget(button, 1);
    }
    connect(image, &QToolButton::clicked, this,
            start("ImagePropertiesPanel pick image", &ImagePropertiesPanel::_pickImage));
    connect(pdf, &QToolButton::clicked, this,
            start("ImagePropertiesPanel pick PDF", &ImagePropertiesPanel::_pickPdf));
    addRow(column, QStringLiteral("pickButtons"), buttons);
  }
  if (!_controller) {
    column->addStretch(1);
    return body;
  }

  // 2. What waits to be added.
  const std::optional<QString> &pickedPath = _controller->editing().pickedImagePath();
  const bool pdfWaiting = !_controller->editing().pickedPdfPageImages().isEmpty();
  // Either kind of pick brings up the row. If PDF pages are waiting, the second line shows the
  // PDF's path even when an image path is set too; otherwise it shows the image path.
  if ((pickedPath && !pickedPath->isEmpty()) || pdfWaiting) {
    auto *info = new QWidget;
    auto *lines = new QVBoxLayout(info);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(qRound(units.h(2)));
    const auto line = [&](const QString &text, int size, const char *colour) {
      auto *label = new ElidedLineLabel(text);
      QFont font = label->font();
      font.setPixelSize(qRound(units.sp(size)));
      label->setFont(font);
      label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
      lines->addWidget(label);
    };
    line(_controller->editing().pickedImageName(), 14, "white");
    line(pdfWaiting ? _controller->editing().pickedPdfPath() : pickedPath.value_or(QString()), 12, "#8E8E93");
    addRow(column, QStringLiteral("pickInfo"), info);
  }

  const MobileShape *shape = selectedImage();
  if (!shape) {
    column->addStretch(1);
    return body;
  }
  // The index is copied into the strip's callbacks, so they refer to the shape's position at the
  // time of this build.
  const int shapeIndex = _controller->editing().selectedShapeIndex();
  const ShownLook now{shape,
                      shape->keepImageAspectRatio,
                      shape->imageInvertColors,
                      shape->isImageMirrorHorizontal,
                      shape->isImageMirrorVertical,
                      shape->imageProcessingMode};
  // The animations compare with the last build only if it showed the same shape. After inverting
  // an image, before.invert is false and now.invert true, so the pill fades over. After selecting
  // another image, before equals now and nothing moves. The stored pointer serves only as an
  // identity here and is not dereferenced. before has to be taken first, as the next line
  // overwrites _shown.
  const ShownLook before = _shown.shape == shape ? _shown : now;
  _shown = now;

  // 3, 4. Keep aspect ratio and inversion.
  {
    auto *pill = imagePanelPill(units, now.keepRatio, before.keepRatio);
    pill->setObjectName(QStringLiteral("imageKeepAspectRatioPill"));
    connect(pill, &QToolButton::clicked, this,
            tap("ImagePropertiesPanel keep ratio", &ImagePropertiesPanel::toggleKeepAspectRatio));
    addRow(column, QStringLiteral("keepAspectRatio"),
           imagePanelSettingRow(units, i18n::tr(QStringLiteral("mobileLabelEditorKeepAspectRatio")), {pill}));
  }
  {
    auto *pill = imagePanelPill(units, now.invert, before.invert);
    pill->setObjectName(QStringLiteral("imageInvertPill"));
    connect(pill, &QToolButton::clicked, this,
            tap("ImagePropertiesPanel invert", &ImagePropertiesPanel::toggleInvertColors));
    addRow(
        column, QStringLiteral("invert"),
        imagePanelSettingRow(units, i18n::tr(QStringLiteral("mobileLabelEditorInvertBlackWhite")), {pill}));
  }

  // 5. Mirroring, one switch per axis.
  {
    QList<QWidget *> controls;
    for (const bool horizontal : {true, false}) {
      auto *pair = new QWidget;
      auto *layout = new QHBoxLayout(pair);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(qRound(units.w(6)));
      layout->addWidget(
          imagePanelCaption(units, i18n::tr(horizontal ? QStringLiteral("mobileLabelEditorHorizontal")
                                                       : QStringLiteral("mobileLabelEditorVertical"))));
      // Built as it was shown, then set: a flipped switch slides its knob over.
      auto *toggle =
          new ui_widgets::SwitchWidget(ui_widgets::SwitchWidget::phoneGeometry(units),
                                       horizontal ? before.mirrorHorizontal : before.mirrorVertical);
      toggle->setValue(horizontal ? now.mirrorHorizontal : now.mirrorVertical);
      toggle->setObjectName(horizontal ? QStringLiteral("imageMirrorHorizontal")
                                       : QStringLiteral("imageMirrorVertical"));
      // The two axes are separate flags on the shape, so each switch passes its own axis and both
      // may be on at once.
      toggle->onTap = [self, horizontal] {
        if (self) {
          panel_callback_guard::run("ImagePropertiesPanel mirror", [&] { self->toggleMirror(horizontal); });
        }
      };
      layout->addWidget(toggle);
      controls << pair;
    }
    // The caption and both switches on one line, so every row of a PDF image fits the
    // panel on a 360-wide phone.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(units.w(12)));
    layout->addWidget(imagePanelCaption(units, i18n::tr(QStringLiteral("mobileLabelEditorMirror"))), 1);
    for (QWidget *control : controls) {
      layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    addRow(column, QStringLiteral("mirror"), row);
  }

  // 6. The black-and-white effect as two segments.
  {
    // The frame gets the mode shown last and the current one, and slides its highlight between
    // them. Its layout margins leave a narrow border of the dark background around the highlight.
    auto *segments = new ImageEffectSegments(now.effect, before.effect);
    segments->setObjectName(QStringLiteral("imageEffectSegments"));
    auto *layout = new QHBoxLayout(segments);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    const QString keys[] = {QStringLiteral("mobileLabelEditorImageBinary"),
                            QStringLiteral("mobileLabelEditorImageDither")};
    // The loop index is three things at once: the caption's place in keys, the value written to
    // imageProcessingMode, and the child order that ImageEffectSegments relies on when painting.
    // Reordering the segments means changing all three.
    for (int mode = 0; mode < 2; ++mode) {
      auto *segment = new QToolButton;
      segment->setObjectName(QStringLiteral("imageEffect%1").arg(mode));
      segment->setText(i18n::tr(keys[mode]));
      segment->setCheckable(true);
      segment->setChecked(shape->imageProcessingMode == mode);
      segment->setFocusPolicy(Qt::NoFocus);
      segment->setCursor(Qt::PointingHandCursor);
      segment->setFixedSize(qRound(units.w(72)), qRound(units.h(30)));
      // The frame draws the highlight under the caption.
      segment->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #BDBDBD; "
                                            "background: transparent; font-size: %1px; }"
                                            "QToolButton:checked { color: white; }")
                                 .arg(qRound(units.sp(13))));
      connect(segment, &QToolButton::clicked, this, [self, mode] {
        if (self) {
          panel_callback_guard::run("ImagePropertiesPanel effect", [&] { self->chooseProcessingMode(mode); });
        }
      });
      layout->addWidget(segment);
    }
    addRow(column, QStringLiteral("effect"),
           imagePanelSettingRow(units, i18n::tr(QStringLiteral("mobileLabelEditorImageEffect")), {segments}));
  }

  // 7. The crop, for an image with a picture.
  const bool hasPicture = (shape->imageBytes && !shape->imageBytes->isEmpty()) ||
                          (shape->imagePath && !shape->imagePath->isEmpty());
  // The condition tests the same two sources as cropSourceBytes, embedded bytes or a path, so the
  // crop button is offered only where there is something to load.
  if (hasPicture) {
    const bool cropped = isImagePanelCropSet(*shape);
    QToolButton *reset = nullptr;
    // The reset button exists only while a crop is set. The crop button is then highlighted and
    // speaks of adjusting instead of cropping.
    if (cropped) {
      reset = imagePanelButton(units, i18n::tr(QStringLiteral("reset")), false);
      reset->setObjectName(QStringLiteral("imageCropReset"));
      connect(reset, &QToolButton::clicked, this,
              tap("ImagePropertiesPanel crop reset", &ImagePropertiesPanel::resetCrop));
    }
    auto *crop = imagePanelButton(
        units, i18n::tr(cropped ? QStringLiteral("mobileLabelEditorAdjustCrop") : QStringLiteral("crop")),
        cropped);
    crop->setObjectName(QStringLiteral("imageCropButton"));
    connect(crop, &QToolButton::clicked, this,
            start("ImagePropertiesPanel crop", &ImagePropertiesPanel::_openCropDialog));
    const QString caption = i18n::tr(QStringLiteral("mobileLabelEditorCropLabel"));
    addRow(column, QStringLiteral("crop"),
           reset ? imagePanelSettingRow(units, caption, {reset, crop})
                 : imagePanelSettingRow(units, caption, {crop}));
  }

  // 8. The pages of a PDF-backed image.
  if (!shape->pdfPages.empty()) {
    QPointer<MobileLabelContentEditorController> controller = _controller;
    // The panel is passed as the parent so that the strip can read units and pixel ratio while it
    // is being built; addRow then moves it into the body. The reimport link depends on a stored
    // PDF path. Choosing a page needs only the controller, so that callback watches the controller
    // and not the panel.
    auto *strip = new ImagePdfPageStrip(
        shape->pdfPages, shape->currentPdfPageIndex, !shape->pdfFilePath.isEmpty(),
        [controller, shapeIndex](int page) {
          if (controller) {
            controller->editing().selectShapePdfPage(shapeIndex, page);
          }
        },
        [self, shapeIndex] {
          if (self) {
            self->reimport(shapeIndex);
          }
        },
        this);
    addRow(column, QStringLiteral("pdfPages"), strip);
  }
  column->addStretch(1);
  return body;
}

// This is an ordinary method and not a coroutine: it starts the controller's task and returns. The
// guard around the click therefore covers only the start, while a failure inside the task is
// reported by imagePanelDetached.
void ImagePropertiesPanel::add() {
  if (!_controller) {
    return;
  }
  // The controller clears the pick before it reads the picture; the add runs on alone.
  imagePanelDetached("ImagePropertiesPanel add", _controller->editing().addImageShapeFromPickState());
}

// Switching the ratio on also corrects the size: the width stays and the height follows from it.
// Switching it off leaves the size as it is. The shape is const to the panel, so this and the
// other edits write through changeShape.
void ImagePropertiesPanel::toggleKeepAspectRatio() {
  const MobileShape *shape = selectedImage();
  if (!shape) {
    return;
  }
  _controller->document().changeShape(*shape, [](MobileShape &image) {
    image.keepImageAspectRatio = !image.keepImageAspectRatio;
    if (image.keepImageAspectRatio && image.imageAspectRatio > 0) {
      // The ratio is width divided by height, so a width of 60 at a ratio of 1.5 gives a height of
      // 40. The test above rules out zero, negative and NaN ratios; the one below drops a result
      // that overflowed because the ratio was extremely small.
      const double height = image.width / image.imageAspectRatio;
      if (std::isfinite(height)) {
        image.height = height;
      }
    }
  });
  _controller->document().refreshShapes();
  // The height may just have changed, so the position state has to follow. The other toggles leave
  // the geometry alone and do without this call.
  _controller->editing().syncPositionToPanel();
}

void ImagePropertiesPanel::toggleInvertColors() {
  const MobileShape *shape = selectedImage();
  if (!shape) {
    return;
  }
  _controller->document().changeShape(
      *shape, [](MobileShape &image) { image.imageInvertColors = !image.imageInvertColors; });
  _controller->document().refreshShapes();
}

void ImagePropertiesPanel::toggleMirror(bool horizontal) {
  const MobileShape *shape = selectedImage();
  if (!shape) {
    return;
  }
  _controller->document().changeShape(*shape, [horizontal](MobileShape &image) {
    // A reference to the chosen flag lets one toggle serve both axes; the other axis keeps its
    // value.
    bool &flag = horizontal ? image.isImageMirrorHorizontal : image.isImageMirrorVertical;
    flag = !flag;
  });
  _controller->document().refreshShapes();
}

void ImagePropertiesPanel::chooseProcessingMode(std::optional<int> mode) {
  const MobileShape *shape = selectedImage();
  // No value, a mode other than 0 or 1, and the mode already set are all ignored, so the document
  // is changed only for a real switch. The order matters: mode is dereferenced only once it is
  // known to hold a value.
  if (!shape || !mode || (*mode != 0 && *mode != 1) || *mode == shape->imageProcessingMode) {
    return;
  }
  _controller->document().changeShape(
      *shape, [value = *mode](MobileShape &image) { image.imageProcessingMode = value; });
  _controller->document().refreshShapes();
}

// Writes the same absent rectangle that applyCropAnswer uses when the dialog's answer clears the
// crop. The check for a selected image also ensures that there is a controller.
void ImagePropertiesPanel::resetCrop() {
  if (selectedImage()) {
    _controller->editing().updateSelectedImageCropRect(std::nullopt);
  }
}

QCoro::Task<> ImagePropertiesPanel::_pickImage() {
  const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
  if (!picker || !_controller) {
    co_return;
  }
  QPointer<ImagePropertiesPanel> self(this);
  const std::optional<QString> path = co_await picker->pickImage();
  // The panel may have been destroyed while the picker was open, so self is tested before the
  // member _controller is read. An absent or empty path means nothing was chosen and leaves the
  // previous pick in place.
  if (!self || !_controller || !path || path->isEmpty()) {
    co_return;
  }
  co_await _controller->editing().handlePickedImagePath(*path);
}

QCoro::Task<> ImagePropertiesPanel::_pickPdf() {
  // This runs before the file is chosen, so it is done by the time handlePickedPdfPath receives
  // the path.
  DialogMobilePdfPagePicker::installIfNone(window());
  const std::shared_ptr<MobileFilePicker> picker = MobileFilePicker::current();
  if (!picker || !_controller) {
    co_return;
  }
  QPointer<ImagePropertiesPanel> self(this);
  QStringList extensions;
  extensions << QStringLiteral("pdf");
  const std::optional<QString> path = co_await picker->pickFile(extensions);
  if (!self || !_controller || !path || path->isEmpty()) {
    co_return;
  }
  co_await _controller->editing().handlePickedPdfPath(*path);
}

// Goes back to the shape's own PDF if that is still possible, and otherwise lets the user choose a
// file just as the import button does. _pickPdf calls installIfNone itself, so only the first
// branch does it here.
void ImagePropertiesPanel::reimport(int shapeIndex) {
  if (!_controller) {
    return;
  }
  const auto &shapes = _controller->document().shapes();
  // The index dates from when the strip was built, so it is checked against the current shapes
  // before use. The file may also have been moved or deleted since the import, hence the test on
  // disk. The range tests have to come first, because the later ones index into the list.
  const bool exists = shapeIndex >= 0 && shapeIndex < int(shapes.size()) &&
                      !shapes[std::size_t(shapeIndex)]->pdfFilePath.isEmpty() &&
                      QFileInfo(shapes[std::size_t(shapeIndex)]->pdfFilePath).isFile();
  if (exists) {
    DialogMobilePdfPagePicker::installIfNone(window());
    imagePanelDetached("ImagePropertiesPanel reimport",
                       _controller->editing().reselectShapePdfPages(shapeIndex));
  } else {
    imagePanelDetached("ImagePropertiesPanel reimport pick", _pickPdf());
  }
}

// Embedded bytes take precedence, so the file is read only when the shape carries none. No value
// means that there is no selected image or that it has neither bytes nor a path.
std::optional<QByteArray> ImagePropertiesPanel::cropSourceBytes() const {
  const MobileShape *shape = selectedImage();
  if (!shape) {
    return std::nullopt;
  }
  if (shape->imageBytes && !shape->imageBytes->isEmpty()) {
    return *shape->imageBytes;
  }
  if (shape->imagePath && !shape->imagePath->isEmpty()) {
    return mobile_picture_file::readPicture(*shape->imagePath).bytes;
  }
  return std::nullopt;
}

QCoro::Task<> ImagePropertiesPanel::_openCropDialog() {
  const MobileShape *shape = selectedImage();
  const std::optional<QByteArray> bytes = cropSourceBytes();
  if (!shape || !bytes) {
    co_return;
  }
  QPointer<ImagePropertiesPanel> self(this);
  // The bytes are a local of this coroutine and so stay alive for as long as the dialog is open.
  // The shape pointer is not used after this await; applyCropAnswer looks up the selection again.
  const std::optional<QRectF> answer = co_await showMobileMediaCropDialog(window(), *bytes, shape->cropRect);
  if (self) {
    applyCropAnswer(answer);
  }
}

// Three answers are told apart: no value means the dialog gave no decision and the crop stays, an
// all-zero rectangle removes the crop, and any other rectangle is stored as it is. QRectF(0, 0, 0,
// 0) thus clears it, while QRectF(10, 20, 30, 40) becomes the new crop.
void ImagePropertiesPanel::applyCropAnswer(const std::optional<QRectF> &answer) {
  if (!answer || !selectedImage()) {
    return;
  }
  if (*answer == QRectF() ||
      (answer->left() == 0 && answer->top() == 0 && answer->right() == 0 && answer->bottom() == 0)) {
    _controller->editing().updateSelectedImageCropRect(std::nullopt);
  } else {
    _controller->editing().updateSelectedImageCropRect(*answer);
  }
}

#include "label_editor/views/printing/change_page_num.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/tooltip_custom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace {
constexpr const char *kDimmedProperty = "dimmed";

// A button of the bar: its face from the style sheet (the hover box), its icon tinted
// as the editor's icons are, dimmed with the bar. It draws from a picture of itself
// while its look stays the same: the bar floats over the page, so every repaint of the
// page repaints each button, though nothing of it changed.
class BarButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

  const QString &asset() const { return _asset; }
  void setAsset(const QString &asset) {
    _asset = asset;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    const qreal ratio = devicePixelRatioF();
    const bool dimmed = property(kDimmedProperty).toBool();
    const bool same = !_picture.isNull() && option.state == _state && _asset == _paintedAsset &&
                      dimmed == _dimmed && option.rect == _rect && option.palette.cacheKey() == _palette &&
                      _picture.devicePixelRatio() == ratio;
    if (!same) {
      _picture = QPixmap((QSizeF(size()) * ratio).toSize());
      _picture.setDevicePixelRatio(ratio);
      _picture.fill(Qt::transparent);
      QPainter painter(&_picture);
      painter.setRenderHint(QPainter::Antialiasing);
      style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
      const QSizeF side(18, 18);
      const QRectF box(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side);
      ui_widgets::paintIcon(painter, _asset, box,
                            dimmed ? QColor(230, 230, 230, 150) : QColor(0xE6, 0xE6, 0xE6));
      _state = option.state;
      _paintedAsset = _asset;
      _dimmed = dimmed;
      _rect = option.rect;
      _palette = option.palette.cacheKey();
    }
    QPainter(this).drawPixmap(0, 0, _picture);
  }

 private:
  QPixmap _picture;
  QStyle::State _state;
  QString _asset;
  QString _paintedAsset;
  bool _dimmed = false;
  QRect _rect;
  qint64 _palette = 0;
};
const QString kOnTip = QStringLiteral("切换到单页模式");
const QString kOffTip = QStringLiteral("切换到双页模式");
}  // namespace

ChangePageNum::ChangePageNum(PrintAndPreviewController &preview, QWidget *parent)
    : QWidget(parent), _preview(&preview) {
  setObjectName(QStringLiteral("ChangePageNum"));
  setFixedSize(kWidth, kHeight);
  setStyleSheet(QStringLiteral(
      "QToolButton { color: #E6E6E6; background: transparent; border: none; font-size: 15px; }"
      "QToolButton:hover { background: rgba(255,255,255,30); border-radius: 4px; }"
      "QToolButton[dimmed=\"true\"] { color: rgba(230,230,230,150); }"
      "QLabel { color: #E6E6E6; font-size: 12px; }"
      "QLineEdit { background: #3C3B3A; color: #F0F0F0; border: 1px solid #555; border-radius: 3px; }"));
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(8, 1, 8, 2);
  row->setSpacing(0);
  row->addStretch(1);
  _double = makeButton(QString(), kOffTip);
  _zoomOut = makeButton(QStringLiteral("preview_zoom_out"), i18n::tr(QStringLiteral("zoomOut")));
  _zoomIn = makeButton(QStringLiteral("preview_zoom_in"), i18n::tr(QStringLiteral("zoomIn")));
  _fit = makeButton(QStringLiteral("preview_fit"), i18n::tr(QStringLiteral("fitInWindow")));
  _first = makeButton(QStringLiteral("page_first"), i18n::tr(QStringLiteral("firstPage")));
  _previous = makeButton(QStringLiteral("page_previous"), i18n::tr(QStringLiteral("previousPage")));
  _caption = new QLabel(i18n::tr(QStringLiteral("page")) + QStringLiteral(":"));
  _field = new QLineEdit();
  _field->setObjectName(QStringLiteral("PageField"));
  _field->setFixedSize(60, 22);
  _field->setAlignment(Qt::AlignCenter);
  _field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _field));
  _next = makeButton(QStringLiteral("page_next"), i18n::tr(QStringLiteral("nextPage")));
  _last = makeButton(QStringLiteral("page_last"), i18n::tr(QStringLiteral("lastPage")));
  _total = new QLabel();
  for (QWidget *item : std::initializer_list<QWidget *>{_double, _zoomOut, _zoomIn, _fit, _first, _previous})
    row->addWidget(item);
  row->addSpacing(6);
  row->addWidget(_caption);
  row->addSpacing(4);
  row->addWidget(_field);
  row->addSpacing(4);
  row->addWidget(_next);
  row->addWidget(_last);
  row->addSpacing(6);
  row->addWidget(_total);
  row->addStretch(1);

  connect(_double, &QToolButton::clicked, this, [this] {
    if (_preview) [[maybe_unused]]
      auto toggled = _preview->toggleDoublePage();
    refresh();
  });
  connect(_zoomOut, &QToolButton::clicked, this, [this] {
    if (_preview && _preview->zoom >= 0.3)
      _preview->zoomInOut(_preview->zoom - 0.1);
  });
  connect(_zoomIn, &QToolButton::clicked, this, [this] {
    if (_preview && _preview->zoom <= 1.2)
      _preview->zoomInOut(_preview->zoom + 0.1);
  });
  connect(_fit, &QToolButton::clicked, this, [this] {
    if (_preview)
      _preview->zoomInOut(1.0);
  });
  connect(_first, &QToolButton::clicked, this, [this] {
    if (_preview) [[maybe_unused]]
      auto moved = _preview->goToPage(1);
  });
  connect(_previous, &QToolButton::clicked, this, [this] {
    if (_preview) [[maybe_unused]]
      auto moved = _preview->previousPage();
  });
  connect(_next, &QToolButton::clicked, this, [this] {
    if (_preview) [[maybe_unused]]
      auto moved = _preview->nextPage();
  });
  connect(_last, &QToolButton::clicked, this, [this] {
    if (_preview) [[maybe_unused]]
      auto moved = _preview->goToPage(_preview->totalPages);
  });
  connect(_field, &QLineEdit::textEdited, this, [this](const QString &text) {
    if (!_preview || _preview->totalPages < 2)
      return;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n >= 1 && n <= _preview->totalPages) [[maybe_unused]]
      auto moved = _preview->goToPage(n);
  });
  connect(&preview, &PrintAndPreviewController::changed, this, &ChangePageNum::_onPageChanged);
  _field->setText(QString::number(preview.currentPage));
  refresh();
}

QString ChangePageNum::iconAsset(const QString &name) {
  return QStringLiteral("assets/label_editor/") + name + QStringLiteral(".svg");
}

QString ChangePageNum::buttonIcon(const QToolButton *button) {
  const auto *bar = dynamic_cast<const BarButton *>(button);
  return bar ? bar->asset() : QString();
}

QToolButton *ChangePageNum::makeButton(const QString &icon, const QString &tip) {
  auto *button = new BarButton();
  button->setFixedSize(39, 32);
  if (!icon.isEmpty())
    button->setAsset(iconAsset(icon));
  // The project's hover tip, above the button: a Qt tooltip is a window of its own that
  // takes the next click and can stay on screen after the preview closed.
  auto *hover = new ui_widgets::TooltipHover(button, tip);
  hover->setAbove(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

ui_widgets::TooltipHover *ChangePageNum::tipHover(const QToolButton *button) {
  return button ? button->findChild<ui_widgets::TooltipHover *>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

QString ChangePageNum::tipOf(const QToolButton *button) {
  const ui_widgets::TooltipHover *hover = tipHover(button);
  return hover ? hover->message() : QString();
}

bool ChangePageNum::isDimmed(const QToolButton *button) {
  return button && button->property(kDimmedProperty).toBool();
}

void ChangePageNum::_onPageChanged() {
  if (!_preview)
    return;
  const QString page = QString::number(_preview->currentPage);
  if (_field->text() != page)
    _field->setText(page);
  refresh();
}

void ChangePageNum::refresh() {
  if (!_preview)
    return;
  const bool paging = _preview->totalPages >= 2;
  const int look = (paging ? 1 : 0) | (_preview->doublePage ? 2 : 0);
  // Paging alone changes none of the buttons: their look is set again only when the
  // mode or the dimming changes.
  if (look != _buttonsLook) {
    _buttonsLook = look;
    // An open book while double page is on, a single sheet while it is off.
    static_cast<BarButton *>(_double)->setAsset(
        iconAsset(_preview->doublePage ? QStringLiteral("page_double") : QStringLiteral("page_single")));
    if (auto *hover = tipHover(_double))
      hover->setMessage(_preview->doublePage ? kOnTip : kOffTip);
    for (QToolButton *button : {_zoomOut, _zoomIn, _fit, _first, _previous, _next, _last}) {
      if (button->property(kDimmedProperty).toBool() != !paging) {
        button->setProperty(kDimmedProperty, !paging);
        button->style()->unpolish(button);
        button->style()->polish(button);
      }
    }
    for (QToolButton *button : {_first, _previous, _next, _last})
      button->setEnabled(paging);
  }
  _total->setText(i18n::tr(QStringLiteral("totalPages")) + QStringLiteral("  ") +
                  QString::number(_preview->totalPages));
}

void ChangePageNum::setCornerColour(const QColor &colour) {
  _corners = colour;
  setAttribute(Qt::WA_OpaquePaintEvent, colour.alpha() == 255);
  _background = QPixmap();
  update();
}

void ChangePageNum::paintEvent(QPaintEvent *) {
  const qreal ratio = devicePixelRatioF();
  if (_background.isNull() || _background.deviceIndependentSize() != QSizeF(size()) ||
      _background.devicePixelRatio() != ratio) {
    QPixmap bar((QSizeF(size()) * ratio).toSize());
    bar.setDevicePixelRatio(ratio);
    bar.fill(Qt::transparent);
    {
      QPainter painter(&bar);
      painter.setRenderHint(QPainter::Antialiasing);
      QPainterPath outline;
      outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
      painter.fillPath(outline, QColor(0x25, 0x24, 0x23));
      painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
      painter.drawPath(outline);
    }
    // The corners laid over their colour as the window would lay them over the page.
    _background = QPixmap(bar.size());
    _background.setDevicePixelRatio(ratio);
    _background.fill(_corners);
    QPainter(&_background).drawPixmap(0, 0, bar);
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, _background);
}

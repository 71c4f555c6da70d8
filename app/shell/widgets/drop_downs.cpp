#include "shell/widgets/drop_downs.h"

#include "shell/widgets/file_row_rules.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace ui_widgets {

namespace {

class DropDownHeader : public QWidget {
 public:
  explicit DropDownHeader(DropDown *owner) : QWidget(owner), _owner(owner) {
    setFixedHeight(DropDown::HeaderHeight);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double x = DropDown::Space + _owner->indent();
    const QRectF arrow(x, (height() - DropDown::ArrowHeight) / 2, DropDown::ArrowWidth,
                       DropDown::ArrowHeight);
    p.save();
    p.translate(arrow.center());
    if (!_owner->isExpanded()) {
      p.rotate(-90);  // a quarter turn counter-clockwise while collapsed
    }
    paintIcon(p, QStringLiteral("assets/sidebar/drop_down.svg"),
              QRectF(-arrow.width() / 2, -arrow.height() / 2, arrow.width(), arrow.height()), QColor());
    p.restore();
    const double titleLeft = arrow.right() + DropDown::Space;
    p.setFont(uiFont(12));
    p.setPen(QColor::fromRgba(colors::headerGrey));
    p.drawText(QRectF(titleLeft, 0, _owner->titleWidth(), height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _owner->shownTitle());
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      _owner->toggle();
    }
  }

 private:
  DropDown *_owner;
};

}  // namespace

DropDown::DropDown(Params params, QWidget *parent)
    : QWidget(parent),
      _params(std::move(params)),
      _expanded(_params.initiallyExpanded),
      _indent(file_row_rules::indentWidth(_params.level)),
      _header(new DropDownHeader(this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(_header);
  column->addSpacing(ContentGap);
  if (_params.child) {
    column->addWidget(_params.child);
    _params.child->setVisible(_expanded);
  }
  column->addStretch(1);
}

double DropDown::titleWidth() const {
  return file_row_rules::nameWidth(_indent);
}

QString DropDown::shownTitle() const {
  if (titleWidth() <= 0) {
    return {};
  }
  return QFontMetricsF(uiFont(12)).elidedText(_params.title, Qt::ElideRight, titleWidth());
}

void DropDown::toggle() {
  _expanded = !_expanded;
  if (_params.child) {
    _params.child->setVisible(_expanded);
  }
  _header->update();
  updateGeometry();
}

}  // namespace ui_widgets

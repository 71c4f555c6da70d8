/*
 * Builds the phone manual's two screens from widgets and pushes the second from the first. The
 * list page makes a tile per section, and a tapped tile goes through openSection, which finds the
 * PhoneShell among the page's parents, sets the section route and pushes it. The section page gets
 * its elements from manual_markup and gives them to ManualSectionContent, which turns them into
 * labels, bullet rows and tip boxes in one column. Both pages share the title bar, scroll area and
 * page style helpers. Going back and opening a section need a shell above the page; without one
 * the taps do nothing.
 */
#include "mobile_label_editor_pages/manual/mobile_user_manual_page.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor_pages/back_arrow.h"
#include "mobile_pages/phone_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kManualGround(0x1E, 0x1E, 0x1E);
const QColor kManualTile(0x2A, 0x2A, 0x2A);
const QColor kManualAccent(0x4C, 0x9A, 0xFF);

// Walks up from the widget itself through its parents, so it also finds a shell that is passed in
// directly. The result is null for a page that stands outside a shell, and the callers test for
// that.
PhoneShell *manualShellOf(QWidget *widget) {
  for (QWidget *at = widget; at; at = at->parentWidget()) {
    if (auto *shell = qobject_cast<PhoneShell *>(at)) {
      return shell;
    }
  }
  return nullptr;
}

// An icon asset drawn in a fixed box.
class ManualIcon : public QWidget {
 public:
  ManualIcon(QString asset, int side, QColor tint, QWidget *parent)
      : QWidget(parent), _asset(std::move(asset)), _tint(std::move(tint)) {
    // The fixed side makes rect() the icon's square box, which paintEvent hands on whole.
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, _asset, QRectF(rect()), _tint);
  }

 private:
  QString _asset;
  QColor _tint;
};

// The title bar: back to the screen below, and the centred title.
QWidget *manualTitleBar(QWidget *page, QWidget *title) {
  auto *bar = new QWidget(page);
  bar->setFixedHeight(56);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 8, 0);
  auto *back = new QToolButton(bar);
  back->setObjectName(QStringLiteral("manualBack"));
  back->setAutoRaise(true);
  back->setFixedSize(44, 44);
  showBackArrow(*back);
  back->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
  QObject::connect(back, &QToolButton::clicked, page, [page] {
    // The shell is looked up at the click, not when the bar is built, because the page may get its
    // parent later. The test against currentPage keeps a click that arrives while another page is
    // on top from popping that other page.
    if (PhoneShell *shell = manualShellOf(page); shell && shell->currentPage() == page) {
      shell->pop();
    }
  });
  row->addWidget(back);
  row->addStretch(1);
  row->addWidget(title);
  row->addStretch(1);
  // Balances the 44 px back button on the left, so that the two equal stretches centre the title
  // on the whole bar and not on the space beside the button. Change it together with the button's
  // width.
  row->addSpacing(44);
  return bar;
}

QLabel *manualTitleText(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("manualTitle"));
  label->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 600;"));
  return label;
}

QScrollArea *manualScroll(QWidget *page, QWidget *body) {
  auto *scroll = new QScrollArea(page);
  // The body takes the viewport's width, so word-wrapped labels break there and the page grows
  // downwards. This matters because the horizontal bar is switched off: wider content could not be
  // reached.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The viewport and the body are made transparent to let the page's own ground show through.
  scroll->setStyleSheet(QStringLiteral(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
      "QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
      "QScrollBar::handle:vertical { background: #555555; border-radius: 2px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
  // The scroll area takes ownership of the body here, which is why callers may create it without a
  // parent.
  scroll->setWidget(body);
  return scroll;
}

void styleManualPage(QWidget *page, const QString &name) {
  // The name doubles as the style sheet's selector below. With it the ground colour applies to the
  // page alone and is not inherited by the labels and buttons inside.
  page->setObjectName(name);
  // A QWidget subclass does not draw a style sheet background by itself; without this attribute
  // the ground would stay unpainted.
  page->setAttribute(Qt::WA_StyledBackground);
  page->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, kManualGround.name()));
}

// One section of the list: icon, title cut with an ellipsis, and the arrow.
class ManualTile : public QPushButton {
 public:
  ManualTile(int index, QWidget *parent) : QPushButton(parent), _index(index) {
    setObjectName(QStringLiteral("manualTile_%1").arg(index));
    setFixedHeight(60);
    setCursor(Qt::PointingHandCursor);
    // The title is looked up once, when the tile is made; paintEvent reads it back through text()
    // and shortens it to the width at hand, so the full title stays available on the button.
    setText(i18n::tr(manual_markup::sectionTitleKey(index)));
  }

 protected:
  // Replaces the push button's drawing completely, so the pressed look has to come from isDown()
  // here.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3A, 0x3A, 0x3A), 1));
    painter.setBrush(isDown() ? QColor(0x33, 0x33, 0x33) : kManualTile);
    // The half pixel inset puts the middle of the 1 px border on pixel centres and keeps the
    // border inside the widget; on the bare rect half of it would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    ui_widgets::paintIcon(painter, manual_markup::sectionIconAsset(_index),
                          QRectF(16, height() / 2.0 - 12, 24, 24), kManualAccent);
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    // The title starts 16 px after the icon, which spans 16 to 40, and leaves 44 px for the arrow.
    // In a tile 360 px wide the text may use 56 to 316 and the arrow sits at 328 to 344.
    const QRect titleBox(56, 0, width() - 56 - 44, height());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(text(), Qt::ElideRight, titleBox.width()));
    ui_widgets::paintIcon(painter, QStringLiteral("assets/mobile/labelEditor/icon_rightArrow.svg"),
                          QRectF(width() - 32, height() / 2.0 - 8, 16, 16), QColor());
  }

 private:
  int _index;
};

// A framed tip across the full width, an information mark before the text.
class ManualTipBox : public QWidget {
 public:
  ManualTipBox(const QString &text, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("manualTipBox"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *mark = new QLabel(QStringLiteral("i"), this);
    // The side of 18 and the style sheet's radius of 9 belong together: half the side makes the
    // mark a circle.
    mark->setFixedSize(18, 18);
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(
        QStringLiteral("color: #1E1E1E; background: #4C9AFF; border-radius: 9px;"
                       " font-weight: 700; font-size: 12px;"));
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #D6E6FF; font-size: 14px;"));
    // Aligned to the top so that the mark stays beside the first line when the text wraps over
    // several.
    row->addWidget(mark, 0, Qt::AlignTop);
    row->addWidget(label, 1);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2F, 0x5F, 0xA8), 1));
    painter.setBrush(QColor(0x1B, 0x2A, 0x40));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }
};

}  // namespace

// Keeps its own copy of the elements for elements() and lays them out once, in their order. The
// widgets are not rebuilt later, so other content needs a new object.
ManualSectionContent::ManualSectionContent(const std::vector<ManualElement> &elements, QWidget *parent)
    : QWidget(parent), _elements(elements) {
  setObjectName(QStringLiteral("manualSectionContent"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 16, 24);
  // The layout adds no gaps of its own; each kind below brings its spacing, and neighbouring gaps
  // add up. A subtitle after a paragraph stands 10 + 14 = 24 px below it, while it has 6 px to its
  // own text.
  column->setSpacing(0);
  for (const ManualElement &element : _elements) {
    switch (element.kind) {
      case ManualElement::Kind::paragraph: {
        auto *label = new QLabel(element.text, this);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: #DDDDDD; font-size: 14px;"));
        column->addWidget(label);
        column->addSpacing(10);
        break;
      }
      case ManualElement::Kind::subtitle: {
        column->addSpacing(14);
        auto *label = new QLabel(element.text, this);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700;"));
        column->addWidget(label);
        column->addSpacing(6);
        break;
      }
      // The items go straight into the column as rows, without a widget for the list. A list
      // without items leaves just the closing 6 px.
      case ManualElement::Kind::bulletList:
        for (const QString &item : element.items) {
          auto *row = new QHBoxLayout;
          row->setSpacing(8);
          auto *dot = new QLabel(this);
          dot->setFixedSize(6, 6);
          dot->setStyleSheet(QStringLiteral("background: #4C9AFF; border-radius: 3px;"));
          auto *label = new QLabel(item, this);
          label->setWordWrap(true);
          label->setStyleSheet(QStringLiteral("color: #DDDDDD; font-size: 14px;"));
          auto *dotColumn = new QVBoxLayout;
          // Lowers the 6 px dot to about the middle of the first text line; the stretch under it
          // holds it there when the item wraps.
          dotColumn->setContentsMargins(0, 7, 0, 0);
          dotColumn->addWidget(dot);
          dotColumn->addStretch(1);
          row->addLayout(dotColumn);
          row->addWidget(label, 1);
          column->addLayout(row);
          column->addSpacing(4);
        }
        // Together with the 4 px after the last item this gives 10 px, the same distance as after
        // a paragraph.
        column->addSpacing(6);
        break;
      case ManualElement::Kind::tipBox:
        column->addSpacing(4);
        column->addWidget(new ManualTipBox(element.text, this));
        column->addSpacing(10);
        break;
    }
  }
  // Takes up the spare height when the content is shorter than the viewport; otherwise the labels
  // would be spread over it.
  column->addStretch(1);
}

MobileUserManualPage::MobileUserManualPage(QWidget *parent) : QWidget(parent) {
  styleManualPage(this, QStringLiteral("mobileUserManualPage"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      manualTitleBar(this, manualTitleText(i18n::tr(QStringLiteral("mobileUserManualTitle")), this)));
  // Has no parent until manualScroll hands it to the scroll area at the end.
  auto *body = new QWidget;
  auto *list = new QVBoxLayout(body);
  list->setContentsMargins(16, 8, 16, 24);
  list->setSpacing(10);
  for (int i = 0; i < manual_markup::kSectionCount; ++i) {
    auto *tile = new ManualTile(i, body);
    // The index is captured by value, as the loop variable is gone when the click comes. It is the
    // tile's position in _tiles and the section's index at once.
    connect(tile, &QPushButton::clicked, this, [this, i] { openSection(i); });
    list->addWidget(tile);
    _tiles << tile;
  }
  list->addStretch(1);
  column->addWidget(manualScroll(this, body), 1);
}

// Ignores an index outside the table and a page without a shell.
void MobileUserManualPage::openSection(int sectionIndex) {
  if (sectionIndex < 0 || sectionIndex >= manual_markup::kSectionCount) {
    return;
  }
  if (PhoneShell *shell = manualShellOf(this)) {
    // The sections share one route name, so the route is set again with the wanted index before
    // each push. Pushing first would open whatever section the route was last set for.
    phone_shell_parts::setRoute(kSectionRoute,
                                [sectionIndex] { return new MobileManualSectionPage(sectionIndex); });
    shell->pushNamed(kSectionRoute);
  }
}

MobileManualSectionPage::MobileManualSectionPage(int sectionIndex, QWidget *parent)
    : QWidget(parent), _sectionIndex(sectionIndex) {
  styleManualPage(this, QStringLiteral("mobileManualSectionPage"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *title = new QWidget(this);
  auto *titleRow = new QHBoxLayout(title);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->setSpacing(8);
  titleRow->addWidget(
      new ManualIcon(manual_markup::sectionIconAsset(sectionIndex), 22, kManualAccent, title));
  const QString titleKey = manual_markup::sectionTitleKey(sectionIndex);
  // An index without a title key gives an empty title, and the empty key is not looked up.
  titleRow->addWidget(manualTitleText(titleKey.isEmpty() ? QString() : i18n::tr(titleKey), title));
  column->addWidget(manualTitleBar(this, title));
  // The content is made without a parent and passes to the scroll area in the next line; _content
  // is a plain pointer to it and must not be deleted by the page.
  _content = buildContent(sectionIndex);
  column->addWidget(manualScroll(this, _content), 1);
}

// The returned widget has no parent, so the caller owns it until it is placed in a layout or
// scroll area.
ManualSectionContent *MobileManualSectionPage::buildContent(int sectionIndex) {
  return new ManualSectionContent(manual_markup::sectionContent(sectionIndex));
}

// Differs from buildContent in its source: the elements come from markup text given by the caller.
// Ownership is the same.
ManualSectionContent *MobileManualSectionPage::buildStructuredContent(const QString &markup) {
  return new ManualSectionContent(manual_markup::parse(markup));
}

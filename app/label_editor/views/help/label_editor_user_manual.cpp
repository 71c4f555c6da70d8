/*
 * Builds a two-pane manual: a sidebar of section entries and a scrolling pane filled from the
 * blocks that user_manual_content supplies. The constructor creates the lasting parts once, mostly
 * with empty texts, and _rebuild fills them from _selected and the current language. Sidebar
 * entries, chips and inline links all lead to _selectSection, which stores the index, rebuilds and
 * scrolls to the top. _block turns a content block into a widget under _column, and _blocks
 * remembers those widgets so that the next rebuild can remove them. The video opens in the second
 * overlay slot while the manual keeps the first.
 */
#include "label_editor/views/help/label_editor_user_manual.h"

#include "core/sdk_log.h"
#include "label_editor/views/help/label_editor_intro_video.h"
#include "link/globals.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace user_manual_content;

const QColor kBlue(0x4C, 0x9A, 0xFF);
const QColor kGrey(0x9A, 0x9D, 0xA6);
const QColor kBody(0xC9, 0xCD, 0xD4);
const QColor kLine(0x3A, 0x3C, 0x44);

// Stores the kind as an int property, so it can be read from the widget whatever class the block
// was built with.
void setKind(QWidget *widget, BlockKind kind) {
  widget->setProperty("manualBlock", int(kind));
}

// The colour goes into the palette's WindowText role, the same role _rebuild changes later to
// recolour a sidebar title.
QLabel *label(const QString &text, const QFont &font, const QColor &colour, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setFont(font);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

QLabel *wrappedLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent) {
  QLabel *l = label(text, font, colour, parent);
  l->setWordWrap(true);
  // By default QLabel guesses the format, and a text with angle brackets could be taken for
  // markup.
  l->setTextFormat(Qt::PlainText);
  return l;
}

QWidget *divider(QWidget *parent, bool horizontal) {
  auto *line = new QWidget(parent);
  // The line is the widget's own background. Auto fill paints its Window colour; one side is fixed
  // at 1 and the layout stretches the other.
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, kLine);
  line->setPalette(p);
  if (horizontal)
    line->setFixedHeight(1);
  else
    line->setFixedWidth(1);
  return line;
}

// A frameless area that scrolls vertically and shows the card's colours through.
QScrollArea *verticalScrollArea(QWidget *parent) {
  auto *scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  // Resizable content follows the viewport's width, so texts wrap instead of running out sideways,
  // where the scroll bar is turned off.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}

// setWidget turns the widget's background fill on; the card's colour shows instead.
void setScrolledWidget(QScrollArea *scroll, QWidget *widget) {
  scroll->setWidget(widget);
  widget->setAutoFillBackground(false);
}

// An SVG icon in one colour.
class Icon : public QWidget {
 public:
  Icon(QString asset, QColor colour, int size, QWidget *parent)
      : QWidget(parent), _asset(std::move(asset)), _colour(colour) {
    setFixedSize(size, size);
    // Mouse events pass through to the widget behind, so a click on the icon counts as a click on
    // its row or chip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void set(QString asset, QColor colour) {
    _asset = std::move(asset);
    _colour = colour;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui_widgets::paintIcon(painter, _asset, QRectF(rect()), _colour);
  }

 private:
  QString _asset;
  QColor _colour;
};

// A clickable row or chip that paints its own background and border.
class Pressable : public QWidget {
 public:
  // An empty function gives a box that paints but does nothing on a click. The tip box, the table
  // and its key chips are made so, and they set the arrow cursor back.
  Pressable(std::function<void()> onPressed, QWidget *parent)
      : QWidget(parent), _onPressed(std::move(onPressed)) {
    setCursor(Qt::PointingHandCursor);
  }
  QColor fill = Qt::transparent;
  QColor border = Qt::transparent;
  qreal radius = 6;

  void press() {
    if (_onPressed)
      _onPressed();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    // The outline is skipped at alpha 0, the default; the fill is drawn in either case.
    if (border.alpha() > 0) {
      painter.setPen(QPen(border, 1));
      painter.drawPath(shape);
    }
  }
  void mousePressEvent(QMouseEvent *event) override {
    // The press ends here for every button, though the left one alone runs the action.
    event->accept();
    if (event->button() == Qt::LeftButton)
      press();
  }

 private:
  std::function<void()> _onPressed;
};

// Children laid out left to right, wrapping onto further lines.
class ChipFlow : public QWidget {
 public:
  using QWidget::QWidget;
  static constexpr int Spacing = 8;

  bool hasHeightForWidth() const override { return true; }
  // A dry run of the same walk that resizeEvent uses for placing, so the height given to the
  // layout matches where the children land.
  int heightForWidth(int width) const override { return arrange(width, false); }
  // Measured at a width of 400; once the layout knows the real width, heightForWidth gives the
  // height for it.
  QSize sizeHint() const override { return QSize(400, arrange(400, false)); }
  // No minimum, so the chips do not hold the pane at their hinted width and wrap onto more lines
  // instead.
  QSize minimumSizeHint() const override { return QSize(0, 0); }

 protected:
  void resizeEvent(QResizeEvent *) override { arrange(width(), true); }

 private:
  // Walks the children in creation order and returns the total height, moving them when place is
  // true. With width 200 and chips 90, 90 and 60 wide, each 26 high, the second starts at 98 and
  // ends at 188. The third would run from 196 to 256, so it goes to x 0, y 34, and the result is
  // 60.
  int arrange(int width, bool place) const {
    int x = 0, y = 0, line = 0;
    for (QObject *child : children()) {
      auto *w = qobject_cast<QWidget *>(child);
      if (!w)
        continue;
      const QSize s = w->sizeHint();
      // Without x > 0, a first child wider than the whole line would be pushed down by 8 below an
      // empty line.
      if (x > 0 && x + s.width() > width) {
        x = 0;
        y += line + Spacing;
        line = 0;
      }
      if (place)
        w->setGeometry(QRect(QPoint(x, y), s));
      x += s.width() + Spacing;
      line = std::max(line, s.height());
    }
    return y + line;
  }
};

// The key texts' monospaced font, with fallbacks where Consolas is not installed.
QFont keyFont() {
  QFont font(QStringLiteral("Consolas"));
  font.setStyleHint(QFont::Monospace);
  font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                    QStringLiteral("Noto Sans Mono"), QStringLiteral("monospace")});
  // 12 in the unit of the other texts here (pixels), as the screens are designed.
  font.setPixelSize(12);
  return font;
}

}  // namespace

LabelEditorUserManual::LabelEditorUserManual(shell::OverlayControllers &overlayControllers, QWidget *parent)
    : HelpOverlay(overlayControllers, Slot::First, parent) {
  setObjectName(QStringLiteral("LabelEditorUserManual"));
  auto *row = new QHBoxLayout(card());
  // The margin of 1 keeps both panes off the border that the card paints along its edge.
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(0);
  row->addWidget(_buildSidebar());
  row->addWidget(divider(card(), false));
  row->addWidget(_buildContent(), 1);
  // Both panes must exist by now, as this writes into the labels and entries they create.
  _rebuild();
  _buildIn();
}

LabelEditorUserManual::~LabelEditorUserManual() = default;

// Takes 75 % of the width, held between 800 and 1100, and 80 % of the height but at least 500,
// then cuts both to the window. 1600 x 900 gives 1100 x 720. At 700 x 400 the minimums exceed the
// window, so the card is 700 x 400.
QSize LabelEditorUserManual::cardSizeFor(int width, int height) {
  const int w = std::clamp(qRound(0.75 * width), 800, 1100);
  const int h = std::max(qRound(0.8 * height), 500);
  return {std::min(w, width), std::min(h, height)};
}

QRect LabelEditorUserManual::cardBaseRect() const {
  const QSize size = cardSizeFor(width(), height());
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// Read from the global on each call and not stored, so a rebuild uses the language in force at
// that moment.
bool LabelEditorUserManual::chinese() const {
  return !globals::isNonChineseLanguage;
}

QWidget *LabelEditorUserManual::_buildSidebar() {
  auto *sidebar = new QWidget(card());
  sidebar->setFixedWidth(SidebarWidth);
  auto *column = new QVBoxLayout(sidebar);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *header = new QWidget(sidebar);
  header->setFixedHeight(HeaderHeight);
  auto *headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(16, 0, 12, 0);
  headerRow->setSpacing(8);
  headerRow->addWidget(new Icon(QStringLiteral("assets/label_editor/manual/book.svg"), kBlue, 20, header));
  _sidebarTitle = label({}, ui_widgets::uiFont(16, 600), Qt::white, header);
  headerRow->addWidget(_sidebarTitle, 1);
  column->addWidget(header);
  column->addWidget(divider(sidebar, true));

  auto *scroll = verticalScrollArea(sidebar);
  auto *list = new QWidget(scroll);
  auto *entries = new QVBoxLayout(list);
  entries->setContentsMargins(8, 8, 8, 8);
  entries->setSpacing(2);
  for (int i = 0; i < SectionCount; ++i) {
    auto *entry = new Pressable([this, i] { _selectSection(i); }, list);
    entry->setFixedHeight(36);
    entry->setProperty("section", i);
    auto *entryRow = new QHBoxLayout(entry);
    entryRow->setContentsMargins(10, 0, 8, 0);
    entryRow->setSpacing(10);
    auto *icon = new Icon(sections().at(i).icon, kGrey, 18, entry);
    // _rebuild finds the icon and the title by their object names, so the names must match in both
    // places.
    icon->setObjectName(QStringLiteral("icon"));
    entryRow->addWidget(icon);
    auto *title = label({}, ui_widgets::uiFont(13), kGrey, entry);
    title->setObjectName(QStringLiteral("title"));
    entryRow->addWidget(title, 1);
    entries->addWidget(entry);
    // The position in _entries equals the section index; _rebuild relies on this when it reads
    // sections().at(i).
    _entries.append(entry);
  }
  // Takes up the spare height, which keeps the entries together at the top of a tall sidebar.
  entries->addStretch(1);
  setScrolledWidget(scroll, list);
  column->addWidget(scroll, 1);

  // The tutorial video, offered only in Chinese.
  _videoArea = new QWidget(sidebar);
  // Divider and button share one container, so _rebuild hides or shows both with a single call.
  auto *videoColumn = new QVBoxLayout(_videoArea);
  videoColumn->setContentsMargins(0, 0, 0, 0);
  videoColumn->setSpacing(0);
  videoColumn->addWidget(divider(_videoArea, true));
  auto *button = new Pressable([this] { _openIntroVideo(); }, _videoArea);
  button->setFixedHeight(40);
  button->fill = QColor(0x2F, 0x3A, 0x4F);
  auto *buttonRow = new QHBoxLayout(button);
  buttonRow->setContentsMargins(12, 0, 12, 0);
  buttonRow->setSpacing(8);
  buttonRow->addWidget(
      new Icon(QStringLiteral("assets/label_editor/manual/play_circle.svg"), kBlue, 18, button));
  buttonRow->addWidget(label(QStringLiteral("观看视频教程"), ui_widgets::uiFont(13, 500), Qt::white, button),
                       1);
  // This box puts a margin of 8 around the button alone, while the divider in the same column
  // keeps the sidebar's full width.
  auto *buttonBox = new QWidget(_videoArea);
  auto *buttonBoxRow = new QVBoxLayout(buttonBox);
  buttonBoxRow->setContentsMargins(8, 8, 8, 8);
  buttonBoxRow->addWidget(button);
  videoColumn->addWidget(buttonBox);
  _videoButton = button;
  column->addWidget(_videoArea);
  return sidebar;
}

QWidget *LabelEditorUserManual::_buildContent() {
  auto *pane = new QWidget(card());
  auto *column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *header = new QWidget(pane);
  header->setFixedHeight(HeaderHeight);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(20, 0, 12, 0);
  row->setSpacing(10);
  // Has no asset yet; _rebuild sets it together with the title once a section is known.
  _contentIcon = new Icon({}, kBlue, 22, header);
  row->addWidget(_contentIcon);
  _contentTitle = label({}, ui_widgets::uiFont(18, 600), Qt::white, header);
  row->addWidget(_contentTitle);
  row->addStretch(1);
  _close = new ui_widgets::WidgetButtonClose({[this] { _buildOut(); }}, header);
  row->addWidget(_close);
  column->addWidget(header);
  column->addWidget(divider(pane, true));

  _scroll = verticalScrollArea(pane);
  _column = new QWidget(_scroll);
  _columnLayout = new QVBoxLayout(_column);
  _columnLayout->setContentsMargins(ContentMargin, ContentMargin, ContentMargin, ContentMargin);
  _columnLayout->setSpacing(0);
  // A short section stays at the top; otherwise its blocks would be spread over the height of the
  // viewport.
  _columnLayout->setAlignment(Qt::AlignTop);
  setScrolledWidget(_scroll, _column);
  column->addWidget(_scroll, 1);
  return pane;
}

void LabelEditorUserManual::_selectSection(int index) {
  _selected = index;
  _rebuild();
  // The scroll area outlives the change of blocks, so without this a section could open at the
  // offset where the last one was left.
  _scroll->verticalScrollBar()->setValue(0);
}

// Brings the lasting widgets in line with language and selection, then replaces the content
// blocks. Sidebar entries are changed in place and not recreated, so a click does not destroy the
// entry it came from.
void LabelEditorUserManual::_rebuild() {
  const bool zh = chinese();
  _sidebarTitle->setText(zh ? QStringLiteral("用户手册") : QStringLiteral("User Manual"));
  for (int i = 0; i < _entries.size(); ++i) {
    // _buildSidebar appends nothing but Pressable objects, which this cast relies on.
    auto *entry = static_cast<Pressable *>(_entries.at(i));
    const bool selected = i == _selected;
    entry->fill = selected ? QColor(0x33, 0x3D, 0x52) : QColor(Qt::transparent);
    static_cast<Icon *>(entry->findChild<QWidget *>(QStringLiteral("icon")))
        ->set(sections().at(i).icon, selected ? kBlue : kGrey);
    auto *title = entry->findChild<QLabel *>(QStringLiteral("title"));
    title->setText(sections().at(i).title.in(zh));
    title->setFont(ui_widgets::uiFont(13, selected ? 500 : 400));
    QPalette p = title->palette();
    p.setColor(QPalette::WindowText, selected ? QColor(Qt::white) : kGrey);
    title->setPalette(p);
    // fill is a plain member, so setting it does not repaint the entry; this asks for it.
    entry->update();
  }
  _videoArea->setVisible(zh);
  if (_selected >= 0 && _selected < SectionCount) {
    static_cast<Icon *>(_contentIcon)->set(sections().at(_selected).icon, kBlue);
    _contentTitle->setText(sections().at(_selected).title.in(zh));
  } else {
    // An index outside the sections highlights no entry and leaves the title empty.
    _contentTitle->clear();
  }
  _buildSectionContent(_selected);
}

void LabelEditorUserManual::_buildSectionContent(int index) {
  // Hidden at once, the old blocks no longer take room in the layout. Deletion waits for the event
  // loop because the click that led here may come from a chip or link inside one of them, whose
  // handler is still running.
  for (QWidget *old : std::as_const(_blocks)) {
    old->hide();
    old->deleteLater();
  }
  _blocks.clear();
  for (const Block &b : user_manual_content::buildSectionContent(index)) {
    QWidget *widget = _block(b);
    setKind(widget, b.kind);
    _columnLayout->addWidget(widget);
    _blocks.append(widget);
  }
}

// Builds the widget for one block in the current language. The margins between blocks belong to
// the widgets themselves, since the column's spacing is 0; a Gap block adds further space where
// the content asks for it.
QWidget *LabelEditorUserManual::_block(const Block &b) {
  switch (b.kind) {
    case BlockKind::Paragraph:
      return _paragraph(b.text);
    case BlockKind::SubTitle:
      return _sectionSubTitle(b.text);
    case BlockKind::Bullets:
      return _bulletList(b.items);
    case BlockKind::TipBox:
      return _tipBox(b.text);
    case BlockKind::LinkBullet:
      return _sectionLinkBullet(b);
    case BlockKind::LinkChip:
      return _sectionLinkChip(b.target, _column);
    case BlockKind::Related:
      return _relatedSections(b.sections);
    case BlockKind::ShortcutTable:
      return _shortcutTable(b.rows);
    case BlockKind::Gap: {
      auto *gap = new QWidget(_column);
      gap->setFixedHeight(b.gap);
      return gap;
    }
  }
  // Reached for a kind that no case handles. An empty widget keeps the result non-null, which
  // _buildSectionContent needs as it tags and adds the widget without a test.
  return new QWidget(_column);
}

QWidget *LabelEditorUserManual::_paragraph(const Text &text) {
  auto *box = new QWidget(_column);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 8);
  // Line height 1.7 through the rich-text engine.
  QLabel *body = label({}, ui_widgets::uiFont(13), kBody, box);
  body->setWordWrap(true);
  body->setTextFormat(Qt::RichText);
  // Rich text serves the line height alone, so the content is escaped first; a "<" in it is shown
  // and not read as a tag.
  body->setText(QStringLiteral("<p style=\"line-height:170%\">") + text.in(chinese()).toHtmlEscaped() +
                QStringLiteral("</p>"));
  body->setObjectName(QStringLiteral("text"));
  // The label's own text now holds markup, so the readable text is kept beside it. The other text
  // blocks set the same property, which gives one way to read them all.
  body->setProperty("plainText", text.in(chinese()));
  column->addWidget(body);
  return box;
}

QWidget *LabelEditorUserManual::_sectionSubTitle(const Text &text) {
  auto *box = new QWidget(_column);
  auto *column = new QVBoxLayout(box);
  // The larger space above sets the heading apart from the block before it and ties it to the one
  // that follows.
  column->setContentsMargins(0, 20, 0, 8);
  QLabel *heading = wrappedLabel(text.in(chinese()), ui_widgets::uiFont(15, 600), kBlue, box);
  heading->setObjectName(QStringLiteral("text"));
  heading->setProperty("plainText", text.in(chinese()));
  column->addWidget(heading);
  return box;
}

namespace {

// One bullet entry: a small filled grey circle, then the text wrapping under itself.
QWidget *bulletEntry(QLabel *body, QWidget *parent) {
  auto *entry = new QWidget(parent);
  auto *row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto *dotBox = new QWidget(entry);
  // The circle covers 7 to 13 of this height of 20, its middle. With the box aligned to the top,
  // the dot stays beside the first line however far the text wraps.
  dotBox->setFixedSize(6, 20);
  dotBox->setObjectName(QStringLiteral("dot"));
  class Dot : public QWidget {
   public:
    using QWidget::QWidget;

   protected:
    void paintEvent(QPaintEvent *) override {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(kGrey);
      painter.drawEllipse(QRectF(0, 7, 6, 6));
    }
  };
  auto *dot = new Dot(dotBox);
  dot->setGeometry(0, 0, 6, 20);
  row->addWidget(dotBox, 0, Qt::AlignTop);
  // Both callers create the label without a parent, so this is where it gets an owner.
  body->setParent(entry);
  row->addWidget(body, 1);
  return entry;
}

}  // namespace

QWidget *LabelEditorUserManual::_bulletList(const QList<Text> &items) {
  auto *box = new QWidget(_column);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(12, 0, 0, 8);
  column->setSpacing(6);
  for (const Text &item : items) {
    QLabel *body = wrappedLabel(item.in(chinese()), ui_widgets::uiFont(13), kBody, nullptr);
    body->setObjectName(QStringLiteral("text"));
    body->setProperty("plainText", item.in(chinese()));
    column->addWidget(bulletEntry(body, box));
  }
  return box;
}

QWidget *LabelEditorUserManual::_tipBox(const Text &text) {
  // The outer widget carries the gap of 12 below. Pressable paints its whole rectangle, so a
  // margin inside the box would be coloured too.
  auto *outer = new QWidget(_column);
  auto *outerColumn = new QVBoxLayout(outer);
  outerColumn->setContentsMargins(0, 0, 0, 12);
  auto *box = new Pressable({}, outer);
  box->setCursor(Qt::ArrowCursor);
  box->fill = QColor(0x1C, 0x2A, 0x40);
  box->border = QColor(0x3E, 0x55, 0x73);
  auto *row = new QHBoxLayout(box);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(8);
  row->addWidget(
      new Icon(QStringLiteral("assets/label_editor/manual/info.svg"), QColor(0x8C, 0xC4, 0xFF), 16, box), 0,
      Qt::AlignTop);
  QLabel *body = wrappedLabel(text.in(chinese()), ui_widgets::uiFont(12), QColor(0xA8, 0xD1, 0xFF), box);
  body->setObjectName(QStringLiteral("text"));
  body->setProperty("plainText", text.in(chinese()));
  row->addWidget(body, 1);
  outerColumn->addWidget(box);
  return outer;
}

// Makes one bullet whose middle part is a link to another section. The link's words come from
// linkText for the target, so the block itself holds just the target and the text around it.
QWidget *LabelEditorUserManual::_sectionLinkBullet(const Block &b) {
  const bool zh = chinese();
  const QString prefix = b.prefix.in(zh);
  const QString link = linkText(b.target).in(zh);
  const QString suffix = b.suffix.in(zh);
  QLabel *body = label({}, ui_widgets::uiFont(13), kBody, nullptr);
  body->setWordWrap(true);
  body->setTextFormat(Qt::RichText);
  // The three parts are escaped one by one, which leaves the anchor as the sole markup. For target
  // 3 the anchor has the href section:3 and the colour #4c9aff.
  QString html =
      prefix.toHtmlEscaped() +
      QStringLiteral("<a href=\"section:%1\" style=\"color:%2;\">").arg(b.target).arg(kBlue.name()) +
      link.toHtmlEscaped() + QStringLiteral("</a>");
  if (!suffix.isEmpty())
    html += suffix.toHtmlEscaped();
  body->setText(html);
  // With this flag alone the text cannot be selected and the link takes no keyboard focus.
  body->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  body->setObjectName(QStringLiteral("text"));
  body->setProperty("plainText", prefix + link + suffix);
  body->setProperty("linkText", link);
  // Copied because the handler runs after this call, when the block behind b may be gone. The
  // handler uses this number and does not parse the href that the signal passes.
  const int target = b.target;
  connect(body, &QLabel::linkActivated, this, [this, target](const QString &) { _selectSection(target); });
  auto *box = new QWidget(_column);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(12, 0, 0, 8);
  column->addWidget(bulletEntry(body, box));
  return box;
}

// Used in two places: as a block of its own under _column, and inside the flow of related
// sections, hence the parent argument.
QWidget *LabelEditorUserManual::_sectionLinkChip(int section, QWidget *parent) {
  auto *chip = new Pressable([this, section] { _selectSection(section); }, parent);
  chip->border = QColor(0x3E, 0x55, 0x73);
  chip->fill = QColor(0x22, 0x2C, 0x3C);
  chip->setProperty("section", section);
  auto *row = new QHBoxLayout(chip);
  row->setContentsMargins(10, 5, 10, 5);
  row->setSpacing(6);
  // A number outside the sections gives a chip without icon or title, and the list is not read out
  // of range.
  if (section >= 0 && section < SectionCount) {
    row->addWidget(new Icon(sections().at(section).icon, kBlue, 14, chip));
    QLabel *title =
        label(sections().at(section).title.in(chinese()), ui_widgets::uiFont(12, 500), kBlue, chip);
    title->setObjectName(QStringLiteral("text"));
    title->setProperty("plainText", title->text());
    row->addWidget(title);
  }
  // Taken after icon and title are in the layout, since the hint depends on them. The fixed size
  // also stops the content column from stretching a chip that stands alone to the full width.
  chip->setFixedSize(chip->sizeHint());
  return chip;
}

QWidget *LabelEditorUserManual::_relatedSections(const QList<int> &list) {
  auto *outer = new QWidget(_column);
  auto *outerColumn = new QVBoxLayout(outer);
  // The space of 24 above lies outside the painted box, which is why the box sits in a wrapper.
  outerColumn->setContentsMargins(0, 24, 0, 0);
  auto *box = new Pressable({}, outer);
  box->setCursor(Qt::ArrowCursor);
  box->border = kLine;
  box->fill = QColor(0x2A, 0x2C, 0x32);
  auto *column = new QVBoxLayout(box);
  column->setContentsMargins(14, 12, 14, 14);
  column->setSpacing(10);
  QLabel *caption = label(chinese() ? QStringLiteral("相关章节") : QStringLiteral("Related Sections"),
                          ui_widgets::uiFont(13, 600), Qt::white, box);
  caption->setObjectName(QStringLiteral("caption"));
  column->addWidget(caption);
  auto *flow = new ChipFlow(box);
  for (int section : list) {
    // ChipFlow lays out its own children, so having it as the parent is all that adds the chip.
    QWidget *chip = _sectionLinkChip(section, flow);
    // _buildSectionContent tags the outer block, so the chips inside it get their kind here.
    setKind(chip, BlockKind::LinkChip);
  }
  // Marks the flow's height as depending on its width, so the box can grow when a narrow pane
  // wraps the chips onto more lines.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  flow->setSizePolicy(policy);
  column->addWidget(flow);
  outerColumn->addWidget(box);
  return outer;
}

QWidget *LabelEditorUserManual::_shortcutTable(const QList<ShortcutRow> &rows) {
  auto *table = new Pressable({}, _column);
  table->setCursor(Qt::ArrowCursor);
  table->border = kLine;
  table->radius = 8;
  auto *column = new QVBoxLayout(table);
  // Children paint over their parent; without this margin the rows would cover the table's
  // outline.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  const bool zh = chinese();
  for (int i = 0; i < rows.size(); ++i) {
    auto *row = new Pressable({}, table);
    row->setCursor(Qt::ArrowCursor);
    // Square corners let the rows meet without notches; the default radius of 6 would leave some
    // between the shades.
    row->radius = 0;
    // Alternating shades, the darker first.
    row->fill = i % 2 == 0 ? QColor(0x1E, 0x1F, 0x24) : QColor(0x2A, 0x2C, 0x32);
    row->setObjectName(QStringLiteral("shortcutRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(0);
    auto *keyColumn = new QWidget(row);
    // The fixed width starts the descriptions of all rows at the same x, whatever the length of
    // the keys.
    keyColumn->setFixedWidth(KeyColumnWidth);
    auto *keyRow = new QHBoxLayout(keyColumn);
    keyRow->setContentsMargins(0, 0, 0, 0);
    auto *chip = new Pressable({}, keyColumn);
    chip->setCursor(Qt::ArrowCursor);
    chip->fill = QColor(0x14, 0x15, 0x19);
    chip->border = kLine;
    chip->radius = 4;
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(8, 3, 8, 3);
    QLabel *key = label(rows.at(i).keys, keyFont(), QColor(0xE6, 0xE8, 0xEC), chip);
    key->setObjectName(QStringLiteral("key"));
    chipRow->addWidget(key);
    keyRow->addWidget(chip);
    // Takes the rest of the key column, so the chip stays as narrow as its text.
    keyRow->addStretch(1);
    line->addWidget(keyColumn);
    // The description is chosen by language, while the key text above is the same for both.
    QLabel *description = wrappedLabel(rows.at(i).description.in(zh), ui_widgets::uiFont(13), kBody, row);
    description->setObjectName(QStringLiteral("description"));
    line->addWidget(description, 1);
    column->addWidget(row);
  }
  return table;
}

void LabelEditorUserManual::_openIntroVideo() {
  try {
    // The argument true gives the video Slot::Second, which must match showOverlay1. On closing,
    // hideFromSlot compares the video with entry1 and hides that slot, so the manual below stays
    // open.
    overlayControllers().showOverlay1(std::make_unique<LabelEditorIntroVideo>(overlayControllers(), true));
  } catch (const std::exception &e) {
    // An exception from building or showing the video is logged and goes no further.
    sdk_func::error(QStringLiteral("[LabelEditorUserManual] 打开视频教程失败"), QString::fromUtf8(e.what()));
  }
}

namespace user_manual {

// The controllers take ownership through showOverlay and are also passed to the manual, which
// needs them to leave its slot on closing and to open the video. The manual's constructor chooses
// Slot::First, which must match the slot filled here.
void open(shell::OverlayControllers &iconRowSlots) {
  iconRowSlots.showOverlay(std::make_unique<LabelEditorUserManual>(iconRowSlots));
}

}  // namespace user_manual

#include "mobile_label_editor_pages/panels/panel_content_frame.h"

#include <QApplication>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The offset the user chose for one scroll bar; a clamp by a shorter content is undone
// when the content grows again.
class ScrollAnchor : public QObject {
 public:
  explicit ScrollAnchor(QScrollBar *bar) : QObject(bar), _bar(bar), _intended(bar->value()) {
    setObjectName(QStringLiteral("panelScrollAnchor"));
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
      if (!_restoring) {
        _intended = value;
      }
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this](int min, int max) { restore(min, max); });
  }
  static ScrollAnchor *of(QScrollArea *scroll) {
    QScrollBar *bar = scroll->verticalScrollBar();
    auto *anchor =
        bar->findChild<ScrollAnchor *>(QStringLiteral("panelScrollAnchor"), Qt::FindDirectChildrenOnly);
    return anchor ? anchor : new ScrollAnchor(bar);
  }
  int intended() const { return _intended; }
  void setIntended(int value) {
    _intended = value;
    restore(_bar->minimum(), _bar->maximum());
  }

 private:
  void restore(int min, int max) {
    _restoring = true;
    _bar->setValue(std::clamp(_intended, min, max));
    _restoring = false;
  }

  QScrollBar *_bar;
  int _intended;
  bool _restoring = false;
};

// The scroll areas of a content, the content itself first when it is one.
QList<QScrollArea *> scrollAreasOf(QWidget *content) {
  QList<QScrollArea *> areas;
  if (auto *self = qobject_cast<QScrollArea *>(content)) {
    areas.append(self);
  }
  areas.append(content->findChildren<QScrollArea *>());
  return areas;
}

}  // namespace

namespace panel_content_frame {

void anchorScroll(QScrollArea *scroll) {
  if (scroll) {
    ScrollAnchor::of(scroll);
  }
}

void keepView(QWidget *old, QWidget *fresh) {
  if (!old || !fresh) {
    return;
  }
  const QList<QScrollArea *> before = scrollAreasOf(old);
  QList<QScrollArea *> unnamedBefore;
  for (QScrollArea *area : before) {
    if (area->objectName().isEmpty()) {
      unnamedBefore.append(area);
    }
  }
  int unnamedIndex = 0;
  for (QScrollArea *area : scrollAreasOf(fresh)) {
    QScrollArea *match = nullptr;
    if (area->objectName().isEmpty()) {
      match = unnamedIndex < unnamedBefore.size() ? unnamedBefore[unnamedIndex] : nullptr;
      ++unnamedIndex;
    } else {
      const auto found = std::find_if(before.begin(), before.end(), [area](QScrollArea *candidate) {
        return candidate->objectName() == area->objectName();
      });
      match = found != before.end() ? *found : nullptr;
    }
    if (match) {
      ScrollAnchor::of(area)->setIntended(ScrollAnchor::of(match)->intended());
    }
  }
  QWidget *focused = QApplication::focusWidget();
  if (focused && old->isAncestorOf(focused) && !focused->objectName().isEmpty()) {
    if (auto *same = fresh->findChild<QWidget *>(focused->objectName())) {
      // The fresh content is shown on the next turn, and a hidden widget takes no focus.
      QMetaObject::invokeMethod(
          same, [same] { same->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    }
  }
  // Hiding a content that holds the focus sends the focus on to the next control, and
  // the scroll area around it scrolls that control into view: the panel would jump
  // under the finger. The panel that stays holds the focus meanwhile.
  if (focused && (focused == old || old->isAncestorOf(focused)) && old->parentWidget()) {
    old->parentWidget()->setFocus(Qt::OtherFocusReason);
  }
}

QToolButton *addButton(const QString &objectName, int side, const QString &look, int radius, int fontPx) {
  auto *add = new QToolButton;
  add->setObjectName(objectName);
  add->setText(QStringLiteral("+"));
  add->setFocusPolicy(Qt::NoFocus);
  add->setCursor(Qt::PointingHandCursor);
  add->setFixedSize(side, side);
  add->setStyleSheet(QStringLiteral("QToolButton { color: white; %1 border-radius: %2px; font-size: %3px; }")
                         .arg(look)
                         .arg(radius)
                         .arg(fontPx));
  return add;
}

QWidget *headerDivider(int height, const QString &objectName) {
  auto *divider = new QWidget;
  divider->setObjectName(objectName);
  divider->setFixedSize(1, height);
  divider->setStyleSheet(QStringLiteral("background: #48484A;"));
  return divider;
}

void makeTouchScroll(QScrollArea *scroll) {
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  anchorScroll(scroll);
}

QScrollArea *scrollBody(const QString &objectName, QWidget *body) {
  auto *scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  makeTouchScroll(scroll);
  scroll->setWidget(body);
  return scroll;
}

void replaceContent(QWidget *panel, QPointer<QWidget> &current, QWidget *content) {
  keepView(current, content);
  if (current) {
    panel->layout()->removeWidget(current);
    current->hide();
    current->deleteLater();
  }
  current = content;
  static_cast<QVBoxLayout *>(panel->layout())->insertWidget(0, content);
}

}  // namespace panel_content_frame

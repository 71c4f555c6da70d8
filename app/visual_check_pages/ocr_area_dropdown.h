#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace ocr_area_dialog {

// One entry of a box card's menu; accent entries are drawn blue.
struct DropdownEntry {
  QString label;
  bool accent = false;
  std::function<void()> onSelected;
};

// The menu trigger of a box card: a 32-high box with its label and the arrow at its
// right. Pressing it opens the menu 36 below it, as wide as it; the entries are
// built when the menu opens.
class DropdownTrigger : public QWidget {
  Q_OBJECT

 public:
  DropdownTrigger(QString label, bool highlighted, std::function<QList<DropdownEntry>()> itemsBuilder,
                  QWidget *parent = nullptr);
  static constexpr int Height = 32;
  static constexpr int MenuGap = 36;
  static constexpr int EntryHeight = 30;

  const QString &label() const { return _label; }
  bool highlighted() const { return _highlighted; }
  QList<DropdownEntry> entries() const { return _itemsBuilder(); }
  // Opens the menu; the popup shown (for tests and screenshots).
  QFrame *openMenu();
  QFrame *menu() const { return _menu; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  QString _label;
  bool _highlighted;
  std::function<QList<DropdownEntry>()> _itemsBuilder;
  QPointer<QFrame> _menu;
};

}  // namespace ocr_area_dialog

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace settings_pages {

// The pin-level table of the applicator card: a header ("pole", current level,
// active level), then per pin "#" + pin, the name of its current level and a
// drop-down of the level names with its active level chosen. Rows of odd pins are
// lighter; a last row of an odd pin rounds the table's lower corners.
class TableWidget : public QWidget {
  Q_OBJECT

 public:
  // A choice (index, level name, pin as text); an opening reports the current index
  // with the text "modified".
  using OnChanged = std::function<void(int, const QString &, const QString &)>;
  struct Params {
    bool highlight = false;
    QList<int> pins;
    QStringList levels;
    QHash<QString, int> currentLevels;  // by pin as text
    QHash<QString, int> activeLevels;   // by pin as text; a pin may lack one
    OnChanged onChanged;
  };

  static constexpr int RowHeight = 40;
  static constexpr int TableWidth = 360;
  static constexpr int CornerRadius = 8;

  explicit TableWidget(Params params, QWidget *parent = nullptr);

  // Whether the table's lower corners are rounded (its last pin is odd).
  bool roundsLowerCorners() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  Params _params;
};

}  // namespace settings_pages

#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace cloud_pages {

// The label-over-field element of the account screens: in a column of the given width,
// the label on one line followed by ":" (cut with an ellipsis when too long), 5 below
// it the child, and gap below the child.
class LabeledField : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 318;

  LabeledField(const QString &label, QWidget *child, int gap = 15, int width = kWidth,
               QWidget *parent = nullptr);

  // Every run of white space becomes one blank, and the ends are trimmed, so a
  // translation with a line break still fits on one line.
  static QString normalizeLabel(const QString &label);

  // The label as shown (elided to the width).
  QString shownLabel() const;
  QWidget *child() const { return _child; }

 private:
  QLabel *_label;
  QWidget *_child;
};

}  // namespace cloud_pages

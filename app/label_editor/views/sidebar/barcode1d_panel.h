#pragma once

#include "label_editor/elements/label_widget_type.h"
#include "label_editor/views/sidebar/barcode1d_section_builder.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class Barcode1DController;
class CoalescedRefresh;
class QVBoxLayout;
class WidgetSpecificController;

// A linear code's own settings under "Additional Parameters": its symbology's section.
// It holds nothing of its own: at every notification of the code it builds its controls
// anew from the code's fields (after the open list closes, while one is open), so a
// control whose condition changed comes or goes at once.
class Barcode1DPanel : public QWidget {
  Q_OBJECT

 public:
  explicit Barcode1DPanel(Barcode1DController *code, QWidget *parent = nullptr);
  ~Barcode1DPanel() override;

  // The controls in their order, and one by name (null when not shown).
  const std::vector<Barcode1DSectionRow> &rows() const { return _rows; }
  QStringList rowNames() const;
  QWidget *row(const QString &name) const;
  template <typename T>
  T *rowAs(const QString &name) const {
    return qobject_cast<T *>(row(name));
  }

  void refresh();

  // The panel of any of the twelve linear kinds: the shared frame with this section,
  // the text details and the data area.
  static QWidget *buildPanel(WidgetSpecificController &element, QWidget *parent);
  // The kinds whose panel this is.
  static const std::vector<LabelWidgetType> &kinds();

 private:
  void rebuild();

  QPointer<Barcode1DController> _code;
  QVBoxLayout *_column = nullptr;
  std::vector<Barcode1DSectionRow> _rows;
  CoalescedRefresh *_refresh = nullptr;
};

#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QPlainTextEdit;
class SerialDataLinkInformation;

namespace ui_widgets {
class TextModel;
}

// The start value of a serial link: a 510 x 65 multi-line field after a 15 margin on
// the link's own start-value text, bound once when made. Every edit hands the whole
// text to the link.
class DataEnterArea : public QWidget {
  Q_OBJECT

 public:
  explicit DataEnterArea(std::shared_ptr<SerialDataLinkInformation> serialLink, QWidget *parent = nullptr);

  static constexpr int Width = 510;
  static constexpr int Height = 65;
  static constexpr int Margin = 15;

  QPlainTextEdit *editor() const { return _editor; }
  SerialDataLinkInformation *linkInformation() const { return _link.lock().get(); }

 private:
  std::weak_ptr<SerialDataLinkInformation> _link;
  QPointer<ui_widgets::TextModel> _dataAreaController;
  QPlainTextEdit *_editor = nullptr;
};

#pragma once

#include <QPointer>
#include <QWidget>

class MobileLabelContentEditorController;

// The editing page of one editor route: it starts its controller when it is built and,
// when the route goes, closes it and removes it from the service locator. It shows
// nothing of the label yet.
class MobileLabelContentEditorPage : public QWidget {
  Q_OBJECT

 public:
  explicit MobileLabelContentEditorPage(MobileLabelContentEditorController &controller,
                                        QWidget *parent = nullptr);
  ~MobileLabelContentEditorPage() override;

  // The controller, none once it is gone.
  MobileLabelContentEditorController *controller() const { return _alive ? _controller : nullptr; }

 private:
  MobileLabelContentEditorController *_controller;
  QPointer<QObject> _alive;
};

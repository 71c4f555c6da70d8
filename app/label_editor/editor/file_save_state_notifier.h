#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The save-state text of the current document ("Changes Saved", "Changes Not Saved",
// "Saving..." and the like); none shows nothing.
class FileSaveStateNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const std::optional<QString> &stateText() const { return _stateText; }
  // Stores the text (none clears it) and notifies.
  void set(const std::optional<QString> &text) {
    _stateText = text;
    emit changed();
  }

 signals:
  void changed();

 private:
  std::optional<QString> _stateText;
};

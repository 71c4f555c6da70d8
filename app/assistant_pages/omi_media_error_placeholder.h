#pragma once

#include "assistant/omi_media_error.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// What a picture or video box shows when its media failed: the type's text and, with
// a retry action, a tappable "Tap to retry" row in the accent colour.
class OmiMediaErrorPlaceholder : public QWidget {
  Q_OBJECT

 public:
  // textColor: the colour of the text (the surrounding one when none); the accent is it
  // at 90 %, or a light blue without one.
  OmiMediaErrorPlaceholder(OmiMediaErrorType type, bool isVideo, std::function<void()> onRetry,
                           std::optional<QColor> textColor = std::nullopt, QWidget *parent = nullptr);

  OmiMediaErrorType type() const { return _type; }
  QString text() const;
  // The retry row, null without a retry action.
  QWidget *retryRow() const { return _retryRow; }
  QColor accentColor() const { return _accent; }

 private:
  OmiMediaErrorType _type;
  QLabel *_text = nullptr;
  QWidget *_retryRow = nullptr;
  QColor _accent;
};

#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class MobileDataImportDialog;
class QLabel;
class LineCutLabel;
class QRadioButton;

// What the user chose in the clipboard dialog: bind the lines as batch data (the first
// choice) or make one text per line.
struct MobileClipboardImportChoice {
  bool createTexts = false;
};

namespace mobile_clipboard_import_dialog {
constexpr int kPreviewLines = 20;
// The clipboard dialog over the pasted lines; the choice between binding and creating
// texts only with allowCreateTexts.
std::unique_ptr<MobileDataImportDialog> make(const QStringList &lines, bool allowCreateTexts,
                                             std::shared_ptr<MobileClipboardImportChoice> choice);
}  // namespace mobile_clipboard_import_dialog

// The clipboard dialog's content: the two choices (or the binding's name alone), a framed
// preview of the first 20 lines, and a note of how many more follow.
class MobileClipboardImportContent : public QWidget {
  Q_OBJECT

 public:
  MobileClipboardImportContent(const QStringList &lines, bool allowCreateTexts,
                               std::shared_ptr<MobileClipboardImportChoice> choice,
                               QWidget *parent = nullptr);

  QRadioButton *batchChoice() const { return _batch; }
  QRadioButton *createTextsChoice() const { return _create; }
  // The binding's name shown instead of the choices.
  QLabel *modeText() const { return _modeText; }
  QStringList previewLines() const;
  QLabel *moreRowsNote() const { return _more; }

 private:
  std::shared_ptr<MobileClipboardImportChoice> _choice;
  QRadioButton *_batch = nullptr;
  QRadioButton *_create = nullptr;
  QLabel *_modeText = nullptr;
  QList<LineCutLabel *> _preview;
  QLabel *_more = nullptr;
};

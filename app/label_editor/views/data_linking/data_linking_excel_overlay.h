#pragma once

#include <QPointer>
#include <QWidget>

class DataLinker;
class ExcelDataPreview;
class LinkerExcelFileWidget;

// The spreadsheet panel of the data-link dialogs: "Linked File: ", the file row and the
// data preview of the dialog's current link (read when the panel is made).
class ExcelDataType : public QWidget {
  Q_OBJECT

 public:
  explicit ExcelDataType(DataLinker &dataLinker, QWidget *parent = nullptr);

  LinkerExcelFileWidget *fileRow() const { return _fileRow; }
  ExcelDataPreview *preview() const { return _preview; }

 private:
  LinkerExcelFileWidget *_fileRow = nullptr;
  ExcelDataPreview *_preview = nullptr;
};

#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class DataLinker;
class DataPipelineService;
class ImageProcessingService;
class LabelEditorController;
class LabelSettingsManager;
class PrintAndPreviewController;
class PrintCommandService;
class PrinterProfile;
class PrintTransportService;
class QWidget;
class TabManager;
class UndoRedoController;
class WidgetManager;
class BarcodeGenerationService;
namespace label_editor {
class FilesController;
}

// What the editor page provides to every screen below it: the editor with its
// managers, the stateless services, one print transport of its own and the printer's
// profile. Screens find it with of() when they first need it.
class EditorScope : public QObject {
  Q_OBJECT

 public:
  // Owned by the page widget it is made for.
  EditorScope(LabelEditorController *editor, QWidget *page);
  ~EditorScope() override;

  // The scope of the nearest page among the widget and its parents; none outside one.
  static EditorScope *of(const QWidget *widget);

  LabelEditorController *editor() const { return _editor; }
  WidgetManager *widgetManager() const;
  LabelSettingsManager *settingsManager() const;
  TabManager *tabManager() const;
  DataLinker *dataLinker() const;
  PrintAndPreviewController *printAndPreview() const;
  UndoRedoController *undoRedoController() const;
  label_editor::FilesController *computerFiles() const;
  const PrinterProfile &printerProfile() const;

  // One constant instance each for the program.
  static const ImageProcessingService &imageProcessingService();
  static const DataPipelineService &dataPipelineService();
  static const BarcodeGenerationService &barcodeGenerationService();
  static const PrintCommandService &printCommandService();
  // This page's own transport, made when first asked for.
  PrintTransportService &printTransportService();

 private:
  QPointer<LabelEditorController> _editor;
  std::unique_ptr<PrintTransportService> _printTransport;
};

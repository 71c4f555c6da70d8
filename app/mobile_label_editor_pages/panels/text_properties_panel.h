#pragma once

#include "mobile_label_editor_pages/panels/queued_rebuild.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class MobileLabelContentEditorController;
class MobileShape;
class MobileFontImportButton;
class QVBoxLayout;
class TextDataConfigPanel;
struct MobileLegacyTextLayer;

// What the text panel shows; refreshed from the document on every build, except the tab.
struct TextPropertiesPanelState {
  int selectedTab = 0;  // 0 data, 1 fonts
  int selectedFontIndex = 0;
  int alignIndex = 1;  // 0 left, 1 centre, 2 right, 3 justify
  bool isBold = false;
  bool isItalic = false;
  bool isUnderline = false;
  bool isOverline = false;
  bool isStrikethrough = false;
  int colorSchemeIndex = 0;  // 0 black on white, 1 white on black
};

// The text tool's bottom panel. Font, colour scheme, size, alignment, styles and mirror
// write the editor's current text style and, when a text is selected, that text too;
// spacing, aspect, multi-line, sideways, arc and expand-from-centre act only on a
// selected text. The rows are built again after each change, from the document.
class TextPropertiesPanel : public QWidget {
  Q_OBJECT

 public:
  static const QStringList &letterSpacingOptions();
  static const QStringList &lineSpacingOptions();
  static const QStringList &aspectRatioOptions();
  // The entry a value shows: its one-decimal text in the list, else the fallback.
  static int optionIndexFor(const QStringList &options, double value, int fallback);

  explicit TextPropertiesPanel(QWidget *parent = nullptr);

  const TextPropertiesPanelState &state() const { return _state; }
  QStringList fontFamilies() const;
  // The font entry shown: the family in use, else the remembered index clamped.
  int shownFontIndex() const;

  // The rows' actions, as a tap or a choice runs them.
  void selectTab(int tab);
  void addText();
  void chooseFont(int index);
  void chooseColorScheme(int index);
  void enterFontSize(double shown);
  void chooseLetterSpacing(int index);
  void chooseLineSpacing(int index);
  void chooseAspectRatio(int index);
  void tapAlign(int index);
  void tapStyle(int index);  // bold, italic, underline, overline, strikethrough
  void tapMirror(bool horizontal);
  void tapMultiLine();
  void tapSideways();
  void tapArc();
  void tapExpandFromCenter();
  // The import button's end: the rows again, with the fonts just listed.
  void fontsImported();

  // Builds the rows again from the document now.
  void rebuild();
  // The font panel's row, by its caption key, or null when it is not shown.
  QWidget *row(const QString &captionKey) const;
  QWidget *content() const { return _content; }
  TextDataConfigPanel *dataPanel() const { return _dataPanel; }
  MobileFontImportButton *importButton() const { return _importButton; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  const MobileShape *selectedText() const;
  // The current text style: what the panel shows with no text selected.
  const MobileLegacyTextLayer &currentStyle() const;
  void refreshState();
  void remeasure();
  void refreshLegacyLayer();
  void scheduleRebuild();
  QWidget *buildHeader();
  QWidget *buildFontPanel();
  void addRow(QVBoxLayout *column, const QString &captionKey, QWidget *control, bool colon = true);
  void addArcRows(QVBoxLayout *column);

  TextPropertiesPanelState _state;
  QPointer<MobileLabelContentEditorController> _controller;
  QPointer<QWidget> _content;
  QPointer<TextDataConfigPanel> _dataPanel;
  QPointer<MobileFontImportButton> _importButton;
  // The selected text when the rows were built.
  std::weak_ptr<const MobileShape> _builtText;
  QueuedRebuild _rebuild;
};

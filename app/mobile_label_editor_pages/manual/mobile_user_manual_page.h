#pragma once

// The phone editor's user manual: the list of its nine sections, and the page of one.

#include "mobile_label_editor_pages/manual/manual_markup.h"

#include <QWidget>

#include <vector>

class QAbstractButton;

// A section's elements one below the other.
class ManualSectionContent : public QWidget {
  Q_OBJECT

 public:
  explicit ManualSectionContent(const std::vector<ManualElement> &elements, QWidget *parent = nullptr);
  const std::vector<ManualElement> &elements() const { return _elements; }

 private:
  std::vector<ManualElement> _elements;
};

class MobileUserManualPage : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kSectionRoute = QStringLiteral("/labelEditorManualSection");

  explicit MobileUserManualPage(QWidget *parent = nullptr);
  // The section tiles in table order.
  QList<QAbstractButton *> tiles() const { return _tiles; }
  // Pushes the section's page on the phone shell.
  void openSection(int sectionIndex);

 private:
  QList<QAbstractButton *> _tiles;
};

class MobileManualSectionPage : public QWidget {
  Q_OBJECT

 public:
  explicit MobileManualSectionPage(int sectionIndex, QWidget *parent = nullptr);
  int sectionIndex() const { return _sectionIndex; }
  ManualSectionContent *content() const { return _content; }

  // The section's content; without elements for an index outside 0..8.
  static ManualSectionContent *buildContent(int sectionIndex);
  static ManualSectionContent *buildStructuredContent(const QString &markup);

 private:
  int _sectionIndex;
  ManualSectionContent *_content = nullptr;
};

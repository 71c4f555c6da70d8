#pragma once

// "My Labels": the phone's list of label drafts, newest first, with a search by name,
// size chips and the new-label button. A tap opens a draft: the setup page for one that
// never reached the content editor and holds nothing, else the content editor.

#include "mobile_label_editor/drafts/label_draft_filter.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class InMemoryLabelDraftStore;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class MobileLabelDraftListPage : public QWidget {
  Q_OBJECT

 public:
  // Where the page goes: the setup page for a new or untouched draft, or the content
  // editor for the current draft; the phone shell's routes unless a test sets others.
  struct Navigation {
    std::function<void(QWidget *list)> openSetupPage;
    std::function<void(QWidget *list)> openContentEditor;
  };
  static void setNavigation(Navigation navigation);

  explicit MobileLabelDraftListPage(QWidget *parent = nullptr);

  // "Just now", "@count min ago", "@count hr ago", "@count day(s) ago", else the date.
  static QString formatTime(qint64 updatedAtUs);
  // The size of a draft or a chip in the display unit, or "Size not set".
  static QString sizeText(std::optional<double> width, std::optional<double> height);

  std::vector<LabelDraftRecord> visibleDrafts() const;
  void setQuery(const QString &query);
  void setSizeFilter(std::optional<LabelDraftSizeFilter> filter);
  void createNewDraft();
  void openDraft(const QString &id);

  QLineEdit *searchField() const { return _search; }

 private:
  void rebuild();

  InMemoryLabelDraftStore *_store = nullptr;
  QString _query;
  std::optional<LabelDraftSizeFilter> _sizeFilter;
  QLineEdit *_search = nullptr;
  QWidget *_chips = nullptr;
  QScrollArea *_chipScroll = nullptr;
  QWidget *_rows = nullptr;
  QVBoxLayout *_rowsLayout = nullptr;
  QLabel *_empty = nullptr;
  QLabel *_emptyHint = nullptr;
};

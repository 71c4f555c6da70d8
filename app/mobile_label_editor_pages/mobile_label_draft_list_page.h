#pragma once

// "My Labels": the phone's list of label drafts, newest first, with a search by name,
// size chips and the new-label button. A tap opens a draft: the setup page for one that
// never reached the content editor and holds nothing, else the content editor. A row's
// menu renames, duplicates or deletes it; selection mode duplicates or deletes several.

#include "mobile_label_editor/drafts/label_draft_filter.h"
#include "mobile_pages/phone_shell.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CompatModeBanner;
class CompatModeLink;
class InMemoryLabelDraftStore;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

class MobileLabelDraftListPage : public QWidget, public PhonePopGuard {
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

  // Selection mode.
  bool selectionMode() const { return _selectionMode; }
  const QList<QString> &selectedIds() const { return _selectedIds; }
  void enterSelection();
  void exitSelection();
  void toggleSelect(const QString &id);
  void toggleSelectAll();
  void batchDuplicate();
  QCoro::Task<> batchDelete();
  QCoro::Task<> confirmDelete(QString id);
  void showRenameDialog(const QString &id);

  // The back arrow and the system back: leaves selection mode, else closes the page,
  // after asking when a printer works in compatibility mode (and leaving that mode).
  QCoro::Task<> handleBackToHome();
  // The banner's exit: leaves compatibility mode under the entry guard, then closes.
  QCoro::Task<> handleExitCompatFromBanner();
  static inline const QString kExitCompatGuardKey = QStringLiteral("labelList.exitCompat");
  CompatModeBanner *compatBanner() const { return _banner; }
  bool busy() const { return _busy; }

  bool canPopNow() const override { return _closing; }
  void popRefused() override;

  QLineEdit *searchField() const { return _search; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void rebuild();
  void placeBottomControls();
  void rebuildAppBar(const std::vector<LabelDraftRecord> &visible);
  // A new query or size chip; in selection mode drops the selected drafts it hides.
  void applyFilterChange(const std::function<void()> &change);
  // Pops the list (and, to the home, every page under it but the tab's).
  enum class ClosingTo { pageBelow, home };
  void closePage(ClosingTo to = ClosingTo::pageBelow);
  void updateCompatBanner();
  QCoro::Task<> leaveCompatSandbox(std::shared_ptr<CompatModeLink> link);
  static QCoro::Task<> leaveFromBanner(MobileLabelDraftListPage *page, std::shared_ptr<CompatModeLink> link);
  QCoro::Task<bool> confirmLeavingCompat(const QString &titleKey);

  InMemoryLabelDraftStore *_store = nullptr;
  bool _selectionMode = false;
  bool _busy = false;
  bool _closing = false;
  QList<QString> _selectedIds;  // in the order chosen
  QString _query;
  std::optional<LabelDraftSizeFilter> _sizeFilter;
  std::shared_ptr<CompatModeLink> _compat;
  CompatModeBanner *_banner = nullptr;
  QToolButton *_leading = nullptr;
  QLabel *_title = nullptr;
  QToolButton *_action = nullptr;
  QLineEdit *_search = nullptr;
  QWidget *_chips = nullptr;
  QScrollArea *_chipScroll = nullptr;
  QScrollArea *_scroll = nullptr;
  QWidget *_rows = nullptr;
  QVBoxLayout *_rowsLayout = nullptr;
  QLabel *_emptyIcon = nullptr;
  QLabel *_empty = nullptr;
  QLabel *_emptyHint = nullptr;
  QWidget *_bottom = nullptr;
  QWidget *_newLabelBox = nullptr;
  QWidget *_batchBar = nullptr;
  QPushButton *_batchDuplicate = nullptr;
  QPushButton *_batchDelete = nullptr;
};

/*
 * Builds the rename dialog and carries its result to the draft store. The text field, its submit
 * callback and the confirm button share one string, and both ways of confirming end in
 * applyRename, which also closes the dialog.
 */
#include "mobile_label_editor_pages/draft_list/draft_rename_dialog.h"

#include "i18n/app_localization.h"
#include "mobile_label_editor/drafts/label_draft_store.h"
#include "mobile_pages/mobile_functional_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

void draft_rename_dialog::applyRename(const QString &id, const QString &text) {
  // Outer spaces are dropped first: "  Box 3 " is stored as "Box 3", while "   " becomes empty and
  // skips the rename.
  const QString trimmed = text.trimmed();
  if (!trimmed.isEmpty()) {
    InMemoryLabelDraftStore::instance().renameDraft(id, trimmed);
  }
  MobileFunctionalDialog::closeTopmost();
}

void draft_rename_dialog::show(const LabelDraftRecord &draft) {
  // The callbacks outlive this call, so they capture a copy of the id and not the reference to the
  // record.
  const QString id = draft.id;
  const QString initial =
      draft.name.trimmed().isEmpty() ? i18n::tr(QStringLiteral("mobileLabelEditorUnnamedLabel")) : draft.name;
  // The text follows every edit; the buttons read it when pressed.
  auto current = std::make_shared<QString>(initial);
  DialogTextField::Options options;
  options.maxLength = kMaxNameLength;
  // The first callback only records edits; the second one records the final text and renames at
  // once.
  DialogTextField *field = MobileFunctionalDialog::textField(
      initial, [current](const QString &text) { *current = text; },
      [id, current](const QString &text) {
        *current = text;
        applyRename(id, *current);
      },
      options);
  field->setObjectName(QStringLiteral("draftRenameField"));
  QPushButton *cancel = MobileFunctionalDialog::cancelButton([] { MobileFunctionalDialog::closeTopmost(); });
  cancel->setObjectName(QStringLiteral("draftRenameCancel"));
  QPushButton *confirm = MobileFunctionalDialog::primaryButton(i18n::tr(QStringLiteral("confirm")),
                                                               [id, current] { applyRename(id, *current); });
  confirm->setObjectName(QStringLiteral("draftRenameConfirm"));
  auto dialog = std::make_unique<MobileFunctionalDialog>(
      MobileFunctionalDialog::titleText(i18n::tr(QStringLiteral("rename"))), field,
      QList<QWidget *>{cancel, confirm}, /*showCloseButton=*/true);
  // Names are set before show, because the move below gives the dialog away and leaves this
  // pointer null.
  dialog->setObjectName(QStringLiteral("draftRenameDialog"));
  MobileFunctionalDialog::show(std::move(dialog));
}

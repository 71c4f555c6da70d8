#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>

class QFrame;
class QHBoxLayout;
class QLabel;

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <memory>

// The image element's dialogs are modal over the window that overlays cover; each
// writes its answer into a shared slot before it closes.
namespace media_modal {

// The window a dialog of the editor stands over.
QWidget *dialogParent();

// The pieces both dialogs are made of: their style, the rule between header, body and
// footer, a header or footer bar (inset 16) and the bold title.
QString dialogStyle();
QFrame *divider();
struct DialogBar {
  QWidget *widget;
  QHBoxLayout *row;
};
DialogBar bar(QWidget *parent, int height);
QLabel *titleLabel(const QString &text, QWidget *parent);

template <class Answer>
QCoro::Task<Answer> run(QDialog *dialog, std::shared_ptr<Answer> answer) {
  QPointer<QDialog> shown(dialog);
  shown->setWindowModality(Qt::ApplicationModal);
  shown->open();
  // Deleted only after the wait has resumed: the awaited signal reaches the coroutine
  // through the event loop, and a dialog deleted on close would drop it.
  co_await qCoro(shown.data(), &QDialog::finished);
  if (shown)
    shown->deleteLater();
  co_return *answer;
}

}  // namespace media_modal

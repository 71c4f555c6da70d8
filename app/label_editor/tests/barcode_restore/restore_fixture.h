#pragma once

#include "label_editor/utils/barcode_editor.h"
#include "support/editor_fixture.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

// An editor on the test clock with the application log captured; restores stored
// entries through the loader one at a time, as a document load does.
class RestoreFixture : public EditorFixture {
 protected:
  using Json = nlohmann::ordered_json;

  // The log capture stops a clock of its own; the fixture's drives the test.
  RestoreFixture() { core::setClock(&clock); }

  // Runs one restore to its end: nothing happens until the clock's zero-delay step has
  // run, and that step is all it waits for (no time passes).
  WidgetLoadOutcome restore(const Json &entry) {
    const qsizetype before = editor.widgetManager()->labelItemsDisplay.size();
    const qint64 start = clock.nowMs();
    RunningTask<WidgetLoadOutcome> task(BarcodeManager::generateWidgetFromFile(entry, &editor));
    EXPECT_FALSE(task.done());
    EXPECT_EQ(editor.widgetManager()->labelItemsDisplay.size(), before);
    EXPECT_EQ(clock.nextDueMs(), start);
    clock.runDue();
    EXPECT_TRUE(task.done());
    EXPECT_EQ(clock.nowMs(), start);
    return task.done() ? task.take() : WidgetLoadOutcome::dropped;
  }

  // Whether the application log holds the text (entries unwrapped).
  bool logged(const QString &text) const {
    static const QRegularExpression wrap(QStringLiteral("\\r?\\n {20,}"));
    return log.text().remove(wrap).contains(text);
  }

  LogCapture log;
};

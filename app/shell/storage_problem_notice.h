#pragma once

#include "core/storage_problems.h"

#include <QString>

// Says in the window, once per run and in the user's language, that settings cannot be
// kept (naming the folder), and that the application log cannot be written either
// when that is so.
namespace storage_problem_notice {

QString text(const core::StorageProblem &problem);
// Installed by the start-up once the window can show a tip.
void install();

}  // namespace storage_problem_notice

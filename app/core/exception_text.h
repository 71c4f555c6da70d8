#pragma once

#include <QString>

#include <exception>

namespace core {

// The error's what(), or "unknown error" for something that is no std::exception (or
// for no error at all); the one wording of a caught failure in log lines and messages.
QString exceptionText(const std::exception_ptr &error);

}  // namespace core

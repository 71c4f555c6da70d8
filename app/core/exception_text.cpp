/*
 * Rethrows the stored exception to learn its type, because an exception_ptr gives no direct access
 * to what it holds.
 */
#include "core/exception_text.h"

namespace core {

QString exceptionText(const std::exception_ptr &error) {
  if (!error) {
    return QStringLiteral("unknown error");  // rethrowing no error is undefined
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace core

// The one wording of a caught failure: a std::exception's what(), else "unknown error",
// also for no error at all (rethrowing none would be undefined).
#include "core/exception_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ExceptionText, NamesTheFailureOrSaysItIsUnknown) {
  struct Case {
    const char *what;
    std::exception_ptr error;
    const char *text;
  };
  const Case cases[] = {
      {"a std::exception", std::make_exception_ptr(std::runtime_error("disk full")), "disk full"},
      {"a derived one", std::make_exception_ptr(std::out_of_range("index 7")), "index 7"},
      {"something that is no std::exception", std::make_exception_ptr(42), "unknown error"},
      {"no error at all", std::exception_ptr(), "unknown error"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(core::exceptionText(c.error), QString::fromUtf8(c.text));
  }
}

}  // namespace

#pragma once

// Whether this binary is built with AddressSanitizer (scripts/test --sanitize): its code
// runs several times slower, so a test's check of how fast a step is (a frame's budget)
// says nothing about the program there and is left to the plain build.
namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kInstrumentedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kInstrumentedBuild = true;
#else
inline constexpr bool kInstrumentedBuild = false;
#endif
#else
inline constexpr bool kInstrumentedBuild = false;
#endif

}  // namespace testing_support

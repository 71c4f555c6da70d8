#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// A bounded, repeatable fuzz run for the test suite: every seed as it stands, then
// mutated inputs made from the seeds and from earlier mutations (bit flips, bytes
// set, inserted, deleted and repeated, tokens that decoders trip on, splices of two
// inputs). A fixed PRNG seed makes each run the same, so a crash it finds reproduces.
// The libFuzzer targets run the same decoders without a bound.
namespace testing_support {

class FuzzMutator {
 public:
  explicit FuzzMutator(std::uint32_t seed) : _random(seed) {}

  QByteArray mutate(QByteArray input, const QByteArray &other) {
    const int steps = 1 + int(below(4));
    for (int i = 0; i < steps; ++i) {
      mutateOnce(input, other);
    }
    if (input.size() > kMaxInput) {
      input.truncate(kMaxInput);
    }
    return input;
  }

 private:
  static constexpr qsizetype kMaxInput = 1 << 18;

  std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : _random() % n; }
  qsizetype at(const QByteArray &input) { return qsizetype(below(std::uint64_t(input.size()) + 1)); }

  void mutateOnce(QByteArray &input, const QByteArray &other) {
    static const char *const kTokens[] = {"{",
                                          "}",
                                          "[",
                                          "]",
                                          "\"",
                                          ":",
                                          ",",
                                          "\\u0000",
                                          "\\",
                                          "1e300",
                                          "-1",
                                          "0",
                                          "null",
                                          "2147483648",
                                          "9223372036854775807",
                                          "-9223372036854775808",
                                          "\n",
                                          "\r\n",
                                          ";",
                                          "<",
                                          ">",
                                          "&lt;",
                                          "<!ENTITY",
                                          "#End\n",
                                          "#UT>",
                                          "%PDF",
                                          "PK",
                                          "ustar",
                                          "VERSION"};
    switch (input.isEmpty() ? 2 : below(8)) {
      case 0: {  // flip a bit
        const qsizetype i = qsizetype(below(std::uint64_t(input.size())));
        input[i] = char(input[i] ^ (1 << below(8)));
        break;
      }
      case 1: {  // set a byte, often to an edge value
        static const unsigned char kEdges[] = {0x00, 0x01, 0x7f, 0x80, 0xff, 0xfe};
        const qsizetype i = qsizetype(below(std::uint64_t(input.size())));
        input[i] = below(2) ? char(kEdges[below(sizeof kEdges)]) : char(below(256));
        break;
      }
      case 2: {  // insert random bytes
        QByteArray bytes(qsizetype(1 + below(8)), '\0');
        for (char &c : bytes) {
          c = char(below(256));
        }
        input.insert(at(input), bytes);
        break;
      }
      case 3: {  // delete a range
        const qsizetype from = qsizetype(below(std::uint64_t(input.size())));
        input.remove(from, qsizetype(1 + below(std::uint64_t(std::min<qsizetype>(input.size() - from, 64)))));
        break;
      }
      case 4: {  // repeat a range, up to deep nesting or long runs
        const qsizetype from = qsizetype(below(std::uint64_t(input.size())));
        const qsizetype length =
            qsizetype(1 + below(std::uint64_t(std::min<qsizetype>(input.size() - from, 16))));
        const QByteArray piece = input.mid(from, length);
        input.insert(from, piece.repeated(int(1 + below(below(8) == 0 ? 2000 : 8))));
        break;
      }
      case 5:  // a token decoders trip on
        input.insert(at(input), kTokens[below(sizeof kTokens / sizeof *kTokens)]);
        break;
      case 6: {  // splice with another input
        if (other.isEmpty()) {
          break;
        }
        const qsizetype cut = at(input);
        const qsizetype from = qsizetype(below(std::uint64_t(other.size())));
        input = input.left(cut) + other.mid(from);
        break;
      }
      default: {  // overwrite a little-endian number with an edge value
        if (input.size() < 4) {
          break;
        }
        static const std::uint32_t kNumbers[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0xffff, 0x10000};
        const std::uint32_t value = kNumbers[below(sizeof kNumbers / sizeof *kNumbers)];
        const qsizetype i = qsizetype(below(std::uint64_t(input.size() - 3)));
        for (int b = 0; b < 4; ++b) {
          input[i + b] = char((value >> (8 * b)) & 0xff);
        }
        break;
      }
    }
  }

  std::mt19937_64 _random;
};

// Runs the decoder on every seed, then on rounds mutated inputs. A crash, a hang or a
// sanitizer report fails the test that calls this; whatever the decoder returns or
// throws as its own error is its business.
inline void runFuzzRounds(const std::vector<QByteArray> &seeds, int rounds,
                          const std::function<void(const QByteArray &)> &decode, std::uint32_t seed = 1) {
  std::vector<QByteArray> pool = seeds;
  for (const QByteArray &input : seeds) {
    decode(input);
  }
  if (pool.empty()) {
    pool.push_back(QByteArray());
  }
  FuzzMutator mutator(seed);
  std::mt19937 pick(seed);
  for (int i = 0; i < rounds; ++i) {
    const QByteArray &base = pool[pick() % pool.size()];
    const QByteArray &other = pool[pick() % pool.size()];
    QByteArray input = mutator.mutate(base, other);
    decode(input);
    // Keep some mutations to build on, so that changes stack up.
    if (pool.size() < 64) {
      pool.push_back(std::move(input));
    } else if (pick() % 4 == 0) {
      pool[seeds.size() + pick() % (pool.size() - seeds.size())] = std::move(input);
    }
  }
}

}  // namespace testing_support

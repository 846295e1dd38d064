// The translator's errors: what it refuses, the line and that line's text.
#pragma once

#include <string>
#include <string_view>

namespace arp::tsql {

class SourceText {
  public:
    explicit SourceText(std::string_view sql) : sql_(sql) {}
    // The text of 1-based line `line`, trimmed.
    std::string Line(int line) const;
    [[noreturn]] void Fail(std::string_view construct, int line) const;
    // A text nested deeper than kMaxNesting levels, or deeper than the running thread's stack
    // leaves room to take apart.
    [[noreturn]] void FailTooDeep(int line, bool stack_full = false) const;
    // Each recursive step of the translator asks before it goes deeper: a caller's thread may
    // have a stack too small for kMaxNesting levels (a sanitizer build's frames are large).
    void CheckStack(int line) const {
        if (StackNearlyFull()) FailTooDeep(line, true);
    }

    // Whether less room is left on the running thread's stack than the translator's deepest
    // step and its error need.
    static bool StackNearlyFull();

  private:
    std::string_view sql_;
};

}  // namespace arp::tsql

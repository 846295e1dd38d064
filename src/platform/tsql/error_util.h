// The translator's one error: the construct, its line and that line's text.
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

  private:
    std::string_view sql_;
};

}  // namespace arp::tsql

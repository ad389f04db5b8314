// The program's one error value: a French message for the player on top of a chain of causes.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace avrel {

// Always holds a message: there is no empty error.
class Error {
 public:
  explicit Error(std::string message) { chain_.push_back(std::move(message)); }

  // An operating-system error with its own text, as the platform words it.
  static Error system(int os_error) {
    Error e(std::system_category().message(os_error) + " (os error " + std::to_string(os_error) +
            ")");
    e.os_error_ = os_error;
    return e;
  }

  // Puts a new top message over this error; the old one becomes the first cause.
  Error context(std::string message) && {
    chain_.insert(chain_.begin(), std::move(message));
    return std::move(*this);
  }
  Error context(std::string message) const& {
    Error copy = *this;
    return std::move(copy).context(std::move(message));
  }

  const std::string& message() const {
    static const std::string empty;
    return chain_.empty() ? empty : chain_.front();
  }
  // Top message first, then each cause, outermost first.
  const std::vector<std::string>& chain() const { return chain_; }

  // The chain joined with ": ".
  std::string chain_text() const {
    std::string out;
    for (size_t i = 0; i < chain_.size(); ++i) {
      if (i) out += ": ";
      out += chain_[i];
    }
    return out;
  }

  // The top message and, under "Caused by:", the causes (numbered when there are two or more).
  std::string report_text() const {
    std::string out = message();
    if (chain_.size() <= 1) return out;
    out += "\n\nCaused by:";
    const bool numbered = chain_.size() > 2;
    for (size_t i = 1; i < chain_.size(); ++i) {
      out += "\n    ";
      if (numbered) out += std::to_string(i - 1) + ": ";
      out += chain_[i];
    }
    return out;
  }

  // The operating-system error code at the bottom of the chain, 0 when there is none.
  int os_error() const { return os_error_; }
  // The HTTP status that caused this error, 0 when there is none.
  int http_status() const { return http_status_; }
  Error with_http_status(int status) && {
    http_status_ = status;
    return std::move(*this);
  }

 private:
  std::vector<std::string> chain_;
  int os_error_ = 0;
  int http_status_ = 0;
};

template <class T>
using Result = std::expected<T, Error>;
// The result of an action that gives nothing back: done, or the error. Not a server's status.
using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error(std::move(message)));
}
inline std::unexpected<Error> fail(Error error) {
  return std::unexpected(std::move(error));
}
inline std::unexpected<Error> fail_os(int os_error) {
  return std::unexpected(Error::system(os_error));
}

}  // namespace avrel

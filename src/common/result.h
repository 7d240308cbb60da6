// A value or a short error text. Native functions answer this instead of throwing.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vk {

// Carries either a value or an error text back to the caller, so a failure travels as a return
// value. VK_TRY tests a result with ok(), leaves the enclosing function with take_error() on
// failure, and otherwise moves the value out through unwrap.
struct Error {
  std::string text;
};

inline Error err(std::string text) { return Error{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  // Both constructors are implicit, so a function can return a plain value or an Error; the index
  // fixes which alternative is built.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error e) : v_(std::in_place_index<1>, std::move(e)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Requires ok() to be false: std::get throws std::bad_variant_access when the variant holds the
  // value.
  const std::string& error() const { return std::get<1>(v_).text; }
  Error take_error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error e) : err_(std::move(e.text)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const std::string& error() const { return err_; }
  Error take_error() && { return Error{std::move(err_)}; }

 private:
  std::string err_;
  // Success is the default, and the flag decides alone, so an Error with an empty text is still a
  // failure.
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace vk

// Early return on error: `auto x = VK_TRY(f());` or `VK_TRY(g());`.
#define VK_TRY(expr)                                        \
  ({                                                        \
    auto vk_try_r_ = (expr);                                \
    if (!vk_try_r_.ok()) return std::move(vk_try_r_).take_error(); \
    ::vk::detail::unwrap(std::move(vk_try_r_));             \
  })

namespace vk::detail {
template <class T>
T unwrap(Result<T>&& r) { return std::move(r).value(); }
// Gives VK_TRY a void result, so it can stand as a plain statement.
inline void unwrap(Result<void>&&) {}
}  // namespace vk::detail

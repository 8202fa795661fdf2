// Result: how one module tells another that something failed. Either a value or one error line
// that says what was expected and what was found, ready to be logged as it stands. This is the only
// shape of failure across module boundaries: no null-plus-string, no `std::string* why`, no empty
// string meaning success. Header only, no dependencies beyond the standard library.
//
//     Result<Color> ReadColor(std::string_view text);      // a value or why not
//     Result<void> WritePng(const std::string& path);       // done or why not
//     if (auto c = ReadColor(text)) { use(*c); } else { log(c.Error()); }
//     return Failure("expected a number, found \"" + word + "\"");
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace stardrift {

// The failed side of a Result: converts to a Result of any type.
struct Failure {
    explicit Failure(std::string why) : message(std::move(why)) {}
    std::string message;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    // The value; only when Ok().
    T& Value() & {
        assert(Ok() && "Result::Value() on a failure: check Ok() (or the result itself) first");
        return std::get<0>(state_);
    }
    const T& Value() const& {
        assert(Ok() && "Result::Value() on a failure: check Ok() (or the result itself) first");
        return std::get<0>(state_);
    }
    T&& Value() && {
        assert(Ok() && "Result::Value() on a failure: check Ok() (or the result itself) first");
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T&& operator*() && { return std::move(*this).Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    // The error line; only when !Ok().
    const std::string& Error() const {
        assert(!Ok() && "Result::Error() on a success: there is no error to read");
        return std::get<1>(state_);
    }

private:
    std::variant<T, std::string> state_;
};

// Done, or why not.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : error_(std::move(failure.message)), failed_(true) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const {
        assert(failed_ && "Result::Error() on a success: there is no error to read");
        return error_;
    }

private:
    std::string error_;
    bool failed_ = false;
};

using Status = Result<void>;

} // namespace stardrift

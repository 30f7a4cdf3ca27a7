// A value or an error: what every operation that can fail returns to its caller.
#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vandrel {

// The error half of a `Result`, built with `failure(error)`. A `Result` whose error type can be
// made from `E` takes it too, so that a narrow error passes up as a wider one (an `IoError` as a
// `MetadataError`).
template <typename E>
struct Failure {
    E error;
};

template <typename E>
Failure<std::decay_t<E>> failure(E&& error) {
    return {std::forward<E>(error)};
}

// An error of type `F` can pass up as one of type `E`.
template <typename F, typename E>
concept WidensTo = std::constructible_from<E, F&&>;

template <typename T, typename E>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <WidensTo<E> F>
    Result(Failure<F> failed) : state_(std::in_place_index<1>, std::move(failed.error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

  private:
    std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
  public:
    Result() = default;
    template <WidensTo<E> F>
    Result(Failure<F> failed) : error_(std::in_place, std::move(failed.error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const& { return *error_; }
    E&& error() && { return *std::move(error_); }

  private:
    std::optional<E> error_;
};

}  // namespace vandrel

// Returns the error of `expr` (a `Result`) from the enclosing function.
#define VANDREL_TRY(expr)                                                     \
    do {                                                                      \
        if (auto vandrel_try_result = (expr); !vandrel_try_result)            \
            return ::vandrel::failure(std::move(vandrel_try_result).error()); \
    } while (false)

// Assigns the value of `expr` (a `Result`) to `target`, or returns its error from the enclosing
// function.
#define VANDREL_TRY_ASSIGN(target, expr)                                      \
    do {                                                                      \
        auto vandrel_try_result = (expr);                                     \
        if (!vandrel_try_result)                                              \
            return ::vandrel::failure(std::move(vandrel_try_result).error()); \
        (target) = std::move(vandrel_try_result).value();                     \
    } while (false)

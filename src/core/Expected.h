#pragma once

// What a step that can fail gives back: its value, or why it failed. The shape and names of
// std::expected, which this compiler's library lacks in C++20, so that it can become it: a
// function returns its value, or Unexpected(why); the caller asks has_value() (or tests the
// object), then reads value() or error(). The error is text in the program's own words unless a
// layer needs more (the store: store::Failure, which says whether the server was unreachable).
//
// value() and error() on the wrong side throw, and so end the program, as std::expected's value()
// throws: asking for the value of a failure is a fault of the caller.

#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace core {

template <class E> class Unexpected {
public:
    template <class G = E>
    requires std::is_constructible_v<E, G>
    constexpr explicit Unexpected(G&& why) : why(std::forward<G>(why)) {}

    constexpr const E& error() const& noexcept { return why; }
    constexpr E& error() & noexcept { return why; }
    constexpr E&& error() && noexcept { return std::move(why); }

private:
    E why;
};

template <class E> Unexpected(E) -> Unexpected<E>;

template <class T, class E = QString> class Expected {
public:
    using value_type = T;
    using error_type = E;
    using unexpected_type = Unexpected<E>;

    constexpr Expected() requires std::is_default_constructible_v<T>
        : state(std::in_place_index<0>) {}
    template <class U = T>
    requires(std::is_constructible_v<T, U> && !std::is_same_v<std::remove_cvref_t<U>, Expected> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t>) constexpr Expected(U&& value)
        : state(std::in_place_index<0>, std::forward<U>(value)) {}
    template <class G>
    requires std::is_constructible_v<E, const G&>
    constexpr Expected(const Unexpected<G>& failure)
        : state(std::in_place_index<1>, failure.error()) {}
    template <class G>
    requires std::is_constructible_v<E, G>
    constexpr Expected(Unexpected<G>&& failure)
        : state(std::in_place_index<1>, std::move(failure).error()) {}

    constexpr bool has_value() const noexcept { return state.index() == 0; }
    constexpr explicit operator bool() const noexcept { return has_value(); }

    constexpr const T& value() const& { return std::get<0>(state); }
    constexpr T& value() & { return std::get<0>(state); }
    constexpr T&& value() && { return std::get<0>(std::move(state)); }
    constexpr const T& operator*() const& { return value(); }
    constexpr T& operator*() & { return value(); }
    constexpr T&& operator*() && { return std::move(*this).value(); }
    constexpr const T* operator->() const { return &value(); }
    constexpr T* operator->() { return &value(); }

    template <class U> constexpr T value_or(U&& other) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(other));
    }

    constexpr const E& error() const& { return std::get<1>(state); }
    constexpr E& error() & { return std::get<1>(state); }
    constexpr E&& error() && { return std::get<1>(std::move(state)); }
    // The error, or other when there is none (as C++26's std::expected has it).
    template <class G> constexpr E error_or(G&& other) const& {
        return has_value() ? static_cast<E>(std::forward<G>(other)) : error();
    }

private:
    // By index, never by type: T and E may be the same type (a text or its failure's text).
    std::variant<T, E> state;
};

// A step that gives nothing back but may fail: made, it has succeeded.
template <class E> class Expected<void, E> {
public:
    using value_type = void;
    using error_type = E;
    using unexpected_type = Unexpected<E>;

    constexpr Expected() noexcept = default;
    template <class G>
    requires std::is_constructible_v<E, const G&>
    constexpr Expected(const Unexpected<G>& failure) : why(std::in_place, failure.error()) {}
    template <class G>
    requires std::is_constructible_v<E, G>
    constexpr Expected(Unexpected<G>&& failure) : why(std::in_place, std::move(failure).error()) {}

    constexpr bool has_value() const noexcept { return !why.has_value(); }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    void value() const {
        if (why)
            throw std::logic_error("the value of a step that failed");
    }
    constexpr void operator*() const noexcept {}

    constexpr const E& error() const& { return why.value(); }
    constexpr E& error() & { return why.value(); }
    constexpr E&& error() && { return std::move(why).value(); }
    template <class G> constexpr E error_or(G&& other) const& {
        return why ? *why : static_cast<E>(std::forward<G>(other));
    }

private:
    std::optional<E> why;
};

} // namespace core

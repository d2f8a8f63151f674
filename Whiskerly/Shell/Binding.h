#pragma once

#include <functional>

// A value lent by its owner: read and written through the owner.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;

    T operator()() const { return get(); }

    // A binding to a plain variable, for tests and previews.
    static Binding constant(T& storage)
    {
        return {[&storage] { return storage; }, [&storage](T v) { storage = v; }};
    }
};

#pragma once

#include <array>
#include <cstddef>

namespace olp {

// An array whose positions are the numbers First..Last of an index type (a scale, an
// administration, an item number, a table column): the one place where such numbers
// become array positions. An aggregate, so it initialises like std::array.
template <typename T, typename Index, int First, int Last> struct IndexedArray
{
    static_assert(First <= Last);
    static constexpr int kFirst = First;
    static constexpr int kLast = Last;

    // True when `index` has a position here; operator[] expects one.
    static constexpr bool contains(Index index)
    {
        return static_cast<int>(index) >= First && static_cast<int>(index) <= Last;
    }
    constexpr T& operator[](Index index) { return values[slot(index)]; }
    constexpr const T& operator[](Index index) const { return values[slot(index)]; }

    constexpr auto begin() { return values.begin(); }
    constexpr auto end() { return values.end(); }
    constexpr auto begin() const { return values.begin(); }
    constexpr auto end() const { return values.end(); }
    bool operator==(const IndexedArray&) const = default;

    std::array<T, static_cast<std::size_t>(Last - First + 1)> values;

private:
    static constexpr std::size_t slot(Index index) { return static_cast<std::size_t>(static_cast<int>(index) - First); }
};

// Plain numbers as positions: items 1-147, table columns, text numbers.
template <typename T, int First, int Last> using Numbered = IndexedArray<T, int, First, Last>;

} // namespace olp

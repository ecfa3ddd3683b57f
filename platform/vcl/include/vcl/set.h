// Set<E>: a small set of enumerators, the framework's "set of" type.
//
// Component states, control styles and shift states are sets. Members are
// added with <<, removed with >>, tested with Contains, and two sets compare
// equal when they hold the same members, so "the state is exactly
// {csDesigning}" reads as `state == TComponentState{csDesigning}`.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E>
class Set {
 public:
  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> members) {
    for (E member : members) bits_ |= Bit(member);
  }

  constexpr bool Contains(E member) const { return (bits_ & Bit(member)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }

  constexpr Set& operator<<(E member) {
    bits_ |= Bit(member);
    return *this;
  }
  constexpr Set& operator>>(E member) {
    bits_ &= ~Bit(member);
    return *this;
  }

  constexpr Set operator+(Set other) const { return FromBits(bits_ | other.bits_); }
  constexpr Set operator-(Set other) const { return FromBits(bits_ & ~other.bits_); }
  constexpr Set operator*(Set other) const { return FromBits(bits_ & other.bits_); }

  friend constexpr bool operator==(Set, Set) = default;

 private:
  static constexpr std::uint64_t Bit(E member) {
    return std::uint64_t{1} << static_cast<std::underlying_type_t<E>>(member);
  }
  static constexpr Set FromBits(std::uint64_t bits) {
    Set set;
    set.bits_ = bits;
    return set;
  }

  std::uint64_t bits_ = 0;
};

// Two- and three-component integer vectors (grid cells, integer sizes). Exact equality.
#pragma once
#include <string>

namespace engine {

// Holds integer pairs, with a three-component twin below that follows the same rules. Equality is
// member by member with no tolerance, unlike the float vectors, so values can serve as exact keys.
// Arithmetic is plain int arithmetic without range checks, and the compound operators change the
// object and return it for chaining.
struct Vec2Int {
  int x = 0, y = 0;

  constexpr Vec2Int() = default;
  constexpr Vec2Int(int x_, int y_) : x(x_), y(y_) {}

  static constexpr Vec2Int zero() { return {0, 0}; }
  static constexpr Vec2Int one() { return {1, 1}; }

  constexpr bool operator==(const Vec2Int&) const = default;
  constexpr Vec2Int operator+(Vec2Int o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2Int operator-(Vec2Int o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2Int operator-() const { return {-x, -y}; }
  // Signed overflow is undefined in C++, so the products must fit in an int.
  constexpr Vec2Int operator*(int s) const { return {x * s, y * s}; }
  constexpr Vec2Int& operator+=(Vec2Int o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2Int& operator-=(Vec2Int o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2Int& operator*=(int s) { x *= s; y *= s; return *this; }

  // "(x, y)", as the float vectors write themselves.
  // Appended rather than "(" + ...: GCC 12 warns falsely (-Wrestrict) on that form at -O3.
  std::string toString() const {
    std::string out = "(";
    out.append(std::to_string(x)).append(", ").append(std::to_string(y)).append(")");
    return out;
  }
};
// Lets the scalar stand on the left by forwarding to the member operator.
constexpr Vec2Int operator*(int s, Vec2Int v) { return v * s; }

// Three-component form of Vec2Int, with z handled like x and y. The constructor has no default for
// z, so a pair cannot become a triple by accident.
struct Vec3Int {
  int x = 0, y = 0, z = 0;

  constexpr Vec3Int() = default;
  constexpr Vec3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3Int zero() { return {0, 0, 0}; }
  static constexpr Vec3Int one() { return {1, 1, 1}; }

  // Being constexpr and exact, it can also be used in compile-time checks.
  constexpr bool operator==(const Vec3Int&) const = default;
  constexpr Vec3Int operator+(Vec3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3Int operator-(Vec3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3Int operator-() const { return {-x, -y, -z}; }
  constexpr Vec3Int operator*(int s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3Int& operator+=(Vec3Int o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3Int& operator-=(Vec3Int o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3Int& operator*=(int s) { x *= s; y *= s; z *= s; return *this; }

  // Builds the text piece by piece like Vec2Int; (3, -4, 0) is written as "(3, -4, 0)".
  std::string toString() const {
    std::string out = "(";
    out.append(std::to_string(x)).append(", ").append(std::to_string(y)).append(", ");
    out.append(std::to_string(z)).append(")");
    return out;
  }
};
constexpr Vec3Int operator*(int s, Vec3Int v) { return v * s; }

}  // namespace engine

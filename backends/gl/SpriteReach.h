// SpriteReach: how far out a star's sprite still adds light worth drawing. The glow fades towards
// the sprite's edge, so the outer part of its square adds a step or less of an 8-bit channel:
// drawing only the part within the reach looks the same (a pixel where sprites end loses at most
// a step and a half for each) for much less fill. GL-free, so it is testable without a driver.
// Invariant: StarSpriteLight is the star fragment shader's profile (kStarFs, whose exponentials are
// approximations within 0.3 %); change both at once.
#pragma once

#include <array>
#include <cstddef>

namespace stardrift {

// The brightest channel a star's sprite adds at squared distance r2 from its centre (1 at the
// sprite's edge), for a star whose brightest channel is peak: core, halo, glow and the core's
// whitening, as the star fragment shader adds them.
float StarSpriteLight(float r2, float peak);

// Light below this is not drawn: a step and a half of an 8-bit channel, half of it rounded away
// in any case. Cutting higher would dim the haze where many faint stars overlap.
inline constexpr float kUnseenLight = 1.5f / 255.0f;

// The reach table: entry k holds the share of the sprite's radius (0 to 1) within which a star of
// brightest channel 2^(k / kReachStepsPerOctave - kReachOctaves) adds kUnseenLight or more. The
// vertex shader picks the entry at or above its star's peak, so it never cuts light that shows.
inline constexpr int kReachOctaves = 9; // from 1/512 (below it a star is not drawn) up to 1
inline constexpr int kReachStepsPerOctave = 2;
inline constexpr std::size_t kReachEntries = kReachOctaves * kReachStepsPerOctave + 1;
std::array<float, kReachEntries> SpriteReachTable();

// The share of the radius within which a star of brightest channel peak adds kUnseenLight or more:
// 0 when it adds less everywhere, 1 when its light reaches the edge.
float SpriteReach(float peak);

} // namespace stardrift

// Gradient: a small value type of colour keys and alpha keys, and the shared-variable and
// channel kinds over it. Carried for the settings interface's gradient selection; no operation
// reads or writes them, so there is no evaluation here.
#pragma once

#include "platform/Color.h"
#include "platform/EventChannel.h"
#include "platform/SharedVariable.h"

#include <vector>

namespace stardrift {

struct GradientColorKey {
    Color color;
    float time = 0.0f; // 0..1 along the gradient
    friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

using GradientVariable = SharedVariable<Gradient>;
using GradientChannel = EventChannel<Gradient>;
using GradientCollection = std::vector<Gradient>;

} // namespace stardrift

// Shaders: GLSL sources and their compilation (see the header). The star sprite's look is decided
// here: a tight core that burns whiter than the star's tint, a soft halo and a faint wide glow.
#include "backends/gl/Shaders.h"

#include <string>

namespace stardrift {
namespace {

constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
constexpr const char* kDesktopHeader = "#version 330 core\n";

constexpr const char* kBackgroundVs = R"(
out vec2 v_uv;
void main() {
    // One triangle that covers the screen; v_uv.y is 0 at the bottom edge and 1 at the top.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kBackgroundFs = R"(
in vec2 v_uv;
uniform vec4 u_base;
uniform vec4 u_top;
uniform vec4 u_bottom;
// 0: drawn upright; otherwise the target's height, and the picture is drawn upside down (the
// same pixels, mirrored), for a copy into a buffer whose rows run from the top.
uniform float u_flipHeight;
out vec4 o_color;

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main() {
    vec2 pixel = gl_FragCoord.xy;
    float y = v_uv.y;
    if (u_flipHeight > 0.0) {
        pixel.y = u_flipHeight - pixel.y;
        y = 1.0 - y;
    }
    y = clamp(y, 0.0, 1.0);
    // Each glow hugs its own edge and is gone before the middle, so the base colour stays the
    // picture's background and the stars stand out on it.
    float top = smoothstep(0.42, 1.0, y);
    float bottom = smoothstep(0.42, 1.0, 1.0 - y);
    top *= top * (2.0 - top);
    bottom *= bottom * (2.0 - bottom);
    vec3 c = u_base.rgb;
    c = mix(c, u_top.rgb, clamp(u_top.a, 0.0, 1.0) * 0.85 * top);
    c = mix(c, u_bottom.rgb, clamp(u_bottom.a, 0.0, 1.0) * 0.85 * bottom);
    // Half a step of noise: a slow dark gradient in 8 bits would otherwise show bands.
    c += (Hash(pixel) - 0.5) / 255.0;
    o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// A quad over u_rect (target pixels, y up) from the vertex index alone, reading the texel under
// each pixel: the cached overlay is the target's size, so no filtering and no coordinates.
// With MIRRORABLE (the cover laid over the background cache, into the covered cache, once per
// change of either) the target may be mirrored, laid out as a window's rows (see u_flipHeight
// above), while the picture is upright: the quad and the texel read are turned to match.
constexpr const char* kOverlayVs = R"(
uniform vec4 u_rect;
uniform vec2 u_invTargetSize;
#ifdef MIRRORABLE
uniform float u_flipHeight; // 0: upright; otherwise the target's height, and it is mirrored
#endif
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 p = mix(u_rect.xy, u_rect.zw, corner);
#ifdef MIRRORABLE
    if (u_flipHeight > 0.0) {
        p.y = u_flipHeight - p.y;
    }
#endif
    gl_Position = vec4(p * u_invTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kOverlayFs = R"(
uniform sampler2D u_overlay;
#ifdef MIRRORABLE
uniform float u_flipHeight;
#endif
out vec4 o_color;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
#ifdef MIRRORABLE
    if (u_flipHeight > 0.0) {
        pixel.y = int(u_flipHeight) - 1 - pixel.y;
    }
#endif
    o_color = texelFetch(u_overlay, pixel, 0);
}
)";

// Shared by the star and composite programs, so both passes place a star on the same spot.
constexpr const char* kStarVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in float a_size;
layout(location = 3) in float a_phase;

uniform mat4 u_modelView;
uniform mat4 u_projection;
uniform float u_pixelsPerSize; // sprite pixels per unit of Star::size, glow included
uniform float u_minSprite;     // smallest sprite that still samples smoothly
uniform float u_maxSprite;
uniform float u_twinkleBase;   // time * speed, wrapped
uniform float u_twinkleAmount;
uniform vec2 u_fadeNear;       // view depth where a star is gone, and where it is whole
uniform vec2 u_fadeFar;
uniform float u_upscale;       // composite only: full-size pixels per scene pixel
#ifdef COVERED
uniform sampler2D u_starRoom;  // the target's size and orientation
flat out vec4 v_room;
#endif
// The share of the sprite's radius worth drawing, by the star's brightest channel in half
// octaves from 1/512 up to 1 (SpriteReach.h).
uniform float u_reach[19];

flat out vec3 v_color; // a point's inputs are the same at every pixel: none need interpolating
flat out float v_white; // how much whiter than its tint the core burns
// The sprite's centre in the target's pixels, and 2 / its size in pixels: the fragment finds its
// place in the sprite from its own gl_FragCoord. gl_PointCoord would be the one input a software
// rasteriser sets up per star and interpolates per pixel, about a tenth of a dense set's frame.
flat out vec3 v_spot;
uniform vec2 u_halfTarget; // half the target's size in pixels, as its viewport has it

void main() {
    vec4 viewPos = u_modelView * vec4(a_position, 1.0);
    float sprite = max(a_size, 0.0) * u_pixelsPerSize;
    // A star smaller than the smallest smooth sprite is drawn at that size, dimmed by the width
    // (not the area, so a faint star stays a visible point), instead of flickering as it
    // crosses pixel centres.
    float spread = sprite < u_minSprite ? sprite / u_minSprite : 1.0;
    sprite = clamp(sprite, u_minSprite, u_maxSprite);
    float twinkle = 1.0 - u_twinkleAmount * (0.5 - 0.5 * sin(u_twinkleBase + a_phase));
    float fade = smoothstep(u_fadeNear.x, u_fadeNear.y, viewPos.z) *
                 (1.0 - smoothstep(u_fadeFar.x, u_fadeFar.y, viewPos.z));
    v_color = a_color.rgb * clamp(a_color.a, 0.0, 1.0) * spread * twinkle * fade;
    gl_Position = u_projection * viewPos;
    float peak = max(v_color.r, max(v_color.g, v_color.b));
    v_white = 0.35 * peak;
    // Only the part of the square that adds more than a step and a half is drawn: the same look
    // for far less fill. The entry at or above the star's peak never cuts it shorter.
    int step = int(clamp(ceil((log2(max(peak, 1e-6)) + 9.0) * 2.0), 0.0, 18.0));
    float drawn = max(sprite * u_reach[step], 1.0);
    // The drawn square may be cut to the reach, but the profile stays the whole sprite's.
    v_spot = vec3((gl_Position.xy / max(gl_Position.w, 1e-6) + 1.0) * u_halfTarget, 2.0 / sprite);
#ifdef COMPOSITE
    // Cover the scene sprite; its rim is dark, so the filter's spill past it need not be drawn.
    gl_PointSize = drawn * u_upscale;
#elif defined(WIPE)
    // A pixel wider on each side than the star drew: another program's rounding of the same
    // centre and size may differ by a fraction of a pixel, and a ring of old light would stay.
    gl_PointSize = drawn + 1.0;
#else
    gl_PointSize = drawn;
#endif
#ifdef COVERED
    // The room under the star's centre stands for its whole sprite: a star spans a few pixels,
    // and one read per star costs far less on a software rasteriser than one per pixel (about a
    // third of the open panel's frame). Only a star across an element's edge differs, in its own
    // few pixels.
    vec2 size = vec2(textureSize(u_starRoom, 0));
    vec2 centre = (gl_Position.xy / max(gl_Position.w, 1e-6) * 0.5 + 0.5) * size;
    v_room = texelFetch(u_starRoom, ivec2(clamp(centre, vec2(0.0), size - 1.0)), 0);
#endif
    if (peak < 0.002 || u_reach[step] == 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // dark: clipped, so it costs no fill
    }
}
)";

// With COVERED, a premultiplied picture (alpha a) is to lie over the frame and the target already
// holds it over the background B: P + (1 - a) min(B + S, 1) = [P + (1 - a)B] + (1 - a) min(S, 1 - B),
// so a star adds only what the picture lets through at its pixel, and no more than the
// background had room for, as a star drawn under the picture would have been clipped. Both
// factors come from one texel of the star room (see kStarRoomFs), read once per star at its
// centre, not once per pixel.
constexpr const char* kStarFs = R"(
flat in vec3 v_color;
flat in float v_white;
flat in vec3 v_spot;
out vec4 o_color;
#ifdef COVERED
flat in vec4 v_room;
#endif
// 2^x for x <= 0 within 0.3 %: the exponent's bits and a parabola through the fraction. A
// software rasteriser's own exp2 is a long polynomial per pixel, and two of them were a tenth of
// a dense set's frame.
float Exp2Approx(float x) {
    x = max(x, -60.0);
    float whole = floor(x);
    float f = x - whole;
    return (1.0 + f * (0.6565 + 0.3435 * f)) * intBitsToFloat((int(whole) + 127) << 23);
}
void main() {
    vec2 p = (gl_FragCoord.xy - v_spot.xy) * v_spot.z;
    float r2 = dot(p, p);
    float edge = max(1.0 - r2, 0.0);
    // A tight core, a soft halo around it and a faint wide glow fading to the sprite's edge.
    float core = Exp2Approx(-23.083121 * r2);      // exp(-16 r2)
    float halo = 0.24 * Exp2Approx(-6.492128 * r2) * edge; // exp(-4.5 r2)
    float glow = 0.07 * edge * edge;
    // The core burns whiter than the star's tint, as a bright star does to the eye.
    vec3 light = v_color * (core + halo + glow) + vec3(v_white * core * core);
#ifdef COVERED
    light = min(light * v_room.a, v_room.rgb);
#endif
    o_color = vec4(light, 0.0);
}
)";

// The star room under a picture's bounds, once per change of the picture or the background:
// (1 - a)(1 - B) in rgb, what a star may add there, and 1 - a in alpha, the share of its light the
// picture lets through. Outside the bounds the room is cleared to 1: the target's own clipping
// is then the same. The background cache may be mirrored (see u_flipHeight above); the picture
// and the room are upright.
constexpr const char* kStarRoomFs = R"(
uniform sampler2D u_overlay;    // the picture
uniform sampler2D u_background; // the background cache
uniform float u_flipHeight;
out vec4 o_color;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float through = 1.0 - texelFetch(u_overlay, pixel, 0).a;
    if (u_flipHeight > 0.0) {
        pixel.y = int(u_flipHeight) - 1 - pixel.y;
    }
    vec3 room = 1.0 - texelFetch(u_background, pixel, 0).rgb;
    o_color = vec4(room * through, through);
}
)";

constexpr const char* kCompositeFs = R"(
uniform sampler2D u_background; // full size, same pixel grid as the target
uniform sampler2D u_scene;      // the stars drawn small, on black
uniform vec2 u_invTargetSize;
out vec4 o_color;
void main() {
    // Written, not blended: where two stars' sprites overlap, both write the same value.
    vec3 background = texelFetch(u_background, ivec2(gl_FragCoord.xy), 0).rgb;
    vec3 stars = texture(u_scene, gl_FragCoord.xy * u_invTargetSize).rgb;
    o_color = vec4(background + stars, 1.0);
}
)";

// The background put back under a star of the last frame, read from the background cache (which
// may be mirrored, see u_flipHeight above) and written, not blended: the pixel is then exactly
// what a copy of the whole cache would have made it.
constexpr const char* kWipeFs = R"(
uniform sampler2D u_background;
uniform float u_flipHeight;
out vec4 o_color;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    if (u_flipHeight > 0.0) {
        pixel.y = int(u_flipHeight) - 1 - pixel.y;
    }
    o_color = texelFetch(u_background, pixel, 0);
}
)";

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    GLsizei written = 0;
    if (program) {
        glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), &written, text.data());
    } else {
        glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), &written, text.data());
    }
    text.resize(static_cast<std::size_t>(written));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

const char* KindName(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::Background:
        return "background";
    case ShaderKind::Stars:
        return "stars";
    case ShaderKind::Composite:
        return "composite";
    case ShaderKind::Overlay:
        return "overlay";
    case ShaderKind::Covered:
        return "covered background";
    case ShaderKind::StarsCovered:
        return "covered stars";
    case ShaderKind::StarRoom:
        return "star room";
    case ShaderKind::SkyMesh:
        return "sky mesh";
    case ShaderKind::SkyMeshCovered:
        return "covered sky mesh";
    case ShaderKind::Wipe:
        return "wipe";
    }
    return "?";
}

GlShader Compile(GLenum stage, const char* define, const char* body, bool gles, ShaderKind kind, Log& log) {
    GlShader shader(glCreateShader(stage));
    const char* sources[3] = {gles ? kEsHeader : kDesktopHeader, define, body};
    glShaderSource(shader.Get(), 3, sources, nullptr);
    glCompileShader(shader.Get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string line = "renderer: the ";
        line += KindName(kind);
        line += stage == GL_VERTEX_SHADER ? " vertex" : " fragment";
        line += " shader did not compile:\n";
        line += InfoLog(shader.Get(), false);
        HostLine(log, line);
        return {};
    }
    return shader;
}

struct Sources {
    const char* vertex;
    const char* fragment;
    const char* define;
};

Sources SourcesOf(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::Background:
        return {kBackgroundVs, kBackgroundFs, ""};
    case ShaderKind::Stars:
        return {kStarVs, kStarFs, ""};
    case ShaderKind::Composite:
        return {kStarVs, kCompositeFs, "#define COMPOSITE 1\n"};
    case ShaderKind::Overlay:
        return {kOverlayVs, kOverlayFs, ""};
    case ShaderKind::Covered:
        return {kOverlayVs, kOverlayFs, "#define MIRRORABLE 1\n"};
    case ShaderKind::StarsCovered:
        return {kStarVs, kStarFs, "#define COVERED 1\n"};
    case ShaderKind::StarRoom:
        return {kOverlayVs, kStarRoomFs, ""};
    case ShaderKind::SkyMesh:
        return {kSkyMeshVs, kSkyMeshFs, ""};
    case ShaderKind::SkyMeshCovered:
        return {kSkyMeshVs, kSkyMeshFs, "#define COVERED 1\n"};
    case ShaderKind::Wipe:
        return {kStarVs, kWipeFs, "#define WIPE 1\n"};
    }
    return {kStarVs, kStarFs, ""};
}

} // namespace

GlProgram BuildProgram(ShaderKind kind, bool gles, Log& log) {
    const Sources sources = SourcesOf(kind);
    const char* vs = sources.vertex;
    const char* fs = sources.fragment;
    const char* define = sources.define;
    GlShader vertex = Compile(GL_VERTEX_SHADER, define, vs, gles, kind, log);
    GlShader fragment = Compile(GL_FRAGMENT_SHADER, define, fs, gles, kind, log);
    if (!vertex || !fragment) {
        return {};
    }
    GlProgram program = GlProgram::Make();
    glAttachShader(program.Get(), vertex.Get());
    glAttachShader(program.Get(), fragment.Get());
    glLinkProgram(program.Get());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Get(), GL_LINK_STATUS, &ok);
    glDetachShader(program.Get(), vertex.Get());
    glDetachShader(program.Get(), fragment.Get());
    if (ok != GL_TRUE) {
        std::string line = "renderer: the ";
        line += KindName(kind);
        line += " program did not link:\n";
        line += InfoLog(program.Get(), true);
        HostLine(log, line);
        return {};
    }
    return program;
}

} // namespace stardrift

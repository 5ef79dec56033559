// Shader bodies of the GL renderer, written to the subset GLSL 330 core and GLSL ES 300 share.
#include "engine/render/gl/gl_shaders.hpp"

namespace engine::gl::shaders {

// The cofactor matrix equals the inverse transpose times the determinant. A scale of (2, 1, 1)
// turns the normal (1, 1, 0) into (1, 2, 0), still at right angles to the scaled tangent (2, -1,
// 0). Mirroring makes the determinant negative, which would turn normals inward, so the sign is
// put back. The result isn't unit length; the fragment shader normalizes it.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmissive;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmissive;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals through the cofactor matrix: right under any scale, without an inverse per vertex.
    vec3 c0 = model[0].xyz;
    vec3 c1 = model[1].xyz;
    vec3 c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float handed = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vNormal = cofactor * aNormal * handed;
    vWorld = world.xyz;
    vColor = aColor * iColor;
    vEmissive = iEmissive.rgb;
    gl_Position = uViewProj * world;
}
)";

// The sun direction has to be unit length and point towards the sun, against the way its light
// travels. Shadow taps of 0 mean fully lit, 1 a single lookup, and any other value nine lookups
// averaged; points outside the map count as lit. The normal offset grows from 0.04 facing the sun
// to 0.12 facing away. Fog runs linearly over its range: with 40 to 220, a distance of 130 gives
// 0.5, and the floor of 0.001 prevents a division by zero when both ends are equal. Fog leaves
// alpha alone.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmissive;
out vec4 fragColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uFogOn;
uniform int uUnlit;
uniform int uShadowTaps;
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;

float sunShadow(vec3 n) {
    if (uShadowTaps == 0) return 1.0;
    // Offset along the normal, more on slopes facing away, so surfaces do not shadow themselves.
    float slope = 1.0 - max(dot(n, uSunDir), 0.0);
    vec4 s = uShadowMatrix * vec4(vWorld + n * (0.04 + 0.08 * slope), 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= 0.0015;
    if (uShadowTaps == 1) return texture(uShadowMap, p);
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, p + vec3(float(x), float(y), 0.0) * uShadowTexel);
    return sum / 9.0;
}

void main() {
    vec3 color;
    if (uUnlit == 1) {
        color = vColor.rgb + vEmissive;
    } else {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPos - vWorld);
        float lit = max(dot(n, uSunDir), 0.0) * sunShadow(n);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        // A soft rim keeps silhouettes readable against the ground from the high camera.
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.35;
        vec3 h = normalize(uSunDir + v);
        float spec = pow(max(dot(n, h), 0.0), 24.0) * 0.12 * lit;
        color = vColor.rgb * (ambient + uSunColor * lit) + ambient * rim + uSunColor * spec + vEmissive;
    }
    float dist = length(uCameraPos - vWorld);
    float fog = uFogOn * clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// The position and the matrix columns use the same locations as in the mesh shader, so one vertex
// layout can serve both; normals and colours are not needed for depth.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProj * model * vec4(aPosition, 1.0);
}
)";

// The colour is a mere constant: the depth comes from rasterizing the triangles.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), which cover the whole view
// without a vertex buffer. With z equal to w the depth is exactly that of the far plane, so the
// depth test must accept equality with a cleared buffer or be off.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is taken back to a world point on the far plane, and the camera position is
// subtracted to get the view direction. Directions below the horizon keep the horizon colour. The
// exponent 0.55 makes the zenith colour come in early: at a height of 0.25 it already has a share
// of about 0.47. The sun is a tight spot with a wide, faint glow around it, together 0.68 of its
// colour at the centre.
const char* const kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uZenith, pow(up, 0.55));
    float sun = pow(max(dot(dir, uSunDir), 0.0), 180.0);
    sky += uSunColor * sun * 0.6 + uSunColor * pow(max(dot(dir, uSunDir), 0.0), 8.0) * 0.08;
    fragColor = vec4(sky, 1.0);
}
)";

// A particle of size 0.2 with a stretch vector 1 long becomes a quad 0.2 wide and 1.2 long. Moving
// its centre back by half the stretch makes it reach from 0.1 ahead of the particle to 1.1 behind.
// When the camera looks along the motion the cross product vanishes, and the camera's right vector
// takes its place. The corner is doubled so the fragment shader sees -1 to 1.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iStretch;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 center = iCenterSize.xyz;
    float size = iCenterSize.w;
    vec3 trail = iStretch.xyz;
    float len = length(trail);
    vec3 offset;
    if (len > 0.0001) {
        // Stretched along the motion, facing the camera as far as that allows.
        vec3 axis = trail / len;
        vec3 side = cross(axis, normalize(uCameraPos - center));
        side = length(side) > 0.0001 ? normalize(side) : uCameraRight;
        offset = side * aCorner.x * size + axis * aCorner.y * (size + len);
        center -= trail * 0.5;
    } else {
        offset = (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * size;
    }
    vCorner = aCorner * 2.0;
    vColor = iColor;
    gl_Position = uViewProj * vec4(center + offset, 1.0);
}
)";

// The quad becomes a soft disc: opacity falls smoothly from 1 in the middle through 0.5 at half
// the radius to 0 at the rim, and the corners beyond are discarded. Colour is not multiplied by
// alpha here, because the blend function does that.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = clamp(1.0 - r, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
    if (a <= 0.0) discard;
    // A hot core: the middle tends to white.
    vec3 c = mix(vColor.rgb, vec3(1.0), smoothstep(0.6, 1.0, a) * 0.3);
    fragColor = vec4(c, vColor.a * a);
}
)";

// Pixels map linearly to clip space with no flip: on a screen 1920 wide, x = 960 lands at 0, and y
// = 0 is the bottom edge.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The glyph page has one channel, so its red value scales only the alpha of the text colour;
// sprites are tinted in all four channels.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uCoverage;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

// uRect: the picture's corners in clip space (x0, y0, x1, y1); rows arrive top first, so v flips.
const char* const kVideoVertex = R"(
uniform vec4 uRect;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";

// Alpha is forced to 1, so whatever alpha the picture carries has no effect.
const char* const kVideoFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    fragColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)";

}  // namespace engine::gl::shaders

# The water's effect: a flat grid in the water's own space (position, bump coordinates, depth value from -0.95 at
# the shore to 0 in deep water). Two samples of the bump map, scrolled two ways at two scales and turned against
# each other so that their repeats never line up, turn the surface's normal: small moving ripples.
#
# What the eye sees on the surface: the light the surface mirrors, weighed by the angle of view (a quarter seen from
# above, nine tenths at a glancing angle), and under it the water's body, the level's colour lit by the sun, through
# which the ground shows more where the water is shallow; the sun's glint where the ripples mirror it toward the eye.
# The device blends the result over the ground below by its alpha, and the scene's fog closes in as on the ground.
# The water ends where the ground rises through its surface: the depth value, known only at the grid's vertices ten
# units apart, shades the water but draws no shore line of its own.
#
# Technique0 mirrors the reflection target (the sky box and the scene above the surface, mirrored at it), taken at
# the pixel's place on the screen and shifted a little by the ripples. Technique1 and Technique2 draw the calm water
# without a mirror image, Technique3 as they do with the bump map turned by BumpMatrix. DiffuseColor is the water's
# colour and, in its alpha, its transparency.

parameter float4x4 WorldViewProjection
parameter float4x4 BumpMatrix
parameter float3 LightDirection = 0 1 0
parameter float3 SunColor = 1 1 1
parameter float3 CameraPosition
parameter float4 DiffuseColor = 0.2 0.4 0.6 0.7
parameter float SpecularExponent = 32
parameter float2 texc0_offset
parameter float2 texc1_offset
parameter float Time
parameter float fog_start_sq
parameter float inv_fog_range_sq
parameter texture BumpTex MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter texture ReflectionTex MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp

code common Surface
uniform vec4 d3d_Fog;

// The ripples' normal from the two samples of the bump map (x and y in red and green around one half).
vec3 RippleNormal(vec2 a, vec2 b) {
    vec2 slope = (texture(BumpTex, a).xy + texture(BumpTex, b).xy - 1.0) * 0.8;
    return normalize(vec3(slope.x, 1.0, slope.y));
}

// The share of the light the surface mirrors toward the eye.
float Mirrored(vec3 normal, vec3 toEye) {
    float facing = clamp(dot(normal, toEye), 0.0, 1.0);
    return 0.25 + 0.65 * (1.0 - facing) * (1.0 - facing);
}

// The water's body: its colour in the sun's light, a little lighter where a ripple faces the sun.
vec3 Body(vec3 normal) {
    float sun = max(dot(normal, normalize(LightDirection)), 0.0);
    return DiffuseColor.rgb * (0.45 + 0.6 * sun * SunColor);
}

// How much of the water's body hides the ground below: the transparency where the water is deep, less toward the
// shore.
float BodyCover(float depth) {
    return DiffuseColor.a * (0.6 + 0.4 * smoothstep(-0.95, -0.4, depth));
}

// The sun mirrored by the ripples toward the eye, only about the point where the calm surface mirrors the sun, as
// far from it as the sun's highlight on calm water reaches: each ripple tilts the mirror, so that taken alone the
// ripples would spread the glint over all the water within their tilt of that point, a pale sheet as large as a
// whole body of water.
vec3 Glint(vec3 normal, vec3 toEye) {
    vec3 sun = normalize(LightDirection);
    float calm = pow(max(dot(reflect(-toEye, vec3(0.0, 1.0, 0.0)), sun), 0.0), SpecularExponent);
    float ripples = pow(max(dot(reflect(-toEye, normal), sun), 0.0), SpecularExponent);
    return SunColor * 0.6 * calm * ripples;
}

// The surface as the device blends it over the ground: the mirror image `image` of share `mirror`, the body under
// it, and the glint.
vec4 Surface(vec3 image, float mirror, vec3 body, float cover, vec3 glint) {
    float alpha = 1.0 - (1.0 - mirror) * (1.0 - cover);
    vec3 colour = (image * mirror + body * cover * (1.0 - mirror)) / max(alpha, 0.001);
    float shine = min(dot(glint, vec3(0.333)), 1.0);
    return vec4(colour + glint, clamp(alpha + shine, 0.0, 1.0));
}

// The device's fog over the surface, from the fog's start to its end, by the squared distance from the eye.
vec4 Fogged(vec4 colour, float eyeDistance) {
    float f = clamp((eyeDistance * eyeDistance - fog_start_sq) * inv_fog_range_sq, 0.0, 1.0) * d3d_Fog.w;
    return vec4(mix(colour.rgb, d3d_Fog.rgb, f), colour.a);
}
end

code vertex WaterVertex
out vec2 bump0;
out vec2 bump1;
out vec3 localPosition;
out vec4 screen;
out float depth;
void main() {
    vec4 position = vec4(d3d_Position.xyz, 1.0);
    bump0 = d3d_TexCoord0.xy + texc0_offset;
    bump1 = mat2(0.8, 0.6, -0.6, 0.8) * d3d_TexCoord0.xy * 1.7 + texc1_offset;
    localPosition = position.xyz;
    depth = d3d_TexCoord1.x;
    screen = WorldViewProjection * position;
    gl_Position = d3d_ToGl(screen);
}
end

code vertex TurningVertex
out vec2 bump0;
out vec2 bump1;
out vec3 localPosition;
out vec4 screen;
out float depth;
void main() {
    vec4 position = vec4(d3d_Position.xyz, 1.0);
    bump0 = (BumpMatrix * vec4(d3d_TexCoord0.xy, 0.0, 1.0)).xy + texc0_offset;
    bump1 = mat2(0.8, 0.6, -0.6, 0.8) * d3d_TexCoord0.xy * 1.7 + texc1_offset;
    localPosition = position.xyz;
    depth = d3d_TexCoord1.x;
    screen = WorldViewProjection * position;
    gl_Position = d3d_ToGl(screen);
}
end

code fragment ReflectingFragment
in vec2 bump0;
in vec2 bump1;
in vec3 localPosition;
in vec4 screen;
in float depth;
out vec4 colour;
void main() {
    vec3 normal = RippleNormal(bump0, bump1);
    vec3 toEye = normalize(CameraPosition - localPosition);
    // The reflection target holds the view mirrored at the surface: its rows run the other way up the screen.
    vec2 place = screen.xy / max(screen.w, 0.0001) * vec2(0.5, -0.5) + 0.5;
    vec2 ripple = normal.xz * 0.04;
    vec3 image = texture(ReflectionTex, clamp(vec2(place.x, 1.0 - place.y) + ripple, 0.002, 0.998)).rgb;
    vec4 surface = Surface(image, Mirrored(normal, toEye), Body(normal), BodyCover(depth), Glint(normal, toEye));
    colour = Fogged(surface, 1.0 / gl_FragCoord.w);
}
end

code fragment CalmFragment
in vec2 bump0;
in vec2 bump1;
in vec3 localPosition;
in vec4 screen;
in float depth;
out vec4 colour;
void main() {
    vec3 normal = RippleNormal(bump0, bump1);
    vec3 toEye = normalize(CameraPosition - localPosition);
    vec4 surface = Surface(vec3(0.0), 0.0, Body(normal), BodyCover(depth), Glint(normal, toEye));
    colour = Fogged(surface, 1.0 / gl_FragCoord.w);
}
end

technique Technique0
pass P0
vertex WaterVertex
fragment ReflectingFragment
state ZWriteEnable False
state CullMode None

technique Technique1
pass P0
vertex WaterVertex
fragment CalmFragment
state ZWriteEnable False
state CullMode None

technique Technique2
pass P0
vertex WaterVertex
fragment CalmFragment
state ZWriteEnable False
state CullMode None

technique Technique3
pass P0
vertex TurningVertex
fragment CalmFragment
state ZWriteEnable False
state CullMode None

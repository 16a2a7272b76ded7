# The water's effect: a flat grid in the water's own space (position, bump coordinates, depth value from -0.95 at
# the shore to 0 in deep water). Two scrolled samples of the bump map turn the surface's normal; the sun gives a
# specular glint. Technique0 mixes the reflection target at the pixel's place on the screen into the sunlit water
# colour (the refraction target is not drawn by any pass, so the water's own colour stands for what lies below),
# Technique1 and Technique2 draw the water colour alone, Technique3 turns the bump map by BumpMatrix. The depth
# value fades the water out towards the shore; DiffuseColor's alpha is the transparency.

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
parameter texture BumpTex MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter texture ReflectionTex MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
parameter texture RefractionTex MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp

code common Shared
vec3 BumpNormal(vec2 a, vec2 b) {
    vec3 n = texture(BumpTex, a).xyz + texture(BumpTex, b).xyz - 1.0;
    return normalize(vec3(n.x, 2.0, n.y));
}

float Glint(vec3 normal, vec3 toEye) {
    vec3 halfway = normalize(normalize(LightDirection) + toEye);
    return pow(max(dot(normal, halfway), 0.0), SpecularExponent);
}

vec3 SunlitWater(vec3 normal) {
    float lambert = max(dot(normal, normalize(LightDirection)), 0.0);
    return DiffuseColor.rgb * (0.4 + 0.6 * lambert * SunColor);
}

float Opacity(float depth) {
    return DiffuseColor.a * clamp(1.0 + depth, 0.0, 1.0);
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
    bump1 = d3d_TexCoord0.xy * 1.7 + texc1_offset;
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
    bump1 = d3d_TexCoord0.xy * 1.7 + texc1_offset;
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
    vec3 normal = BumpNormal(bump0, bump1);
    vec3 toEye = normalize(CameraPosition - localPosition);
    vec2 place = screen.xy / max(screen.w, 0.0001) * vec2(0.5, -0.5) + 0.5;
    vec2 ripple = normal.xz * 0.03;
    vec3 reflected = texture(ReflectionTex, vec2(place.x, 1.0 - place.y) + ripple).rgb;
    float fresnel = clamp(1.0 - dot(toEye, vec3(0.0, 1.0, 0.0)), 0.2, 0.9);
    vec3 water = mix(SunlitWater(normal), reflected, fresnel);
    colour = vec4(water + SunColor * Glint(normal, toEye), max(Opacity(depth), fresnel * 0.8));
}
end

code fragment PlainFragment
in vec2 bump0;
in vec2 bump1;
in vec3 localPosition;
in vec4 screen;
in float depth;
out vec4 colour;
void main() {
    vec3 normal = BumpNormal(bump0, bump1);
    vec3 toEye = normalize(CameraPosition - localPosition);
    colour = vec4(SunlitWater(normal) + SunColor * Glint(normal, toEye), Opacity(depth));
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
fragment PlainFragment
state ZWriteEnable False
state CullMode None

technique Technique2
pass P0
vertex WaterVertex
fragment PlainFragment
state ZWriteEnable False
state CullMode None

technique Technique3
pass P0
vertex TurningVertex
fragment PlainFragment
state ZWriteEnable False
state CullMode None

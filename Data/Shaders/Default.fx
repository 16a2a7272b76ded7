# The engine's mesh effect. Techniques by the number a mesh chooses:
#   0 shadow map (depth only), 1 lit and textured, 2 with a specular map, 3 with a normal map,
#   4 with specular and normal maps, 5 foliage (alpha-tested, two-sided, swaying), 6 shadow map of foliage,
#   7 and 8 foliage and its shadow map from a foliage batch: model-space vertices that carry their placement (the
#   translation in texture coordinate 1, the first row's first and third elements in texture coordinate 2).
# The variant files of every shader level are made from this one by its two switches below: dynamic lights
# (files ending in "dl") and filtered shadow-map lookups (files ending in "sf").

parameter float4x4 WorldMatrix
parameter float4x4 ProjectionView
parameter float4x4 ViewMatrix
parameter float4x4 ShadowViewProjection
parameter float4x4 TextureMatrix
parameter float4x4 ViewIT
parameter float3 LightDirection = 0 1 0
parameter float3 SunColor = 1 1 1
parameter float3 Ambient = 0.3 0.3 0.3
parameter float3 CameraPosition
parameter float4 ZBias
parameter float4 ShadowOffset
parameter float UseShadows = 1
parameter float FOW_Width
parameter float FOW_Depth
parameter float BlinkFactor
# The material's colour (alpha 1) for a mesh without a diffuse texture; alpha 0 while the texture colours it.
parameter float4 DiffuseColor = 1 1 1 0
parameter float BurnFactor
parameter float Time
parameter float3 LightPosition1 = -100 -100 -100
parameter float3 LightColor1
parameter float LightRange1 = 1
parameter float3 LightPosition2 = -100 -100 -100
parameter float3 LightColor2
parameter float LightRange2 = 1
parameter float3 LightPosition3 = -100 -100 -100
parameter float3 LightColor3
parameter float LightRange3 = 1
parameter float3 LightPosition4 = -100 -100 -100
parameter float3 LightColor4
parameter float LightRange4 = 1
parameter texture DiffuseTexture MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter texture GlossTexture MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter texture NormalMap MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter texture BurnedTexture MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter texture speclookup_map MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
parameter texture FogOfWar MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
parameter textureshadow ShadowTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
parameter float fog_start_sq
parameter float inv_fog_range_sq

code common Switches
#define DYNAMIC_LIGHTS 0
#define SHADOW_FILTER 0
end

code common Shared
// Foliage sways with time, more at the top.
vec3 Swayed(vec3 position) {
    float phase = Time * 1.7 + position.x * 0.3 + position.z * 0.2;
    return position + vec3(sin(phase), 0.0, cos(phase * 0.8)) * (0.05 * max(position.y, 0.0));
}

vec4 WorldOf(vec3 position, bool foliage) {
    return WorldMatrix * vec4(foliage ? Swayed(position) : position, 1.0);
}

// The placement of a batched foliage vertex: turned about the vertical and scaled evenly, then moved.
mat4 BatchPlacement(vec3 translation, vec2 firstRow) {
    float scale = length(firstRow);
    return mat4(vec4(firstRow.x, 0.0, firstRow.y, 0.0), vec4(0.0, scale, 0.0, 0.0),
                vec4(-firstRow.y, 0.0, firstRow.x, 0.0), vec4(translation, 1.0));
}

float ShadowAt(vec3 at) {
    return texture(ShadowTexture, vec3(at.xy, at.z - ZBias.x));
}

float Shadow(vec4 shadowCoord) {
    if (shadowCoord.w <= 0.0)
        return 1.0;
    vec3 at = shadowCoord.xyz / shadowCoord.w;
#if SHADOW_FILTER
    vec2 d = ShadowOffset.xy;
    return 0.25 * (ShadowAt(at + vec3(-d.x, -d.y, 0.0)) + ShadowAt(at + vec3(d.x, -d.y, 0.0)) +
                   ShadowAt(at + vec3(-d.x, d.y, 0.0)) + ShadowAt(at + vec3(d.x, d.y, 0.0)));
#else
    return ShadowAt(at);
#endif
}

vec3 PointLight(vec3 n, vec3 at, vec3 position, vec3 colour, float range) {
    vec3 toLight = position - at;
    float distance = length(toLight);
    float falloff = clamp(1.0 - distance / max(range, 0.001), 0.0, 1.0);
    return colour * falloff * max(dot(n, toLight / max(distance, 0.001)), 0.0);
}

// The surface's own colour: the diffuse texture's texel, or the material's colour where there is no texture.
vec4 Base(vec2 uv) {
    return DiffuseColor.a > 0.0 ? vec4(DiffuseColor.rgb, 1.0) : texture(DiffuseTexture, uv);
}

// The lit colour of a texel at a world point with its normal.
vec4 Lit(vec4 texel, vec3 at, vec3 n, vec2 uv, vec4 shadowCoord, bool specular) {
    float sun = max(dot(n, normalize(LightDirection)), 0.0) * max(Shadow(shadowCoord), UseShadows);
    vec3 light = Ambient + SunColor * sun;
#if DYNAMIC_LIGHTS
    light += PointLight(n, at, LightPosition1, LightColor1, LightRange1);
    light += PointLight(n, at, LightPosition2, LightColor2, LightRange2);
    light += PointLight(n, at, LightPosition3, LightColor3, LightRange3);
    light += PointLight(n, at, LightPosition4, LightColor4, LightRange4);
#endif
    vec3 rgb = texel.rgb * light;
    if (specular) {
        vec3 halfway = normalize(normalize(CameraPosition - at) + normalize(LightDirection));
        rgb += SunColor * texture(GlossTexture, uv).rgb * pow(max(dot(n, halfway), 0.0), 16.0) * sun;
    }
    rgb = mix(rgb, texture(BurnedTexture, uv).rgb * light, clamp(BurnFactor, 0.0, 1.0));
    // Under the fog of war a mesh darkens as the ground beneath it does; without a map nothing darkens.
    if (FOW_Width > 0.0)
        rgb *= texture(FogOfWar, at.xz * vec2(FOW_Width, FOW_Depth)).rgb;
    // A unit just selected flashes brighter, fading back over the blink, and keeps its texture's colours.
    return vec4(rgb * (1.0 + BlinkFactor), texel.a);
}
end

code common Fog
uniform vec4 d3d_Fog;
// The device's fog: its colour over the ground from the fog's start to its end, by the squared depth.
vec4 Fogged(vec4 colour, float depth) {
    float f = clamp((depth * depth - fog_start_sq) * inv_fog_range_sq, 0.0, 1.0) * d3d_Fog.w;
    return vec4(mix(colour.rgb, d3d_Fog.rgb, f), colour.a);
}
end

code vertex LitVertex
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 shadowCoord;
void main() {
    vec4 world = WorldOf(d3d_Position.xyz, false);
    worldPosition = world.xyz;
    // The uploaded mesh holds its normals negated.
    worldNormal = mat3(WorldMatrix) * -d3d_Normal;
    texCoord = d3d_TexCoord0.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(ProjectionView * world);
}
end

code vertex FoliageVertex
out vec3 worldPosition;
out vec2 texCoord;
out vec4 shadowCoord;
void main() {
    vec4 world = WorldOf(d3d_Position.xyz, true);
    worldPosition = world.xyz;
    texCoord = d3d_TexCoord0.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(ProjectionView * world);
}
end

code vertex FoliageBatchVertex
out vec3 worldPosition;
out vec2 texCoord;
out vec4 shadowCoord;
void main() {
    mat4 placement = BatchPlacement(d3d_TexCoord1.xyz, d3d_TexCoord2.xy);
    vec4 world = placement * vec4(Swayed(d3d_Position.xyz), 1.0);
    worldPosition = world.xyz;
    texCoord = d3d_TexCoord0.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(ProjectionView * world);
}
end

code fragment LitFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    colour = Fogged(Lit(Base(texCoord), worldPosition, normalize(worldNormal), texCoord, shadowCoord, false), 1.0 / gl_FragCoord.w);
}
end

code fragment SpecularFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    colour = Fogged(Lit(Base(texCoord), worldPosition, normalize(worldNormal), texCoord, shadowCoord, true), 1.0 / gl_FragCoord.w);
}
end

# Foliage vertices carry no normals: the leaves, seen from either side, take the sun as the ground beneath them does.
code fragment FoliageFragment
in vec3 worldPosition;
in vec2 texCoord;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec4 texel = texture(DiffuseTexture, texCoord);
    if (texel.a < 150.0 / 255.0)
        discard;
    colour = Fogged(Lit(texel, worldPosition, vec3(0.0, 1.0, 0.0), texCoord, shadowCoord, false), 1.0 / gl_FragCoord.w);
}
end

code vertex DepthVertex
out vec2 texCoord;
void main() {
    texCoord = d3d_TexCoord0.xy;
    gl_Position = d3d_ToGl(ShadowViewProjection * WorldOf(d3d_Position.xyz, false));
}
end

code vertex FoliageDepthVertex
out vec2 texCoord;
void main() {
    texCoord = d3d_TexCoord0.xy;
    gl_Position = d3d_ToGl(ShadowViewProjection * WorldOf(d3d_Position.xyz, true));
}
end

code vertex FoliageBatchDepthVertex
out vec2 texCoord;
void main() {
    texCoord = d3d_TexCoord0.xy;
    vec4 world = BatchPlacement(d3d_TexCoord1.xyz, d3d_TexCoord2.xy) * vec4(Swayed(d3d_Position.xyz), 1.0);
    gl_Position = d3d_ToGl(ShadowViewProjection * world);
}
end

code fragment DepthFragment
in vec2 texCoord;
out vec4 colour;
void main() {
    colour = vec4(1.0);
}
end

code fragment FoliageDepthFragment
in vec2 texCoord;
out vec4 colour;
void main() {
    if (texture(DiffuseTexture, texCoord).a < 150.0 / 255.0)
        discard;
    colour = vec4(1.0);
}
end

technique Technique0
pass P0
vertex DepthVertex
fragment DepthFragment

technique Technique1
pass P0
vertex LitVertex
fragment LitFragment

technique Technique2
pass P0
vertex LitVertex
fragment SpecularFragment

technique Technique3
pass P0
vertex LitVertex
fragment LitFragment

technique Technique4
pass P0
vertex LitVertex
fragment SpecularFragment

technique Technique5
pass P0
vertex FoliageVertex
fragment FoliageFragment
state CullMode None

technique Technique6
pass P0
vertex FoliageDepthVertex
fragment FoliageDepthFragment
state CullMode None

technique Technique7
pass P0
vertex FoliageBatchVertex
fragment FoliageFragment
state CullMode None

technique Technique8
pass P0
vertex FoliageBatchDepthVertex
fragment FoliageDepthFragment
state CullMode None

# The engine's effect for animated meshes. Techniques by the number the animated mesh chooses:
#   0 shadow map of a skinned mesh (depth only), 1 skinned, lit and textured, 2 skinned with a specular map,
#   3 rigid (a mesh that follows one frame), lit and textured, 4 rigid with a specular map, 5 shadow map of a
#   rigid mesh.
# Skinned vertices carry three blend weights (the fourth is one minus their sum) and four palette indices typed
# as a colour, so they arrive as blue, green, red, alpha; CurNumBones is the highest palette index.
# The variant files of every shader level are made from this one by its two switches below: dynamic lights
# (files ending in "dl") and filtered shadow-map lookups (files ending in "sf").

parameter float4x4 WorldMatrix
parameter float4x4 WorldMatrixArray[32]
parameter int CurNumBones
parameter float4x4 ViewProjection
parameter float4x4 ShadowViewProjection
parameter float4x4 TextureMatrix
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
parameter texture SpecularTexture MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter texture BurnedTexture MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter texture FogOfWar MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
parameter textureshadow ShadowTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
parameter float fog_start_sq
parameter float inv_fog_range_sq

code common Switches
#define DYNAMIC_LIGHTS 0
#define SHADOW_FILTER 0
end

code common Shared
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
        rgb += SunColor * texture(SpecularTexture, uv).rgb * pow(max(dot(n, halfway), 0.0), 16.0) * sun;
    }
    rgb = mix(rgb, texture(BurnedTexture, uv).rgb * light, clamp(BurnFactor, 0.0, 1.0));
    // Under the fog of war a mesh darkens as the ground beneath it does; without a map nothing darkens.
    if (FOW_Width > 0.0)
        rgb *= texture(FogOfWar, at.xz * vec2(FOW_Width, FOW_Depth)).rgb;
    // A unit just selected flashes brighter, fading back over the blink, and keeps its texture's colours.
    return vec4(rgb * (1.0 + BlinkFactor), texel.a);
}
end

code common Skinning
// The palette matrices of the vertex blended by its weights (model space); a macro, so that only the vertex
// stages, which have the vertex inputs, expand it.
#define PALETTE(i) WorldMatrixArray[clamp(int(d3d_BlendIndices[i] * 255.0 + 0.5), 0, CurNumBones)]
#define SKIN_MATRIX(w)                                                                                         \
    (PALETTE(2) * (w).x + PALETTE(1) * (w).y + PALETTE(0) * (w).z + PALETTE(3) * (1.0 - (w).x - (w).y - (w).z))
end

code common Fog
uniform vec4 d3d_Fog;
// The device's fog: its colour over the ground from the fog's start to its end, by the squared depth.
vec4 Fogged(vec4 colour, float depth) {
    float f = clamp((depth * depth - fog_start_sq) * inv_fog_range_sq, 0.0, 1.0) * d3d_Fog.w;
    return vec4(mix(colour.rgb, d3d_Fog.rgb, f), colour.a);
}
end

code vertex SkinnedVertex
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 shadowCoord;
void main() {
    mat4 skin = SKIN_MATRIX(d3d_BlendWeight);
    vec4 world = WorldMatrix * (skin * vec4(d3d_Position.xyz, 1.0));
    worldPosition = world.xyz;
    worldNormal = mat3(WorldMatrix) * (mat3(skin) * d3d_Normal);
    texCoord = d3d_TexCoord0.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(ViewProjection * world);
}
end

code vertex SkinnedDepthVertex
void main() {
    gl_Position = d3d_ToGl(ShadowViewProjection * (WorldMatrix * (SKIN_MATRIX(d3d_BlendWeight) * vec4(d3d_Position.xyz, 1.0))));
}
end

code vertex RigidDepthVertex
void main() {
    gl_Position = d3d_ToGl(ShadowViewProjection * (WorldMatrix * vec4(d3d_Position.xyz, 1.0)));
}
end

code vertex RigidVertex
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 shadowCoord;
void main() {
    vec4 world = WorldMatrix * vec4(d3d_Position.xyz, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(WorldMatrix) * d3d_Normal;
    texCoord = d3d_TexCoord0.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(ViewProjection * world);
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

code fragment DepthFragment
out vec4 colour;
void main() {
    colour = vec4(1.0);
}
end

technique Technique0
pass P0
vertex SkinnedDepthVertex
fragment DepthFragment

technique Technique1
pass P0
vertex SkinnedVertex
fragment LitFragment

technique Technique2
pass P0
vertex SkinnedVertex
fragment SpecularFragment

technique Technique3
pass P0
vertex RigidVertex
fragment LitFragment

technique Technique4
pass P0
vertex RigidVertex
fragment SpecularFragment

technique Technique5
pass P0
vertex RigidDepthVertex
fragment DepthFragment

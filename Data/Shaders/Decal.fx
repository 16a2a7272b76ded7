# The decals' effect. Decals lie on the ground in world space and blend over it by their alpha; they do not write
# depth. Technique0 and Technique7 draw one decal in DecalColor (its alpha the opacity), Technique13 a batch of
# decals whose opacity rides in the third component of the first texture coordinates. The terrain decals and roads carry the
# terrain's downward normals and two texture pairs: Technique3 draws a road, Technique8 a road with gloss;
# terrain decals take their alpha from DiffuseTexture (Technique4, 6; with gloss 10, 12) or from AlphaTexture at
# the second pair (Technique1, 2; with gloss 9, 11).

parameter float4x4 WorldViewProjection
parameter float4x4 TextureMatrix
parameter float3 LightDirection = 0 1 0
parameter float3 SunColor = 1 1 1
parameter float4 Ambient = 0.3 0.3 0.3 1
parameter float3 CameraPosition
parameter float4 ZBias
parameter float4 ShadowOffset
parameter float UseShadows = 1
parameter float4 DecalColor = 1 1 1 1
parameter float SpecularExponent = 23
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
parameter texture AlphaTexture MinFilter=Linear MagFilter=Linear MipFilter=Linear
parameter texture GlossTexture MinFilter=Linear MagFilter=Linear MipFilter=Linear AddressU=Wrap AddressV=Wrap
parameter textureshadow ShadowTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
parameter texture FogOfWar MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
parameter float FOW_Width
parameter float FOW_Depth
parameter float fog_start_sq
parameter float inv_fog_range_sq

code common Switches
#define DYNAMIC_LIGHTS 0
#define SHADOW_FILTER 0
end

code common Shared
uniform vec4 d3d_Fog;

float ShadowAt(vec3 at) {
    return texture(ShadowTexture, vec3(at.xy, at.z - ZBias.w));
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

// The fog of war darkens a decal as it darkens the ground beneath; without a map nothing darkens.
vec3 Sight(vec3 at) {
    return FOW_Width > 0.0 ? texture(FogOfWar, at.xz * vec2(FOW_Width, FOW_Depth)).rgb : vec3(1.0);
}

// Sun, shadow and the dynamic lights on a surface with normal n at a world point, under the fog of war.
vec3 Light(vec3 n, vec3 at, vec4 shadowCoord) {
    float sun = max(dot(n, normalize(LightDirection)), 0.0) * max(Shadow(shadowCoord), UseShadows);
    vec3 light = Ambient.rgb + SunColor * sun;
#if DYNAMIC_LIGHTS
    light += PointLight(n, at, LightPosition1, LightColor1, LightRange1);
    light += PointLight(n, at, LightPosition2, LightColor2, LightRange2);
    light += PointLight(n, at, LightPosition3, LightColor3, LightRange3);
    light += PointLight(n, at, LightPosition4, LightColor4, LightRange4);
#endif
    return light * Sight(at);
}

vec3 Gloss(vec3 n, vec3 at, vec2 uv) {
    vec3 halfway = normalize(normalize(CameraPosition - at) + normalize(LightDirection));
    return SunColor * texture(GlossTexture, uv).rgb * pow(max(dot(n, halfway), 0.0), SpecularExponent) * Sight(at);
}

// 1 on the texture's square, 0 beyond it: a decal's grid reaches past the square its texture covers, and there
// the decal is transparent, as a border of transparent black gives it.
float OnTexture(vec2 uv) {
    vec2 inside = step(vec2(0.0), uv) * step(uv, vec2(1.0));
    return inside.x * inside.y;
}

vec4 Fogged(vec4 colour, float depth) {
    float f = clamp((depth * depth - fog_start_sq) * inv_fog_range_sq, 0.0, 1.0) * d3d_Fog.w;
    return vec4(mix(colour.rgb, d3d_Fog.rgb, f), colour.a);
}
end

code vertex DecalVertex
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec2 texCoord2;
out vec4 shadowCoord;
void main() {
    vec4 world = vec4(d3d_Position.xyz, 1.0);
    worldPosition = world.xyz;
    worldNormal = d3d_Normal;
    texCoord = d3d_TexCoord0.xy;
    texCoord2 = d3d_TexCoord1.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(WorldViewProjection * world);
}
end

code vertex BatchVertex
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec2 texCoord2;
out vec4 shadowCoord;
void main() {
    vec4 world = vec4(d3d_Position.xyz, 1.0);
    worldPosition = world.xyz;
    worldNormal = d3d_Normal;
    texCoord = d3d_TexCoord0.xy;
    texCoord2 = vec2(d3d_TexCoord0.z, 0.0);
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(WorldViewProjection * world);
}
end

code vertex GroundVertex
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec2 texCoord2;
out vec4 shadowCoord;
void main() {
    vec4 world = vec4(d3d_Position.xyz, 1.0);
    worldPosition = world.xyz;
    worldNormal = -d3d_Normal;
    texCoord = d3d_TexCoord0.xy;
    texCoord2 = d3d_TexCoord1.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(WorldViewProjection * world);
}
end

code fragment SingleFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec2 texCoord2;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec4 texel = texture(DiffuseTexture, texCoord) * DecalColor;
    vec3 light = Light(normalize(worldNormal), worldPosition, shadowCoord);
    colour = Fogged(vec4(texel.rgb * light, texel.a * OnTexture(texCoord)), 1.0 / gl_FragCoord.w);
}
end

code fragment BatchFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec2 texCoord2;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec4 texel = texture(DiffuseTexture, texCoord);
    vec3 light = Light(normalize(worldNormal), worldPosition, shadowCoord);
    float opacity = clamp(texCoord2.x, 0.0, 1.0) * OnTexture(texCoord);
    colour = Fogged(vec4(texel.rgb * light, texel.a * opacity), 1.0 / gl_FragCoord.w);
}
end

code fragment PlainFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec2 texCoord2;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec4 texel = texture(DiffuseTexture, texCoord) * DecalColor;
    vec3 light = Light(normalize(worldNormal), worldPosition, shadowCoord);
    colour = Fogged(vec4(texel.rgb * light, texel.a), 1.0 / gl_FragCoord.w);
}
end

code fragment PlainGlossFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec2 texCoord2;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec3 n = normalize(worldNormal);
    vec4 texel = texture(DiffuseTexture, texCoord) * DecalColor;
    vec3 lit = texel.rgb * Light(n, worldPosition, shadowCoord) + Gloss(n, worldPosition, texCoord);
    colour = Fogged(vec4(lit, texel.a), 1.0 / gl_FragCoord.w);
}
end

code fragment AlphaFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec2 texCoord2;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec4 texel = texture(DiffuseTexture, texCoord) * DecalColor;
    float alpha = texture(AlphaTexture, texCoord2).a * DecalColor.a;
    vec3 light = Light(normalize(worldNormal), worldPosition, shadowCoord);
    colour = Fogged(vec4(texel.rgb * light, alpha), 1.0 / gl_FragCoord.w);
}
end

code fragment AlphaGlossFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec2 texCoord2;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec3 n = normalize(worldNormal);
    vec4 texel = texture(DiffuseTexture, texCoord) * DecalColor;
    float alpha = texture(AlphaTexture, texCoord2).a * DecalColor.a;
    vec3 lit = texel.rgb * Light(n, worldPosition, shadowCoord) + Gloss(n, worldPosition, texCoord);
    colour = Fogged(vec4(lit, alpha), 1.0 / gl_FragCoord.w);
}
end

technique Technique0
pass P0
vertex DecalVertex
fragment SingleFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique1
pass P0
vertex GroundVertex
fragment AlphaFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique2
pass P0
vertex GroundVertex
fragment AlphaFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique3
pass P0
vertex GroundVertex
fragment PlainFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique4
pass P0
vertex GroundVertex
fragment PlainFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique6
pass P0
vertex GroundVertex
fragment PlainFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique7
pass P0
vertex DecalVertex
fragment SingleFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique8
pass P0
vertex GroundVertex
fragment PlainGlossFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique9
pass P0
vertex GroundVertex
fragment AlphaGlossFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique10
pass P0
vertex GroundVertex
fragment PlainGlossFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique11
pass P0
vertex GroundVertex
fragment AlphaGlossFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique12
pass P0
vertex GroundVertex
fragment PlainGlossFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

technique Technique13
pass P0
vertex BatchVertex
fragment BatchFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual
state CullMode None
state SlopeScaleDepthBias -1.0
state DepthBias -0.00002

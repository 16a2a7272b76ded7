# The terrain's effect: the blocks' vertices (position, normal, one texture pair) in world space, lit by the sun
# with the shadow map and, in the "dl" variants, four point lights, and darkened by the fog of war's picture (one
# texel per tile). Technique0 draws the ground. Technique1 and Technique2 draw the chunked map's patches, which have no
# fog of war: its ground textures, then the blend cells, whose texture shows through the alpha of its terrain type's
# mask (AlphaTexture) at the second texture pair.

parameter float4x4 WorldViewProjection
parameter float4x4 ShadowViewProjection
parameter float4x4 WorldView
parameter float4x4 TextureMatrix
parameter float3 LightDirection = 0 1 0
parameter float3 SunColor = 1 1 1
parameter float4 Ambient = 0.3 0.3 0.3 1
parameter float3 CameraPosition
parameter float4 ZBias
parameter float4 ShadowOffset
parameter float UseShadows = 1
parameter float FOW_Width
parameter float FOW_Depth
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
parameter texture AlphaTexture MinFilter=Linear MagFilter=Linear AddressU=Clamp AddressV=Clamp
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

// The sun through the shadow map on a surface of that normal, with the ambient light.
vec3 SunLight(vec3 n, vec4 shadowCoord) {
    float sun = max(dot(n, normalize(LightDirection)), 0.0) * max(Shadow(shadowCoord), UseShadows);
    return Ambient.rgb + SunColor * sun;
}

vec3 PointLight(vec3 n, vec3 at, vec3 position, vec3 colour, float range) {
    vec3 toLight = position - at;
    float distance = length(toLight);
    float falloff = clamp(1.0 - distance / max(range, 0.001), 0.0, 1.0);
    return colour * falloff * max(dot(n, toLight / max(distance, 0.001)), 0.0);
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

code vertex GroundVertex
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 shadowCoord;
void main() {
    vec4 world = vec4(d3d_Position.xyz, 1.0);
    worldPosition = world.xyz;
    worldNormal = d3d_Normal;
    texCoord = d3d_TexCoord0.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(WorldViewProjection * world);
}
end

code fragment GroundFragment
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec3 n = normalize(worldNormal);
    vec3 light = SunLight(n, shadowCoord);
#if DYNAMIC_LIGHTS
    light += PointLight(n, worldPosition, LightPosition1, LightColor1, LightRange1);
    light += PointLight(n, worldPosition, LightPosition2, LightColor2, LightRange2);
    light += PointLight(n, worldPosition, LightPosition3, LightColor3, LightRange3);
    light += PointLight(n, worldPosition, LightPosition4, LightColor4, LightRange4);
#endif
    // The fog of war darkens ground never seen and, less, ground explored but not seen now.
    vec3 sight = texture(FogOfWar, worldPosition.xz * vec2(FOW_Width, FOW_Depth)).rgb;
    colour = Fogged(vec4(texture(DiffuseTexture, texCoord).rgb * light * sight, 1.0), 1.0 / gl_FragCoord.w);
}
end

code vertex MapVertex
out vec3 worldNormal;
out vec2 texCoord;
out vec2 maskCoord;
out vec4 shadowCoord;
void main() {
    vec4 world = vec4(d3d_Position.xyz, 1.0);
    worldNormal = d3d_Normal;
    texCoord = d3d_TexCoord0.xy;
    maskCoord = d3d_TexCoord1.xy;
    shadowCoord = TextureMatrix * world;
    gl_Position = d3d_ToGl(WorldViewProjection * world);
}
end

code fragment MapGroundFragment
in vec3 worldNormal;
in vec2 texCoord;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec3 light = SunLight(normalize(worldNormal), shadowCoord);
    colour = Fogged(vec4(texture(DiffuseTexture, texCoord).rgb * light, 1.0), 1.0 / gl_FragCoord.w);
}
end

code fragment MapBlendFragment
in vec3 worldNormal;
in vec2 texCoord;
in vec2 maskCoord;
in vec4 shadowCoord;
out vec4 colour;
void main() {
    vec3 light = SunLight(normalize(worldNormal), shadowCoord);
    float cover = texture(AlphaTexture, maskCoord).a;
    colour = Fogged(vec4(texture(DiffuseTexture, texCoord).rgb * light, cover), 1.0 / gl_FragCoord.w);
}
end

technique Technique0
pass P0
vertex GroundVertex
fragment GroundFragment

technique Technique1
pass P0
vertex MapVertex
fragment MapGroundFragment

technique Technique2
pass P0
vertex MapVertex
fragment MapBlendFragment
state AlphaBlendEnable True
state SrcBlend SrcAlpha
state DestBlend InvSrcAlpha
state ZWriteEnable False
state ZFunc LessEqual

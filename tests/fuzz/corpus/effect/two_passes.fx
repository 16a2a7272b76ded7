# two passes over one texture
parameter float4x4 WorldViewProjection
parameter float4x4 WorldMatrixArray[26]
parameter float4 DiffuseColor = 1 0.5 0.25 1
parameter texture DiffuseTexture MinFilter=Linear MagFilter=Point AddressU=Clamp
parameter texturecube ReflCube
parameter textureshadow ShadowTexture

code common Shared
vec4 Tint(vec4 c) { return c * DiffuseColor; }
end

code vertex Transform
void main() { gl_Position = d3d_ToGl(WorldViewProjection * vec4(d3d_Position.xyz, 1.0)); }
end

code fragment Textured
out vec4 colour;
void main() { colour = Tint(texture(DiffuseTexture, vec2(0.5))); }
end

technique Technique0
    pass Base
        vertex Transform
        fragment Textured
        state ZWriteEnable True
        state CullMode CCW
    pass Glow
        vertex Transform
        fragment Textured
        state AlphaBlendEnable true
        state SrcBlend SrcAlpha
        state DestBlend One
        state ZFunc LessEqual
        state StencilPass Replace
        state DepthBias 0.5
        state ColorWriteEnable 0x0F
technique Technique1
    pass Only
        vertex Transform
        fragment Textured

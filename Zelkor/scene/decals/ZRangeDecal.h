// A thin red ring on the ground, a weapon's range around the selected unit: 151 pairs of outer and inner vertices
// 2.4 degrees apart, the outer ones 0.2 above the terrain and the inner ones at the mean height of their outer
// neighbours, drawn as one triangle strip with the texture "rangedecal.dds".
#pragma once

#include "Zelkor/scene/render/ZResourceReloader.h"

#include <cstdint>
#include <vector>

class ZTerrain;
class ZTexture;

class ZRangeDecal : public ZResourceListener {
public:
    static constexpr uint32_t Pairs = 151;
    static constexpr float RingWidth = 0.35f;

    // Hidden until a range is set; registers with the resource reloader.
    ZRangeDecal();
    ~ZRangeDecal() override;
    ZRangeDecal(const ZRangeDecal&) = delete;
    ZRangeDecal& operator=(const ZRangeDecal&) = delete;

    // A radius below 1 hides the ring; any other shows it around (x, z), 0.35 wide inside that radius.
    void SetRange(float x, float z, float radius);
    bool IsVisible() const { return Visible; }
    float GetOuterRadius() const { return Outer; }
    float GetInnerRadius() const { return Inner; }

    // Lays the ring out on the terrain (none: height 0): outer and inner vertex of each pair in turn.
    void BuildRing(const ZTerrain* terrain);
    // Lays the ring out and draws it while it is visible.
    void Render(const ZTerrain* terrain);

    void ReloadResources() override;
    void ReleaseResources() override;

    // Position, colour, texture coordinates.
    struct Vertex {
        float X, Y, Z;
        uint32_t Colour;
        float U, V;
    };
    const std::vector<Vertex>& GetVertices() const { return Vertices; }

private:
    std::vector<Vertex> Vertices;
    ZTexture* Texture = nullptr;
    float CentreX = 0.0f, CentreZ = 0.0f, Radius = 0.0f;
    float Outer = 0.0f, Inner = 0.0f;
    bool Visible = false;
};

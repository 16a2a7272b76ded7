// The older LWOB form: points, surface names, polygons with their surface numbers, and surfaces whose textures
// are turned into LWO2 texture blocks and image clips.
#include "RenderEngine/Plugins/Geometry/Brindor/LwoChunkReaders.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

constexpr uint16_t SmoothingFlag = 4;
constexpr uint16_t DoubleSidedFlag = 256;
// LightWave's smoothing threshold when a smoothed LWOB surface gives none.
constexpr float DefaultSmoothingAngle = 89.5f * 3.14159265f / 180.0f;
// Texture flags: the axis bits, then world coordinates, negative, pixel blending and antialiasing.
constexpr uint16_t AxisY = 2, AxisZ = 4, WorldCoordinates = 8, NegativeImage = 16, PixelBlend = 32, Antialias = 64;

bool ReadPolygon(LwoBytes& chunk, LwoLayer& layer, bool detail, std::string& why) {
    LwoPolygon polygon;
    polygon.FirstCorner = uint32_t(layer.Corners.size());
    polygon.CornerCount = chunk.U2();
    for (uint32_t i = 0; i < polygon.CornerCount && chunk.Ok(); ++i) {
        uint16_t point = chunk.U2();
        if (chunk.Ok() && point >= layer.Points.size()) {
            why = "polygon " + std::to_string(layer.Polygons.size()) + " names point " + std::to_string(point) +
                  " of " + std::to_string(layer.Points.size());
            return false;
        }
        layer.Corners.push_back({point, {}});
    }
    int16_t surface = chunk.I2();
    if (!chunk.Ok())
        return false;
    // Surfaces count from 1; a negative number says detail polygons follow.
    polygon.SurfaceTag = std::abs(int32_t(surface)) - 1;
    layer.Polygons.push_back(polygon);
    if (surface < 0 && !detail) {
        int16_t details = chunk.I2();
        for (int16_t i = 0; i < details && chunk.Ok(); ++i)
            if (!ReadPolygon(chunk, layer, true, why))
                return false;
    }
    return chunk.Ok();
}

bool ReadLwobPolygons(LwoBytes& chunk, LwoLayer& layer, std::string& why) {
    while (chunk.Ok() && !chunk.AtEnd())
        if (!ReadPolygon(chunk, layer, false, why))
            return false;
    return chunk.Ok();
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The LWO2 block of a texture named by an LWOB texture sub-chunk: an image map whose projection its name gives,
// or a procedural texture of that name.
LwoBlock TextureBlock(const std::string& name, LwoId channel) {
    LwoBlock block;
    block.Channel = channel;
    if (name.find("Image Map") == std::string::npos) {
        block.Kind = LwoTag("PROC");
        block.Function.Server = name;
        return block;
    }
    block.Kind = LwoTag("IMAP");
    const char* projections[] = {"Planar", "Cylindrical", "Spherical", "Cubic", "Front"};
    for (uint16_t i = 0; i < 5; ++i)
        if (name.find(projections[i]) != std::string::npos) {
            block.Projection = i;
            break;
        }
    return block;
}

// The clip of an LWOB image name, made on first use; "(none)" names no image.
uint32_t ClipFor(const std::string& name, LwoObject& object) {
    if (name.empty() || name == "(none)")
        return 0;
    const std::string sequence = " (sequence)";
    LwoClip clip;
    clip.Kind = LwoTag("STIL");
    clip.ImageName = name;
    if (EndsWith(name, "(sequence)")) {
        clip.Kind = LwoTag("ISEQ");
        clip.ImageName = name.substr(0, name.size() - (EndsWith(name, sequence) ? sequence.size() : 10));
    }
    for (const LwoClip& known : object.Clips)
        if (known.Kind == clip.Kind && known.ImageName == clip.ImageName)
            return known.Index;
    clip.Index = uint32_t(object.Clips.size() + 1);
    object.Clips.push_back(clip);
    return clip.Index;
}

// LWO2's wrap modes for LWOB's black, clamp, repeat and mirror.
uint16_t WrapMode(uint16_t lwob) {
    const uint16_t modes[] = {0, 3, 1, 2};
    return lwob < 4 ? modes[lwob] : 1;
}

ZVector3 Colour(LwoBytes& data) {
    float r = data.U1() / 255.0f, g = data.U1() / 255.0f, b = data.U1() / 255.0f;
    data.U1();
    return {r, g, b};
}

struct PercentField {
    LwoId Id, FloatId;
    LwoEnvelopedValue LwoSurface::*Field;
};

constexpr PercentField PercentFields[] = {
    {LwoTag("LUMI"), LwoTag("VLUM"), &LwoSurface::Luminosity},
    {LwoTag("DIFF"), LwoTag("VDIF"), &LwoSurface::Diffuse},
    {LwoTag("SPEC"), LwoTag("VSPC"), &LwoSurface::Specular},
    {LwoTag("REFL"), LwoTag("VRFL"), &LwoSurface::Reflection},
    {LwoTag("TRAN"), LwoTag("VTRN"), &LwoSurface::Transparency},
};

constexpr std::pair<LwoId, LwoId> TextureChannels[] = {
    {LwoTag("CTEX"), LwoTag("COLR")}, {LwoTag("DTEX"), LwoTag("DIFF")}, {LwoTag("STEX"), LwoTag("SPEC")},
    {LwoTag("RTEX"), LwoTag("REFL")}, {LwoTag("TTEX"), LwoTag("TRAN")}, {LwoTag("LTEX"), LwoTag("LUMI")},
    {LwoTag("BTEX"), LwoTag("BUMP")},
};

// The texture sub-chunks that follow a texture's name and describe it.
void ReadTextureField(LwoId id, LwoBytes& sub, LwoBlock& block, LwoObject& object) {
    switch (id) {
    case LwoTag("TFLG"): {
        uint16_t flags = sub.U2();
        block.Axis = flags & AxisZ ? 2 : flags & AxisY ? 1 : 0;
        block.Mapping.CoordinateSystem = flags & WorldCoordinates ? 1 : 0;
        block.Negative = flags & NegativeImage;
        block.PixelBlending = flags & PixelBlend ? 1 : 0;
        block.AntialiasFlags = flags & Antialias ? 1 : 0;
        break;
    }
    case LwoTag("TSIZ"):
        block.Mapping.Size.Value = sub.Vector();
        break;
    case LwoTag("TCTR"):
        block.Mapping.Center.Value = sub.Vector();
        break;
    case LwoTag("TFAL"):
        block.Mapping.Falloff.Value = sub.Vector();
        break;
    case LwoTag("TIMG"):
        block.Image = ClipFor(sub.String(), object);
        break;
    case LwoTag("TWRP"):
        block.WrapWidth = WrapMode(sub.U2());
        block.WrapHeight = WrapMode(sub.U2());
        break;
    case LwoTag("TAAS"):
        block.AntialiasStrength = sub.F4();
        break;
    case LwoTag("TOPC"):
        block.Opacity.Value = sub.F4();
        break;
    case LwoTag("TAMP"):
        block.Amplitude.Value = sub.F4();
        break;
    case LwoTag("TVAL"):
        block.Values.assign(1, sub.U2() / 256.0f);
        break;
    case LwoTag("TCLR"): {
        ZVector3 colour = Colour(sub);
        block.Values = {colour.x, colour.y, colour.z};
        break;
    }
    case LwoTag("TFP0"):
    case LwoTag("TFP1"):
    case LwoTag("TFP2"):
    case LwoTag("TFP3"):
        block.Values.push_back(sub.F4());
        break;
    case LwoTag("TREF"):
        block.Mapping.ReferenceObject = sub.String();
        break;
    default:
        break;
    }
}

bool ReadSurface(LwoBytes& chunk, LwoSurface& surface, LwoObject& object, std::string& why) {
    surface.Name = chunk.String();
    uint16_t flags = 0;
    bool angleGiven = false;
    LwoBlock* texture = nullptr;
    while (chunk.Ok() && !chunk.AtEnd()) {
        LwoId id = 0;
        LwoBytes sub = chunk.Chunk(id, true);
        const auto channel = std::find_if(std::begin(TextureChannels), std::end(TextureChannels),
                                          [id](const auto& entry) { return entry.first == id; });
        bool handled = true;
        if (channel != std::end(TextureChannels)) {
            surface.Blocks.push_back(TextureBlock(sub.String(), channel->second));
            texture = &surface.Blocks.back();
        } else if (id == LwoTag("COLR")) {
            surface.Color.Value = Colour(sub);
        } else if (id == LwoTag("FLAG")) {
            flags = sub.U2();
        } else if (id == LwoTag("SMAN")) {
            surface.SmoothingAngle = sub.F4();
            angleGiven = true;
        } else if (id == LwoTag("GLOS")) {
            surface.Glossiness.Value = sub.U2() / 1024.0f;
        } else if (id == LwoTag("RFLT")) {
            surface.ReflectionOptions = sub.U2();
        } else if (id == LwoTag("RSAN")) {
            surface.ReflectionSeamAngle.Value = sub.F4();
        } else if (id == LwoTag("RIND")) {
            surface.RefractiveIndex.Value = sub.F4();
        } else {
            handled = false;
        }
        for (const PercentField& field : PercentFields)
            if (!handled && (id == field.Id || id == field.FloatId)) {
                (surface.*(field.Field)).Value = id == field.Id ? sub.U2() / 256.0f : sub.F4();
                handled = true;
            }
        if (!handled && texture)
            ReadTextureField(id, sub, *texture, object);
        if (!sub.Ok()) {
            why = "surface \"" + surface.Name + "\": sub-chunk " + LwoIdText(id) + " is short";
            return false;
        }
    }
    if (flags & DoubleSidedFlag)
        surface.Sides = 3;
    if (!(flags & SmoothingFlag))
        surface.SmoothingAngle = 0.0f;
    else if (!angleGiven)
        surface.SmoothingAngle = DefaultSmoothingAngle;
    return chunk.Ok();
}

} // namespace

bool ReadLwobChunks(LwoBytes& form, LwoObject& object, std::string& why) {
    LwoLayer& layer = object.Layers.emplace_back();
    return ReadLwoChunks(form, why, [&](LwoId id, LwoBytes& chunk, std::string& problem) {
        switch (id) {
        case LwoTag("PNTS"):
            return ReadLwoPoints(chunk, layer, problem);
        case LwoTag("SRFS"):
            while (chunk.Ok() && !chunk.AtEnd())
                object.Tags.push_back(chunk.String());
            return chunk.Ok();
        case LwoTag("POLS"):
            return ReadLwobPolygons(chunk, layer, problem);
        case LwoTag("SURF"):
            return ReadSurface(chunk, object.Surfaces.emplace_back(), object, problem);
        default:
            return true;
        }
    });
}

// The game's title pictures, drawn from code: block letters of a 5 x 7 font of our own over a vertical gradient.
// Used for the logo texture and the intro videos.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture of packed 0xAARRGGBB pixels, row by row from the top.
struct TitlePicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;

    TitlePicture(int width, int height) : Width(width), Height(height), Pixels(size_t(width) * size_t(height)) {}
    // Fills the picture from `top` at its first row to `bottom` at its last.
    void Gradient(uint32_t top, uint32_t bottom);
    // Draws the text (capitals, digits and spaces; other characters are left blank) centred on the row `centreY`,
    // each font pixel a square of `scale` pixels, mixed over the picture with the given opacity (0..1).
    void Text(const std::string& text, int centreY, int scale, uint32_t colour, float opacity);
    // A horizontal bar of `thickness` rows from x0 to x1 (exclusive), mixed with the given opacity.
    void Bar(int x0, int x1, int y, int thickness, uint32_t colour, float opacity);
};

// One frame of an intro video: the title and the line below it fading in over the first half second and out over
// the last, over a gradient that darkens slowly, with a bar sweeping under the title.
TitlePicture IntroFrame(int width, int height, const std::string& title, const std::string& line, int frame, int frames,
                        int framesPerSecond);

// The game's logo, shown while the intro starts.
TitlePicture LogoPicture(int width, int height);

// Packed pixels as 8-bit RGB triples, for the video encoder.
std::vector<uint8_t> ToRgb(const TitlePicture& picture);

// The one translation unit that holds stb_image's implementation, limited to the kinds it reads for the layer
// (PNG and JPEG go through libpng and libjpeg-turbo).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

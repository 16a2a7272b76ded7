#include "Platform/D3DX9/Images/JpegImage.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace d3dx {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the setjmp of
// the phase that was running, with the library's message kept.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf exit;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ExitOnError(j_common_ptr info) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->exit, 1);
}

// Warnings about damaged data are not printed; the picture is decoded as far as it goes.
void DropMessage(j_common_ptr) {}

struct JpegReader {
    jpeg_decompress_struct info{};
    JpegErrors errors{};

    JpegReader() {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = ExitOnError;
        errors.manager.output_message = DropMessage;
        jpeg_create_decompress(&info);
    }
    ~JpegReader() { jpeg_destroy_decompress(&info); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
};

// Each phase holds its own setjmp and only trivially destructible locals, so that the jump of an error skips
// no destructor.
bool ReadHeader(JpegReader& reader, const uint8_t* data, size_t size) {
    if (setjmp(reader.errors.exit))
        return false;
    jpeg_mem_src(&reader.info, data, static_cast<unsigned long>(size));
    return jpeg_read_header(&reader.info, TRUE) == JPEG_HEADER_OK;
}

// Decodes into `out`, four bytes per pixel in B, G, R, A order (0xAARRGGBB words on this machine).
bool ReadPixels(JpegReader& reader, uint8_t* out) {
    if (setjmp(reader.errors.exit))
        return false;
    reader.info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&reader.info);
    const size_t pitch = size_t(reader.info.output_width) * 4;
    while (reader.info.output_scanline < reader.info.output_height) {
        JSAMPROW row = out + reader.info.output_scanline * pitch;
        jpeg_read_scanlines(&reader.info, &row, 1);
    }
    jpeg_finish_decompress(&reader.info);
    return true;
}

bool Header(JpegReader& reader, const uint8_t* data, size_t size, Image& info, std::string& error) {
    if (!ReadHeader(reader, data, size)) {
        error = std::string("JPEG: ") + (reader.errors.message[0] ? reader.errors.message : "no image");
        return false;
    }
    if (reader.info.image_width == 0 || reader.info.image_height == 0 || reader.info.image_width > kMaxImageSide ||
        reader.info.image_height > kMaxImageSide) {
        error = "image: width or height out of range";
        return false;
    }
    info = Image();
    info.fileKind = ImageFileKind::Jpg;
    info.width = reader.info.image_width;
    info.height = reader.info.image_height;
    info.format = reader.info.num_components == 1 ? kFormatL8 : kFormatR8G8B8;
    return true;
}

} // namespace

bool ReadJpegInfo(const uint8_t* data, size_t size, Image& info, std::string& error) {
    JpegReader reader;
    return Header(reader, data, size, info, error);
}

bool ReadJpeg(const uint8_t* data, size_t size, Image& image, std::string& error) {
    JpegReader reader;
    if (!Header(reader, data, size, image, error))
        return false;
    image.format = kFormatA8R8G8B8;
    image.texels.resize(LevelBytes(image.format, image.width, image.height));
    if (!ReadPixels(reader, image.texels.data())) {
        error = std::string("JPEG: ") + (reader.errors.message[0] ? reader.errors.message : "cannot decode");
        image.texels.clear();
        return false;
    }
    image.levels = {{image.width, image.height, 0, image.texels.size()}};
    return true;
}

} // namespace d3dx

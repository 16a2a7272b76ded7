#include "Platform/DirectShow/SourceFilter.h"

#include "Platform/DirectShow/Log.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"

namespace DirectShow {

HRESULT OpenSourceFilter(LPCWSTR fileName, SourceFilter** filter) {
    *filter = nullptr;
    const std::string name = Win::Utf16ToUtf8(fileName);
    std::string path;
    std::unique_ptr<ByteStream> stream;
    if (Win::ResolvePath(std::u16string_view(fileName), path))
        stream = OpenFileStream(path);
    if (!stream) {
        LogError("video \"%s\" not found", name.c_str());
        return VFW_E_NOT_FOUND;
    }
    HRESULT result = S_OK;
    std::unique_ptr<MediaDecoder> decoder = MediaDecoder::Open(std::move(stream), &result);
    if (!decoder) {
        LogError("\"%s\" is not a media file that can be played", name.c_str());
        return result;
    }
    *filter = new SourceFilter(std::move(decoder));
    return S_OK;
}

} // namespace DirectShow

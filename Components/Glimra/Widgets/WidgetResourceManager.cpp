// The toolkit's shared resource cache.
#include "Components/Glimra/Widgets/WidgetResourceManager.h"

#include "Components/Glimra/Framework/FrameworkUtilities.h"
#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"

#include "Platform/D3DX9/D3DX9Tex.h"
#include "Platform/Win/Files/ShownPath.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"

#include <algorithm>

namespace {

// The 260-unit name arrays keep one unit for the terminator, so comparing and copying stop at 259.
constexpr size_t kCompareUnits = kWidgetNameUnits - 1;

// Only ASCII A to Z are folded; every other unit must match exactly.
char16_t FoldCase(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Compares at most 259 units without regard to ASCII case.
bool SameName(const char16_t* stored, const char16_t* name) {
    // A mismatch returns false and a shared terminator returns true. Names equal over all 259
    // units count as the same, whatever follows.
    for (size_t i = 0; i < kCompareUnits; ++i) {
        if (FoldCase(stored[i]) != FoldCase(name[i]))
            return false;
        if (stored[i] == 0)
            return true;
    }
    return true;
}

// Copies at most 259 units and a terminator.
void CopyName(std::array<char16_t, kWidgetNameUnits>& destination, const char16_t* name) {
    // `name` must not be null; both callers turn null into an empty string first.
    size_t i = 0;
    for (; i < kCompareUnits && name[i] != 0; ++i)
        destination[i] = name[i];
    destination[i] = 0;
}

// One line naming the file (its path once found) and why: not found, or found but not read as an image.
void LogTextureFailure(const WidgetTextureNode& node, HRESULT result) {
    // Without an error log the failure passes silently.
    if (!Global || !Global->ErrorLog)
        return;
    // strPath is filled only once FindMediaFile has succeeded, so an empty path means the file was
    // never found.
    const bool found = node.strPath[0] != 0;
    Global->ErrorLog->Print(u"Glimra: texture \"%s\" not made: %s (0x%08x)",
                            Win::ShownPath(found ? node.strPath.data() : node.strFilename.data()).c_str(),
                            found ? u"the file is damaged or not an image" : u"no such file in the media folders",
                            static_cast<uint32_t>(result));
}

// Nulling the pointer lets later teardown calls run again without releasing twice; the destructor
// relies on this.
template <typename T> void ReleaseObject(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

// Lost comes before destroy, matching the device's own teardown order.
CWidgetResourceManager::~CWidgetResourceManager() {
    OnLostDevice();
    OnDestroyDevice();
}

// A linear search reuses any node with the same face, ignoring case, and the same height and
// weight. Nodes are only ever appended, so returned indices stay valid. A font that fails to be
// made still keeps its node, with no font object.
int32_t CWidgetResourceManager::AddFont(const char16_t* faceName, LONG height, LONG weight) {
    const char16_t* face = faceName ? faceName : u"";
    for (size_t i = 0; i < m_FontCache.size(); ++i) {
        const WidgetFontNode& node = *m_FontCache[i];
        if (SameName(node.strFace.data(), face) && node.nHeight == height && node.nWeight == weight)
            return static_cast<int32_t>(i);
    }
    auto node = std::make_unique<WidgetFontNode>();
    CopyName(node->strFace, face);
    node->nHeight = height;
    node->nWeight = weight;
    m_FontCache.push_back(std::move(node));
    if (m_pd3dDevice)
        (void)CreateFont(*m_FontCache.back());
    return static_cast<int32_t>(m_FontCache.size() - 1);
}

// The file name alone is the key, so a second add of the same file returns the first index.
int32_t CWidgetResourceManager::AddTexture(const char16_t* fileName) {
    const char16_t* file = fileName ? fileName : u"";
    for (size_t i = 0; i < m_TextureCache.size(); ++i)
        if (SameName(m_TextureCache[i]->strFilename.data(), file))
            return static_cast<int32_t>(i);
    auto node = std::make_unique<WidgetTextureNode>();
    CopyName(node->strFilename, file);
    m_TextureCache.push_back(std::move(node));
    if (m_pd3dDevice)
        if (const HRESULT result = CreateTexture(*m_TextureCache.back()); FAILED(result))
            LogTextureFailure(*m_TextureCache.back(), result);
    return static_cast<int32_t>(m_TextureCache.size() - 1);
}

WidgetFontNode* CWidgetResourceManager::GetFontNode(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_FontCache.size())
        return nullptr;
    return m_FontCache[static_cast<size_t>(index)].get();
}

WidgetTextureNode* CWidgetResourceManager::GetTextureNode(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_TextureCache.size())
        return nullptr;
    return m_TextureCache[static_cast<size_t>(index)].get();
}

HRESULT CWidgetResourceManager::CreateFont(WidgetFontNode& node) {
    // Releasing first means a device made again does not leave the old font behind. Width 0 lets
    // D3DX choose it from the height.
    ReleaseObject(node.pFont);
    return D3DXCreateFontW(m_pd3dDevice, node.nHeight, 0, static_cast<UINT>(node.nWeight), 1, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, node.strFace.data(),
                           &node.pFont);
}

HRESULT CWidgetResourceManager::CreateTexture(WidgetTextureNode& node) {
    // An empty file name succeeds with no texture.
    if (node.strFilename[0] == 0)
        return S_OK;
    // The search runs only the first time; later devices reuse the stored path.
    if (node.strPath[0] == 0) {
        std::array<char16_t, kWidgetNameUnits> path{};
        const HRESULT found =
            FindMediaFile(path.data(), static_cast<int>(path.size()), node.strFilename.data(), GlimraGetMediaPath());
        if (FAILED(found))
            return found;
        node.strPath = path;
    }
    D3DXIMAGE_INFO info{};
    const HRESULT created = D3DXCreateTextureFromFileExW(m_pd3dDevice, node.strPath.data(), D3DX_DEFAULT, D3DX_DEFAULT,
                                                         D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                         D3DX_DEFAULT, 0, &info, nullptr, &node.pTexture);
    if (FAILED(created))
        return created;
    // The sizes come from the image info, which describes the source file.
    node.dwWidth = info.Width;
    node.dwHeight = info.Height;
    return S_OK;
}

HRESULT CWidgetResourceManager::OnCreateDevice(IDirect3DDevice9* device) {
    m_pd3dDevice = device;
    // The first font that fails ends the call, leaving later fonts, the textures and the sprite
    // unmade.
    for (auto& node : m_FontCache)
        if (const HRESULT result = CreateFont(*node); FAILED(result))
            return result;
    // A skin or picture whose file is gone leaves only its own node empty, with a log line: the dialogs draw on
    // without it, and the other textures are still made.
    for (auto& node : m_TextureCache)
        if (const HRESULT result = CreateTexture(*node); FAILED(result))
            LogTextureFailure(*node, result);
    // Releasing first covers a second create without a destroy in between.
    ReleaseObject(m_pSprite);
    if (const HRESULT result = D3DXCreateSprite(device, &m_pSprite); FAILED(result))
        return result;
    CWidgetIMEEditBox::StaticOnCreateDevice();
    return S_OK;
}

HRESULT CWidgetResourceManager::OnResetDevice() {
    for (auto& node : m_FontCache)
        if (node->pFont)
            node->pFont->OnResetDevice();
    if (m_pSprite)
        m_pSprite->OnResetDevice();
    // The state block was dropped on loss and is made again after the reset. Without a device the
    // call fails.
    ReleaseObject(m_pStateBlock);
    if (!m_pd3dDevice)
        return E_FAIL;
    const HRESULT created = m_pd3dDevice->CreateStateBlock(D3DSBT_ALL, &m_pStateBlock);
    return FAILED(created) ? created : S_OK;
}

// Textures live in the managed pool, which survives a lost device, so only the fonts, the sprite
// and the state block are touched.
void CWidgetResourceManager::OnLostDevice() {
    for (auto& node : m_FontCache)
        if (node->pFont)
            node->pFont->OnLostDevice();
    if (m_pSprite)
        m_pSprite->OnLostDevice();
    ReleaseObject(m_pStateBlock);
}

void CWidgetResourceManager::OnDestroyDevice() {
    // With the device pointer cleared, later adds only record their nodes, and the objects are
    // made by the next OnCreateDevice.
    m_pd3dDevice = nullptr;
    for (auto& node : m_FontCache)
        ReleaseObject(node->pFont);
    for (auto& node : m_TextureCache)
        ReleaseObject(node->pTexture);
    ReleaseObject(m_pSprite);
}

CWidgetResourceManager& GetWidgetResourceManager() {
    // A function-local static: made on the first call, with thread-safe initialisation, and
    // destroyed at process exit.
    static CWidgetResourceManager manager;
    return manager;
}

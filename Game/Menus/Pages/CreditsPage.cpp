/*
 * Reads the credits text once, splits it into styled lines and clones a pool of hidden labels for
 * each style from the dialog's templates. Each placement hands pooled labels to the lines inside
 * the visible band and hides the rest. Position grows with time, and Scroll closes the page once
 * the band has stayed empty long enough. Closing by cancel or by timeout resets the position, so
 * the next showing starts from the top.
 */
#include "Game/Menus/Pages/CreditsPage.h"

#include "Game/Menus/MenuNames.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/PathResolver.h"

#include <algorithm>

namespace {

// The band in which lines may show, in dialog pixels; fading happens within 50 of either edge.
constexpr int32_t AreaTop = 115;
constexpr int32_t AreaBottom = 530;
constexpr float Fade = 50.0f;
// Speed is in pixels per unit of dt, and CloseAfter is in the same units as dt.
constexpr float Speed = 30.0f;
constexpr float CloseAfter = 25.0f;
constexpr int32_t LabelX = 5;
constexpr int32_t LabelWidth = 1010;
// The style code of a gap line; it lies past the four real styles, so no labels exist for it.
constexpr int32_t GapStyle = 4;
constexpr const char16_t* StyleNames[ZCreditsPage::Styles] = {u"H1", u"H2", u"H3", u"H4"};
constexpr const char16_t* Prefixes[ZCreditsPage::Styles] = {u"h1#", u"h2#", u"h3#", u"h4#"};

// The credits file as UTF-16 units after its byte-order mark; empty when it is missing.
std::u16string ReadCreditsText() {
    const ZTPath* gui = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_GUI);
    std::string path;
    if (!gui || gui->IsArchive() || !Win::ResolvePath(gui->Path + u"dxgui/credits.txt", path))
        return {};
    // The file is read whole, and a short read shrinks the buffer. Bytes pair up little-endian
    // into units, an odd trailing byte is ignored, and the first unit is dropped as the mark.
    std::string bytes(DiskFile::Length(path), '\0');
    bytes.resize(DiskFile::Read(path, bytes.data(), uint32_t(bytes.size())));
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
    return text.empty() ? text : text.substr(1);
}

// The next of the ids "AAAAAAAAAAAA_ID", "AAAAAAAAAAAB_ID", ...
void CountUp(std::u16string& id) {
    // Steps leftward from the underscore like an odometer over A to Z, so "…AZ_ID" becomes
    // "…BA_ID"; when every letter is Z, they all wrap to A.
    for (size_t i = id.find(u'_'); i-- > 0;) {
        if (id[i] != u'Z') {
            ++id[i];
            return;
        }
        id[i] = u'A';
    }
}

// 1 inside the area, falling to 0 over the fade distance at either edge.
float FadeAt(float top) {
    // For example, a top of 140 lies 25 below the area's top and gets 0.5; a top of 300 gets 1;
    // tops outside the area clamp to 0.
    const float fromTop = top - float(AreaTop), fromBottom = float(AreaBottom) - top;
    return std::clamp(std::min({fromTop / Fade, fromBottom / Fade, 1.0f}), 0.0f, 1.0f);
}

D3DCOLOR WithAlpha(D3DCOLOR colour, float alpha) {
    // Keeps the colour's low 24 bits and puts the alpha, scaled to 0 to 255, in the top byte.
    return (colour & 0x00FFFFFFu) | D3DCOLOR(uint32_t(255.0f * alpha) << 24);
}

} // namespace

void ZCreditsPage::Register(ZMenuManager& menus) {
    // The handlers capture this and menus by reference, so both must outlive the dialog's use of
    // them.
    menus.SetPreparer(u"credits", [this](ZGUIDialog& dialog) { Prepare(dialog); });
    menus.SetHandler(u"credits", [this, &menus](ZGUIDialog&, const char16_t* id) {
        if (SameId(id, u"cancelID")) {
            menus.CloseDlg();
            // Resetting on cancel makes the next showing start from the first line.
            Position = StartPosition;
        }
        return 0;
    });
}

void ZCreditsPage::Prepare(ZGUIDialog& dialog) {
    if (!Loaded) {
        Loaded = true;
        // A missing template leaves its height at 0, so CloneLabels makes no labels for that style
        // and its lines take no height.
        int32_t heights[Styles] = {};
        for (int32_t style = 0; style < Styles; ++style)
            if (ZDxControl* templ = dialog.GetControlByID(StyleNames[style])) {
                int width = 0;
                templ->GetSize(width, heights[style]);
            }
        ReadLines(ReadCreditsText(), heights);
        CloneLabels(dialog, heights);
    }
    // The page's first frame shows the lines where they stand, not only the frame after it.
    PlaceLines();
}

void ZCreditsPage::ReadLines(const std::u16string& text, const int32_t (&heights)[Styles]) {
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(u"\r\n", start);
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string line = text.substr(start, end - start);
        // Skipping two units steps past the CRLF; only CRLF ends a line.
        start = end + 2;
        if (line.empty()) {
            // A gap is half the smallest style's height, for example 10 for an H4 of 20.
            Lines.push_back({heights[3] / 2, GapStyle, u""});
            continue;
        }
        // A line without a style's prefix takes the smallest style whole.
        Line entry{heights[3], 3, line};
        // Prefixes compare without regard to case, so "H2#Team" and "h2#Team" both become style 1
        // with the text "Team".
        for (int32_t style = 0; style < Styles; ++style)
            if (line.size() >= 3 && SameId(line.substr(0, 3).c_str(), Prefixes[style])) {
                entry = {heights[style], style, line.substr(3)};
                break;
            }
        Lines.push_back(entry);
    }
}

void ZCreditsPage::CloneLabels(ZGUIDialog& dialog, const int32_t (&heights)[Styles]) {
    std::u16string id = u"AAAAAAAAAAAA_ID";
    for (int32_t style = 0; style < Styles; ++style) {
        ZDxControl* templ = dialog.GetControlByID(StyleNames[style]);
        if (!templ || heights[style] <= 0)
            continue;
        // Enough labels to fill the area's height in that style, plus two; a height of 40 gives
        // 530 / 40 + 2 = 15. The id counts up on every try, so ids stay unique across styles.
        const int32_t count = AreaBottom / heights[style] + 2;
        for (int32_t i = 0; i < count; ++i, CountUp(id))
            if (ZDxControl* label = dialog.CloneControl(templ, id.c_str())) {
                label->SetVisible(false);
                Labels[size_t(style)].push_back(label);
            }
    }
}

void ZCreditsPage::Scroll(ZMenuManager& menus, float dt) {
    // Checked before moving, so the close comes on the first step after the quiet time passes
    // CloseAfter.
    if (SinceLastLine > CloseAfter) {
        menus.CloseVisibleDlg(u"credits");
        Position = StartPosition;
        SinceLastLine = 0.0f;
        return;
    }
    Position += Speed * dt;
    // The quiet time restarts whenever any line shows.
    SinceLastLine = PlaceLines() ? 0.0f : SinceLastLine + dt;
}

bool ZCreditsPage::PlaceLines() {
    size_t used[Styles] = {};
    bool shown = false;
    // Position is how far the text has scrolled; at the start position -365, the first line's top
    // is 115 + 365 = 480.
    float top = float(AreaTop) - Position;
    for (const Line& line : Lines) {
        const float lineTop = top;
        top += float(line.Height);
        // Only lines whose top lies inside the band are placed, but the running top advances for
        // every line, gaps included.
        if (line.Style == GapStyle || lineTop < float(AreaTop) || lineTop > float(AreaBottom))
            continue;
        shown = true;
        std::vector<ZDxControl*>& labels = Labels[size_t(line.Style)];
        // When a style has more visible lines than labels, the extra lines go undrawn, though they
        // still count as shown.
        if (used[line.Style] >= labels.size())
            continue;
        ZDxControl* label = labels[used[line.Style]++];
        int width = 0, height = 0;
        label->GetSize(width, height);
        label->SetText(line.Text.c_str());
        label->SetLocation(LabelX, int(lineTop));
        // The width is forced to the full label width, while the height stays the clone's own.
        label->SetSize(LabelWidth, height);
        const float alpha = FadeAt(lineTop);
        // The alpha replaces the colour's top byte rather than scaling it, so a reused label does
        // not compound earlier fades.
        label->SetTextColor(WithAlpha(label->GetTextColor(), alpha));
        label->SetShadowColor(WithAlpha(label->GetShadowColor(), alpha));
        label->SetVisible(true);
    }
    // Labels not used in this placement are hidden, so lines that have left the band vanish.
    for (int32_t style = 0; style < Styles; ++style)
        for (size_t i = used[style]; i < Labels[style].size(); ++i)
            Labels[style][i]->SetVisible(false);
    return shown;
}

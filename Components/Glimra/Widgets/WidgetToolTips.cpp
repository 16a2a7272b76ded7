/*
 * Maps a control's string ID to its tool-tip text through a fixed table. WidgetToolTipText scans
 * the table from the top and returns the text of the first row whose ID equals the given one
 * exactly. A null or unlisted ID returns null. The returned texts are string literals, so they
 * live as long as the program.
 */
#include "Components/Glimra/Widgets/WidgetToolTips.h"

#include <string_view>

namespace {

struct ToolTipRow {
    // A view, so comparing it with a null-terminated char16_t pointer is plain u16string_view
    // equality: exact and case-sensitive.
    std::u16string_view controlId;
    const char16_t* text;
};

constexpr ToolTipRow kToolTips[] = {
    {u"MoveID", u"Move"},
    {u"StopID", u"Stop"},
    {u"AttackID", u"Attack"},
    {u"AttackGroundId", u"Attack ground"},
    {u"ExitObjectID", u"Exit object"},
    {u"UnloadID", u"Unload"},
    {u"DeployID", u"Deploy"},
    {u"UnDeployID", u"Undeploy"},
    {u"HealID", u"Heal"},
    {u"DeMineID", u"Demine"},
    {u"TimeBombID", u"Set explosive"},
    {u"RepairID", u"Repair"},
    {u"Special_0_ID", u"Sentry rocket"},
    {u"Special_1_ID", u"Sentry mortar"},
    {u"Special_2_ID", u"Sentry gun"},
    {u"Special_3_ID", u"UCAV strike"},
    {u"Special_4_ID", u"kamucav"},
    {u"Special_5_ID", u"Mortar attack"},
    {u"Special_6_ID", u"Reveal terrain"},
    {u"Special_7_ID", u"IFF code switch"},
    {u"Special_8_ID", u"Plasma beam"},
    {u"Special_9_ID", u"EMP wave"},
    // The in-game panel's other buttons: the modes, and the way to the menu and to the mission's objectives.
    {u"guardid", u"Guard"},
    {u"strictid", u"Follow orders strictly"},
    {u"looseid", u"Act on own initiative"},
    {u"fireretid", u"Return fire"},
    {u"fireholdid", u"Hold fire"},
    {u"fireatwillid", u"Fire at will"},
    {u"MenuID", u"Game menu"},
    {u"ObjectivesID", u"Objectives"},
};

} // namespace

const char16_t* WidgetToolTipText(const char16_t* controlId) {
    if (!controlId)
        return nullptr;
    for (const ToolTipRow& row : kToolTips)
        if (row.controlId == controlId)
            return row.text;
    return nullptr;
}

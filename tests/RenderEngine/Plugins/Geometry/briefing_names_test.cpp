// The texts a player reads before and during a mission (the briefings, the reports and the objectives) call the units
// by the names the in-game panel shows them by, never by the roster's own names where those differ (a "deminer" the
// panel calls "Engineer").
#include "tests/RenderEngine/Plugins/Geometry/ShippedMissions.h"
#include "tools/content/levels/CampaignLevels.h"
#include "tools/content/models/UnitRoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "UplinkTruck" as a player would write it: "uplink truck".
std::string Words(const std::string& name) {
    std::string words;
    for (const char c : name) {
        if (std::isupper(static_cast<unsigned char>(c)) && !words.empty())
            words += ' ';
        words += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return words;
}

// The text of a description's property line `{"UnitName",5,"..."}`; empty without one.
std::string PanelName(const std::string& description) {
    const std::string key = "{\"UnitName\",5,\"";
    const size_t at = description.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    return description.substr(from, description.find('"', from) - from);
}

TEST(BriefingNamesTest, TheTextsCallUnitsByThePanelsNames) {
    std::vector<std::string> texts;
    for (const CampaignBriefing& briefing : CampaignBriefings())
        texts.push_back(Lower(briefing.Title + " " + briefing.Orders));
    std::string messages;
    for (const char c : CampaignMessagesText())
        if (c != '\0')
            messages += c;
    texts.push_back(Lower(messages));
    for (const ShippedMission& mission : ShippedMissions())
        for (const Missions::Objective& objective : mission.Make().Objectives)
            texts.push_back(Lower(objective.Title + " " + objective.Text));
    int32_t differing = 0;
    for (const auto& [file, description] : RosterEntities()) {
        const std::string panel = Lower(PanelName(description));
        if (panel.empty() || !file.starts_with("Veved"))
            continue;
        const std::string roster = Words(file.substr(5, file.size() - 5 - 4));
        if (panel.find(roster) != std::string::npos)
            continue;
        ++differing;
        for (const std::string& text : texts)
            EXPECT_EQ(text.find(roster), std::string::npos)
                << "\"" << roster << "\" where the panel says \"" << panel << "\": " << text;
    }
    EXPECT_GT(differing, 0) << "roster names that differ from the panel's";
}

} // namespace

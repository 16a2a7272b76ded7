// The special trucks' deploy models (.x): what deploying moves and what the deployed truck stows. Each holds four
// outrigger legs, folded up against the truck's sides for the road, that its one animation set "Deploy" swings out
// and down onto the ground (played once: forward to deploy, backward to pack up), and the load the deployed truck
// no longer shows, as meshes under the layer names the engine hides and shows again: the anti-aircraft truck's gun
// tarpaulin "Mesh_Truck_AA_bez_tockova_Layer2" and its barrel cradle with the ready ammunition
// "Mesh_Truck_AA_bez_tockova_Layer3", the sentry truck's crated sentry parts "Mesh_ATparts_for_SENTRY_2" and the
// carrier's helicopter parked on its deck "Mesh_truck_vtol_ucav_Layer3". Painted from a side's paint atlas.
#pragma once

#include "tools/content/models/Faction.h"
#include "tools/content/models/XFileWriter.h"

#include <string>
#include <utility>
#include <vector>

// A deployable truck's deploy model: the truck's description, the model's file name under Models/, the turning
// part its body carries besides (none when empty) and the layer meshes the model holds.
struct TruckDeploy {
    std::string Truck;
    std::string Model;
    std::string Dome;
    std::vector<std::string> Layers;
};

// How long the legs take to reach the ground, in seconds: within the trucks' deploy time.
constexpr float DeploySwingSeconds = 3.0f;

const std::vector<TruckDeploy>& TruckDeploys();
XSourceFile TruckDeployModel(const TruckDeploy& truck, Faction faction);
// "Models/<model>" of every deployable truck in each side's paint (Veved's named as its models are).
std::vector<std::pair<std::string, std::string>> TruckDeployModelFiles();

// What each kind of mission-script action does.
#pragma once

class ZScriptAction;

namespace ZScriptActionKinds {

void Run(const ZScriptAction& action);

} // namespace ZScriptActionKinds

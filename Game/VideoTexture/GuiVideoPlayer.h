// The GUI library's video player for its animation control: the GUI's variant of the video texture player behind
// the library's narrow player interface. The program registers MakeGuiVideoPlayer with GlimraSetVideoPlayerFactory.
#pragma once

#include "Components/Glimra/Dialogs/ZDxVideoPlayer.h"

#include <memory>

std::unique_ptr<ZDxVideoPlayer> MakeGuiVideoPlayer();

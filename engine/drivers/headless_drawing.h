// How a headless app with software rendering draws: every frame it steps (tests that read the
// frames), or only when its last frame is asked for (a picture of the end of a long run: one
// frame drawn instead of one per step). Drawing changes nothing of a run, so the picture is
// the one the last step would have shown.
#pragma once

namespace engine {

enum class HeadlessDrawing { EveryFrame, OnDemand };

// Taken by headless apps made afterwards.
void setHeadlessDrawing(HeadlessDrawing mode);
[[nodiscard]] HeadlessDrawing headlessDrawing();

}  // namespace engine

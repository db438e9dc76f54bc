#pragma once
// DevTools: the window's overlays for looking into a running game. F1 opens and closes the inspector
// (see Inspector); while it is open the pointer works the inspector and the level gets none of it
// (keys still reach the game). F2 shows and hides the frame statistics. Closed, they cost a key check
// a frame.
#include <memory>

#include "engine/input/input.h"
#include "engine/scene/runtime.h"
#include "engine/tools/frame_stats_overlay.h"
#include "engine/tools/inspector.h"

namespace dw {

class Painter2D;

class DevTools : public Subsystem {
 public:
  /// Adds the tools to `runtime` (Phase::Input, after the game's input handling) and puts them
  /// between the game's input and `backend`, which they then read.
  static DevTools& install(Runtime& runtime, InputBackend& backend);

  DevTools(Runtime& runtime, InputBackend& backend);
  ~DevTools() override;

  /// Takes F1 and F2, and works the inspector with the pointer while it is open.
  void run(Runtime& runtime) override;

  bool inspectorOpen() const { return inspectorOpen_; }
  void setInspectorOpen(bool open);
  bool statsShown() const { return statsShown_; }
  void setStatsShown(bool shown);
  Inspector& inspector() { return inspector_; }
  FrameStatsOverlay& stats() { return stats_; }

  /// Draws what is open over the picture.
  void draw(Painter2D& painter, Scene& scene, int width, int height);

 private:
  // Sits between the game's Input and the real backend: passes everything through while the
  // inspector is closed; while it is open, keeps the pointer for the inspector.
  class Filter : public InputBackend {
   public:
    Filter(DevTools& tools, InputBackend& inner) : tools_(tools), inner_(inner) {}
    void poll(Input& game, double time) override;
    Input pointer;  // what the pointer does while the inspector has it

   private:
    DevTools& tools_;
    InputBackend& inner_;
  };

  Runtime& runtime_;
  Filter filter_;
  Inspector inspector_;
  FrameStatsOverlay stats_;
  bool inspectorOpen_ = false;
  bool statsShown_ = false;
  bool releaseGamePointer_ = false;  // the game's pointer was down when the inspector opened
};

}  // namespace dw

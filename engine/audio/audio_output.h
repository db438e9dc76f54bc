#pragma once
// AudioOutput: where the mixer's sound goes. The audio system queues sounds only while its output is
// taking them, so nothing piles up while there is no sound yet (a browser page before the first tap,
// a hidden page) to burst out when sound starts.
namespace dw {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// True while the output pulls sound from the mixer (or is about to, as a browser's starts).
  virtual bool running() const = 0;
};

}  // namespace dw

// Frame pacing for the desktop loop: how long to wait so frames come no faster than the target rate.
#pragma once

namespace engine {

class FramePacer {
public:
    // How long to wait (seconds) before the next frame may start, at `now` seconds; 0 when the target
    // is <= 0 (the display's swap sets the pace) or the frame is already due.
    double waitSeconds(double now, int targetFrameRate) const;
    // Marks the start of a frame at `now`; returns the real seconds since the previous start (0 for
    // the first). A frame that starts late does not make the next one early: the schedule restarts
    // from the late start when it has fallen more than one frame behind.
    double beginFrame(double now, int targetFrameRate);

private:
    double last_ = -1;
    double due_ = 0;
};

}  // namespace engine

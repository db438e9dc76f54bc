/*
 * Keeps a millisecond total and a timing switch for each thread, so turning timing off affects
 * only the calling thread.
 */
#include "engine/render/driver_time.h"

namespace dw {
namespace {
thread_local double driverTime = 0.0;
thread_local bool timing = true;
}  // namespace

double driverMilliseconds() { return driverTime; }
void resetDriverMilliseconds() { driverTime = 0.0; }
void addDriverMilliseconds(double ms) { driverTime += ms; }
bool driverTiming() { return timing; }
void setDriverTiming(bool on) { timing = on; }

}  // namespace dw

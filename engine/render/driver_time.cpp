#include "engine/render/driver_time.h"

namespace dw {
namespace {
thread_local double driverTime = 0.0;
}  // namespace

double driverMilliseconds() { return driverTime; }
void resetDriverMilliseconds() { driverTime = 0.0; }
void addDriverMilliseconds(double ms) { driverTime += ms; }

}  // namespace dw

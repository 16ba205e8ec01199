#include "gui/base/timer.h"

namespace GUI {

Timer::~Timer() {
}

} // namespace GUI
